#include "items/item_editor.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>

#include "items/compact_slots.h"

namespace q4 {

namespace {

constexpr int slotCount = layout::slotsPerCategory;
constexpr std::size_t maxParts = 3;
constexpr int nameLineRow = 2;
constexpr int nameLineCol = 5;
constexpr int listHeight = 8;

const std::array<std::string, slotCount>& slotLabels() {
    static const std::array<std::string, slotCount> labels = [] {
        std::array<std::string, slotCount> texts;
        for (int k = 0; k < slotCount; ++k) {
            texts[k] = "    ";  // blank, digit, two blanks
            texts[k][1] = static_cast<char>('1' + k);
        }
        return texts;
    }();
    return labels;
}

bool sameNumber(const TextNumber& a, const TextNumber& b) {
    return a.negative == b.negative && a.whole == b.whole && a.fraction == b.fraction;
}

// One slot as the dialog edits it: list positions (the none entry for code 0),
// the check-list marks and the charges text.
struct WorkingSlot {
    std::array<int, maxParts> choices{};
    int marks = 0;
    std::string chargesText;
};

// What the dialog on the screen was built from.
struct BuildState {
    int slot = 0;
    std::array<int, maxParts> choices{};
    int marks = 0;
    TextNumber charges;
};

class ItemEditor {
  public:
    ItemEditor(const EditorContext& context, const ItemEditorDescription& description)
        : toolkit_(context.toolkit),
          slots_(context.character().*description.slots),
          description_(description),
          parts_(itemNameParts(description.category)) {
        std::array<int, maxParts> listsOfPart{};
        for (const ItemControl& control : description.controls) {
            if (const auto* list = std::get_if<ItemPartList>(&control)) {
                if (list->part < parts_.size()) ++listsOfPart[list->part];
            } else if (const auto* charges = std::get_if<ItemChargesField>(&control)) {
                charges_ = charges;
            } else if (const auto* flags = std::get_if<ItemFlagsCheckList>(&control)) {
                flags_ = flags;
            }
        }
        const bool onePerPart =
            parts_.size() <= maxParts &&
            std::all_of(listsOfPart.begin(), listsOfPart.begin() + static_cast<long>(parts_.size()),
                        [](int lists) { return lists == 1; });
        if (!onePerPart) throw std::logic_error("item editor: one list per name part expected");
        for (int k = 0; k < slotCount; ++k) working_[k] = workingSlotOf(slots_[k]);
    }

    void run() {
        build();
        int control = 0;
        for (;;) {
            if (differsFromBuild()) {
                if (currentSlot_ == built_.slot) {
                    // Same slot: the window stays, so the lists keep their scroll
                    // positions; only the name line and the fields are drawn anew.
                    rememberBuildState();
                    toolkit_.redrawControls();
                    drawNameLine();
                } else {
                    toolkit_.closeDialog();
                    build();
                    // The user goes on where they were, e.g. in the list just chosen from.
                    toolkit_.focusControl(control);
                }
                continue;
            }
            control = toolkit_.runDialog();
            const KeyCode key = toolkit_.lastKey();
            takeListChoices();
            normaliseShownCharges();
            if (key == key::escape || (key == key::enter && control == cancelControl_)) {
                toolkit_.closeDialog();
                return;
            }
            if (key == key::enter && control == okControl_) {
                store();
                toolkit_.closeDialog();
                return;
            }
        }
    }

  private:
    WorkingSlot workingSlotOf(const ItemSlot& slot) const {
        WorkingSlot w;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            w.choices[i] = toChoice(parts_[i].table(), parts_[i].code(slot));
        }
        if (flags_ != nullptr) {
            for (std::size_t k = 0; k < flags_->flagBits.size(); ++k) {
                if (slot.*flags_->field & flags_->flagBits[k]) w.marks |= 1 << k;
            }
        }
        if (charges_ != nullptr) w.chargesText = numberText(slot.charges);
        return w;
    }

    // The stored form of a working slot (charges left out: they are read only on Ok).
    ItemSlot itemSlotOf(const WorkingSlot& w) const {
        ItemSlot slot;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            slot.*parts_[i].field |= fromChoice(parts_[i].table(), w.choices[i]) & parts_[i].mask;
        }
        if (flags_ != nullptr) {
            for (std::size_t k = 0; k < flags_->flagBits.size(); ++k) {
                if (w.marks & (1 << k)) slot.*flags_->field |= flags_->flagBits[k];
            }
        }
        return slot;
    }

    WorkingSlot& shown() { return working_[built_.slot - 1]; }

    void rememberBuildState() {
        const WorkingSlot& slot = working_[currentSlot_ - 1];
        built_.slot = currentSlot_;
        built_.choices = slot.choices;
        built_.marks = slot.marks;
        built_.charges = readNumber(slot.chargesText);
    }

    void drawNameLine() {
        std::string nameLine =
            itemName(description_.category, itemSlotOf(working_[currentSlot_ - 1]));
        nameLine.resize(static_cast<std::size_t>(description_.nameLength), ' ');
        toolkit_.drawText(nameLineRow, nameLineCol, nameLine);
    }

