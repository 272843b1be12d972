/*
 * Turns a declared layout into a running dialog and carries values between the party model and its
 * controls. runEditor loads the values, runEditorCycle edits them while the window is open, and
 * storeValues runs only after OK, so a cancel leaves the model untouched. Texts and masks lie in
 * two separate lists in control order; loading, adding, normalising and storing walk the same
 * controls and must count alike. The catalogue builders supply the load and store functions which
 * those walks call.
 */
#include "editors/editor_cycle.h"

#include <stdexcept>

#include "screen/cp437.h"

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
    // A label made only of slashes, carets, colons and blanks names nothing, so a bare "/" goes on
    // to the search below.
    const bool namesSomething = field.label.find_first_not_of("/^: ") != std::string::npos;
    if (namesSomething) return field.label;
    for (const ControlSpec& control : layout.controls) {
        const auto* first = std::get_if<NumberFieldSpec>(&control);
        // Comparing addresses works because addControls passes a field that lies inside
        // layout.controls, not a copy. For the attributes, the "/" in row 2 gets the label of the
        // "kraft" field followed by ", zweiter Wert".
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
    // Each counter advances only on controls of its own kind: in the order field, button, field,
    // the second field takes texts[1].
    std::size_t text = 0;
    std::size_t marks = 0;
    for (const ControlSpec& control : layout.controls) {
        if (const auto* field = std::get_if<NumberFieldSpec>(&control)) {
            // The control edits this very string and normaliseAll later rewrites it, so
            // values.texts must not be resized while the dialog is open.
            const int added = toolkit.addNumberField(field->labelRow, field->labelCol, field->label,
                                                     field->fieldRow, field->fieldCol, field->width,
                                                     values.texts[text++]);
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

// The slot is worked out at every load and store, not when the layout is built, so one static
// layout serves whichever character is selected. A party field gets slot 0.
int slotOf(const Field& field, const EditorContext& context) {
    return field.scope == FieldScope::record ? context.currentCharacter : 0;
}

EditorValues loadedValues(const EditorContext& context, const EditorLayout& layout) {
    EditorValues values;
    for (const ControlSpec& control : layout.controls) {
        if (const auto* field = std::get_if<NumberFieldSpec>(&control)) {
            values.texts.push_back(numberText(field->load(context)));
        } else if (const auto* list = std::get_if<CheckListSpec>(&control)) {
            values.marks.push_back(list->load(context));
        }
    }
    return values;
}

void storeValues(const EditorContext& context, const EditorLayout& layout,
                 const EditorValues& values) {
    std::size_t text = 0;
    std::size_t marks = 0;
    for (const ControlSpec& control : layout.controls) {
        if (const auto* field = std::get_if<NumberFieldSpec>(&control)) {
            field->store(context, readRounded(values.texts[text++]));
        } else if (const auto* list = std::get_if<CheckListSpec>(&control)) {
            list->store(context, values.marks[marks++]);
        }
    }
}

void close(Toolkit& toolkit, Closing closing) {
    if (closing == Closing::clearScreen) {
        // Clearing comes first and the closing call then leaves the screen as it is; closeDialog
        // would bring back what lay beneath the window.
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

// The first button with the role wins, and adding 1 turns its index into a control number. With
// the eight attribute rows, OK is controls[8], so the result is 9.
int EditorLayout::controlWithRole(ButtonRole role) const {
    for (std::size_t k = 0; k < controls.size(); ++k) {
        const auto* button = std::get_if<ButtonSpec>(&controls[k]);
        if (button != nullptr && button->role == role) return static_cast<int>(k) + 1;
    }
    return 0;
}

NumberFieldSpec catalogueNumber(const ControlPlace& place, int width, std::string_view fieldId,
                                int element, std::optional<std::string_view> labelUtf8) {
    const Field& field = catalogueField(fieldId);
    NumberFieldSpec number;
    number.labelRow = place.labelRow;
    number.labelCol = place.labelCol;
    number.label = toCp437(labelUtf8.value_or(field.label));
    number.fieldRow = place.row;
    number.fieldCol = place.col;
    number.width = width;
    number.range = rightAlignedRange(field.range.lowest, field.range.highest, width);
    // Both closures hold a reference to the catalogue entry, not a copy, so the entry must outlive
    // the layout. The element is copied, since the parameter is gone by the time they run.
    number.load = [&field, element](const EditorContext& context) {
        return fieldValue(context.party, field, slotOf(field, context), element);
    };
    number.store = [&field, element](const EditorContext& context, std::int64_t value) {
        setFieldValue(context.party, field, slotOf(field, context), element, value);
    };
    return number;
}

CheckListSpec catalogueFlags(const ControlPlace& place, std::string label, std::string items,
                             std::string_view fieldId, int first, int count) {
    const Field& field = catalogueField(fieldId);
    CheckListSpec list;
    list.labelRow = place.labelRow;
    list.labelCol = place.labelCol;
    list.label = std::move(label);
    list.listRow = place.row;
    list.listCol = place.col;
    list.items = std::move(items);
    // Bit k stands for element first + k. For the second quest list first is 13, so bit 0 is
    // element 13 and bit 12 is element 25.
    list.load = [&field, first, count](const EditorContext& context) {
        std::vector<int> flags;
        for (int k = 0; k < count; ++k) {
            flags.push_back(static_cast<int>(
                fieldValue(context.party, field, slotOf(field, context), first + k)));
        }
        return marksFromFlags(flags, field.held);
    };
    list.store = [&field, first, count](const EditorContext& context, int marks) {
        // flagsFromMarks fills as many flags as it is given, so the vector needs its full size
        // beforehand; from an empty one the loop below would read past the end.
        std::vector<int> flags(static_cast<std::size_t>(count));
        flagsFromMarks(marks, flags);
        for (int k = 0; k < count; ++k) {
            setFieldValue(context.party, field, slotOf(field, context), first + k,
                          flags[static_cast<std::size_t>(k)]);
        }
    };
    return list;
}

// The range first .. first + count - 1 must lie within the element labels. A label containing ":"
// would read as two items and shift the marks of those after it.
std::string catalogueItems(std::string_view fieldId, int first, int count) {
    const Field& field = catalogueField(fieldId);
    std::vector<std::string> texts;
    for (int k = first; k < first + count; ++k) {
        texts.push_back(toCp437(field.elementLabels[static_cast<std::size_t>(k)]));
    }
    return checkListItems(texts);
}

ButtonSpec button(int row, int col, std::string caption, ButtonRole role) {
    return ButtonSpec{row, col, std::move(caption), role};
}

void normaliseAll(const EditorLayout& layout, std::vector<std::string>& texts) {
    std::size_t text = 0;
    for (const ControlSpec& control : layout.controls) {
        if (const auto* field = std::get_if<NumberFieldSpec>(&control)) {
            // at() throws when there are fewer texts than number fields; surplus texts are left
            // alone.
            normalise(texts.at(text++), field->range);
        }
    }
}

bool runEditorCycle(Toolkit& toolkit, const EditorLayout& layout, EditorValues& values) {
    // addControls and storeValues index both lists without a check, so a mismatch has to stop
    // here, before the window opens.
    if (static_cast<int>(values.texts.size()) != layout.numberFieldCount() ||
        static_cast<int>(values.marks.size()) != layout.checkListCount()) {
        throw std::logic_error("editor values do not match the controls of the dialog");
    }
    if (layout.fieldWidthLimit) toolkit.setFieldWidthLimit(*layout.fieldWidthLimit);

    toolkit.openDialog(layout.row, layout.col, layout.height, layout.width, layout.title,
                       layout.frame);
    addControls(toolkit, layout, values);
    // The controls are already added when their texts change, so the redraw is what brings the
    // corrected values to the screen.
    if (layout.normalisation == Normalisation::alsoBeforeFirstRun) {
        normaliseAll(layout, values.texts);
        toolkit.redrawControls();
    }

    const int okControl = layout.controlWithRole(ButtonRole::ok);
    const int cancelControl = layout.controlWithRole(ButtonRole::cancel);
    bool accepted = false;
    for (;;) {
        const int focused = toolkit.runDialog();
        const KeyCode key = toolkit.lastKey();
        // Esc cancels wherever the focus is, Enter only on the cancel button. Leaving before
        // normaliseAll keeps the texts as typed, and the caller drops them.
        if (key == key::escape || (key == key::enter && focused == cancelControl)) break;
        // Every run that does not cancel ends with the texts in range: OK stores
        // them, any other Enter shows them.
        normaliseAll(layout, values.texts);
        if (key == key::enter && focused == okControl) {
            accepted = true;
            break;
        }
        // Enter in a number field, for example, lands here: the window stays open and the next run
        // continues with the corrected texts.
        toolkit.redrawControls();
    }
    close(toolkit, layout.closing);
    return accepted;
}

bool runEditor(const EditorContext& context, const EditorLayout& layout) {
    // Edits go to this local copy, so returning false is enough to discard them.
    EditorValues values = loadedValues(context, layout);
    if (!runEditorCycle(context.toolkit, layout, values)) return false;
    storeValues(context, layout, values);
    return true;
}

}  // namespace q4
