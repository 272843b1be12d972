#include "editors/editor_cycle.h"

#include <stdexcept>

namespace q4 {

namespace {

template <typename Kind>
int countOf(const std::vector<ControlSpec>& controls) {
    int count = 0;
    for (const ControlSpec& control : controls) count += std::holds_alternative<Kind>(control);
    return count;
}

// What the status line calls a field: its label, or for the second field of a
// pair (labelled "/" only) the label of the first field on its row.
std::string rangeLabel(const EditorLayout& layout, const NumberFieldSpec& field) {
    const bool namesSomething = field.label.find_first_not_of("/^: ") != std::string::npos;
    if (namesSomething) return field.label;
    for (const ControlSpec& control : layout.controls) {
        const auto* first = std::get_if<NumberFieldSpec>(&control);
        if (first && first != &field && first->labelRow == field.labelRow &&
            first->label.find_first_not_of("/^: ") != std::string::npos) {
            return first->label + ", zweiter Wert";
        }
    }
    return field.label;
}

// Adds the controls in their order, binding the n-th field to the n-th text and
// the n-th check list to the n-th mask.
void addControls(Toolkit& toolkit, const EditorLayout& layout, EditorValues& values) {
    std::size_t text = 0;
    std::size_t marks = 0;
    for (const ControlSpec& control : layout.controls) {
        if (const auto* field = std::get_if<NumberFieldSpec>(&control)) {
            const int added = toolkit.addNumberField(field->labelRow, field->labelCol, field->label,
                                                     field->fieldRow, field->fieldCol, 'N',
                                                     field->width, 0, values.texts[text++]);
            toolkit.setNumberFieldRange(added, rangeLabel(layout, *field), field->range.lowest,
                                        field->range.highest);
        } else if (const auto* button = std::get_if<ButtonSpec>(&control)) {
            toolkit.addButton(button->row, button->col, button->caption);
        } else if (const auto* list = std::get_if<CheckListSpec>(&control)) {
            toolkit.addCheckList(list->labelRow, list->labelCol, list->label, list->listRow,
                                 list->listCol, list->items, values.marks[marks++]);
        }
    }
}

void close(Toolkit& toolkit, Closing closing) {
    if (closing == Closing::clearScreen) {
        toolkit.clearScreen();
        toolkit.closeDialogKeepScreen();
    } else {
        toolkit.closeDialog();
    }
}

}  // namespace

int EditorLayout::numberFieldCount() const {
    return countOf<NumberFieldSpec>(controls);
}

int EditorLayout::checkListCount() const {
    return countOf<CheckListSpec>(controls);
}

void normaliseAll(const EditorLayout& layout, std::vector<std::string>& texts) {
    std::size_t text = 0;
    for (const ControlSpec& control : layout.controls) {
        if (const auto* field = std::get_if<NumberFieldSpec>(&control)) {
            normalise(texts.at(text++), field->range);
        }
    }
}

bool runEditorCycle(Toolkit& toolkit, const EditorLayout& layout, EditorValues& values) {
    if (static_cast<int>(values.texts.size()) != layout.numberFieldCount() ||
        static_cast<int>(values.marks.size()) != layout.checkListCount()) {
        throw std::logic_error("editor values do not match the controls of the dialog");
    }
    if (layout.fieldWidthLimit) toolkit.setFieldWidthLimit(*layout.fieldWidthLimit);

    int row = layout.row;
    int col = layout.col;
    toolkit.openDialog(row, col, layout.height, layout.width, layout.title, layout.framed);
    addControls(toolkit, layout, values);
    if (layout.normalisation == Normalisation::alsoBeforeFirstRun) {
        normaliseAll(layout, values.texts);
        toolkit.redrawControls();
    }

    bool accepted = false;
    for (;;) {
        const int focused = toolkit.runDialog();
        const KeyCode key = toolkit.lastKey();
        if (key == key::escape || (key == key::enter && focused == layout.cancelControl)) break;
        // Every run that does not cancel ends with the texts in range: OK stores
        // them, any other Enter shows them.
        normaliseAll(layout, values.texts);
        if (key == key::enter && focused == layout.okControl) {
            accepted = true;
            break;
        }
        toolkit.redrawControls();
    }
    close(toolkit, layout.closing);
    return accepted;
}

}  // namespace q4