    void build() {
        WorkingSlot& slot = working_[currentSlot_ - 1];
        rememberBuildState();

        const ItemEditorDescription& d = description_;
        toolkit_.openDialog(d.row, d.col, d.height, d.width, d.title, WindowFrame::framed);
        toolkit_.setListHeight(listHeight);
        // A move in any list ends the run, so the name line and, in the Nummer
        // list, the shown slot follow the highlight at once.
        toolkit_.setListMoveEndsRun(true);
        for (const ItemControl& control : d.controls) {
            std::visit([&](const auto& declared) { add(declared, slot); }, control);
        }
        builtListChoices_ = listChoices_;
        drawNameLine();
    }

    // Each control is bound to its value of the shown slot.
    void add(const ItemSlotList& list, WorkingSlot&) {
        addListBox(list.place, list.width, slotLabels(), currentSlot_);
    }

    void add(const ItemPartList& list, WorkingSlot& slot) {
        // A stored code the table has no text for is shown on the blank none
        // entry; the list is bound to this copy, so the code survives unless
        // the user chooses another entry.
        const NameTable& table = parts_[list.part].table();
        int& choice = listChoices_[list.part];
        const int stored = slot.choices[list.part];
        choice = stored <= table.noneEntry() ? stored : table.noneEntry();
        addListBox(list.place, list.width, table.choices(), choice);
    }

    void add(const ItemChargesField& charges, WorkingSlot& slot) {
        const ItemControlPlace& p = charges.place;
        const int field = toolkit_.addNumberField(p.labelRow, p.labelCol, p.label, p.row, p.col,
                                                  charges.width, slot.chargesText);
        toolkit_.setNumberFieldRange(field, p.label, charges.range.lowest, charges.range.highest);
    }

    void add(const ItemButton& button, WorkingSlot&) {
        const int control = toolkit_.addButton(button.row, button.col, button.caption);
        (button.role == ButtonRole::ok ? okControl_ : cancelControl_) = control;
    }

    void add(const ItemFlagsCheckList& flags, WorkingSlot& slot) {
        const ItemControlPlace& p = flags.place;
        toolkit_.addCheckList(p.labelRow, p.labelCol, p.label, p.row, p.col, flags.items,
                              slot.marks);
    }

    void addListBox(const ItemControlPlace& p, int width, std::span<const std::string> items,
                    int& selection) {
        toolkit_.addListBox(p.labelRow, p.labelCol, p.label, p.row, p.col, width, items, selection);
    }

    // The lists of the shown slot changed only where the user chose another entry.
    void takeListChoices() {
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (listChoices_[i] != builtListChoices_[i]) shown().choices[i] = listChoices_[i];
        }
        builtListChoices_ = listChoices_;
    }

    // The shown slot's number of uses is kept within its range after every run,
    // before the slot can be left, so no typed value beyond it reaches the model;
    // slots never shown keep their stored uses.
    void normaliseShownCharges() {
        if (charges_ != nullptr) normalise(shown().chargesText, charges_->range);
    }

    bool differsFromBuild() const {
        const WorkingSlot& slot = working_[currentSlot_ - 1];
        return currentSlot_ != built_.slot || slot.choices != built_.choices ||
               slot.marks != built_.marks ||
               !sameNumber(readNumber(slot.chargesText), built_.charges);
    }

    void store() {
        ItemSlots stored{};
        for (int k = 0; k < slotCount; ++k) {
            stored[k] = itemSlotOf(working_[k]);
            if (charges_ != nullptr) {
                stored[k].charges = static_cast<int>(readRounded(working_[k].chargesText));
            }
        }
        compactSlots(stored);
        for (int k = 0; k < slotCount; ++k) {
            // Only the bytes this category uses are written; the others keep what
            // the saved game holds.
            for (const ItemNamePart& part : parts_) slots_[k].*part.field = stored[k].*part.field;
            if (flags_ != nullptr) slots_[k].*flags_->field = stored[k].*flags_->field;
            if (charges_ != nullptr) slots_[k].charges = stored[k].charges;
        }
    }

    Toolkit& toolkit_;
    ItemSlots& slots_;
    const ItemEditorDescription& description_;
    std::span<const ItemNamePart> parts_;
    const ItemChargesField* charges_ = nullptr;
    const ItemFlagsCheckList* flags_ = nullptr;
    int okControl_ = 0;  // as numbered when the dialog is built
    int cancelControl_ = 0;
    std::array<WorkingSlot, slotCount> working_{};
    int currentSlot_ = 1;
    BuildState built_;
    std::array<int, maxParts> listChoices_{};  // bound to the part lists
    std::array<int, maxParts> builtListChoices_{};
};

}  // namespace

void runItemEditor(const EditorContext& context, const ItemEditorDescription& description) {
    ItemEditor(context, description).run();
}

}  // namespace q4
