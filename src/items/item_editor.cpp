#include "items/item_editor.h"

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
constexpr int buttonRow = 13;
constexpr int okCol = 30;
constexpr int cancelCol = 11;
constexpr const char* okCaption = "   ^Ok   ";
constexpr const char* cancelCaption = " ^Abbruch ";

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
        if (parts_.size() != description.partLists.size() || parts_.size() > maxParts) {
            throw std::logic_error("item editor: one list per name part expected");
        }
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
            if (key == key::escape ||
                (key == key::enter && control == description_.cancelControl)) {
                toolkit_.closeDialog();
                return;
            }
            if (key == key::enter && control == description_.okControl) {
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
        if (description_.flags) {
            const ItemFlagsCheckList& flags = *description_.flags;
            for (std::size_t k = 0; k < flags.flagBits.size(); ++k) {
                if (slot.*flags.field & flags.flagBits[k]) w.marks |= 1 << k;
            }
        }
        if (description_.charges) w.chargesText = numberText(slot.charges);
        return w;
    }

    // The stored form of a working slot (charges left out: they are read only on Ok).
    ItemSlot itemSlotOf(const WorkingSlot& w) const {
        ItemSlot slot;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            slot.*parts_[i].field |= fromChoice(parts_[i].table(), w.choices[i]) & parts_[i].mask;
        }
        if (description_.flags) {
            const ItemFlagsCheckList& flags = *description_.flags;
            for (std::size_t k = 0; k < flags.flagBits.size(); ++k) {
                if (w.marks & (1 << k)) slot.*flags.field |= flags.flagBits[k];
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
        int row = d.row;
        int col = d.col;
        toolkit_.openDialog(row, col, d.height, d.width, d.title, -1);
        toolkit_.setListHeight(listHeight);
        // A move in any list ends the run, so the name line and, in the Nummer
        // list, the shown slot follow the highlight at once.
        toolkit_.setListMoveEndsRun(true);
        addListBox(d.slotList, slotLabels(), currentSlot_);
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            // A stored code the table has no text for is shown on the blank none
            // entry; the list is bound to this copy, so the code survives unless
            // the user chooses another entry.
            const NameTable& table = parts_[i].table();
            listChoices_[i] =
                slot.choices[i] <= table.noneEntry() ? slot.choices[i] : table.noneEntry();
            addListBox(d.partLists[i], table.choices(), listChoices_[i]);
        }
        builtListChoices_ = listChoices_;
        if (d.charges) {
            const ItemControlPlace& p = d.charges->place;
            const int field = toolkit_.addNumberField(p.labelRow, p.labelCol, p.label, p.row, p.col,
                                                      'N', d.charges->width, 0, slot.chargesText);
            toolkit_.setNumberFieldRange(field, p.label, d.charges->range.lowest,
                                         d.charges->range.highest);
        }
        expectControl(toolkit_.addButton(buttonRow, okCol, okCaption), d.okControl);
        expectControl(toolkit_.addButton(buttonRow, cancelCol, cancelCaption), d.cancelControl);
        if (d.flags) {
            const ItemControlPlace& p = d.flags->place;
            toolkit_.addCheckList(p.labelRow, p.labelCol, p.label, p.row, p.col, d.flags->items,
                                  slot.marks);
        }
        drawNameLine();
    }

    void addListBox(const ItemListBox& list, std::span<const std::string> items, int& selection) {
        const ItemControlPlace& p = list.place;
        toolkit_.addListBox(p.labelRow, p.labelCol, p.label, p.row, p.col, list.width, items,
                            selection, 0);
    }

    static void expectControl(int added, int expected) {
        if (added != expected) throw std::logic_error("item editor: unexpected control number");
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
        if (description_.charges) normalise(shown().chargesText, description_.charges->range);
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
            if (description_.charges) {
                stored[k].charges = static_cast<int>(readRounded(working_[k].chargesText));
            }
        }
        compactSlots(stored);
        for (int k = 0; k < slotCount; ++k) {
            // Only the bytes this category uses are written; the others keep what
            // the saved game holds.
            for (const ItemNamePart& part : parts_) slots_[k].*part.field = stored[k].*part.field;
            if (description_.flags) {
                slots_[k].*description_.flags->field = stored[k].*description_.flags->field;
            }
            if (description_.charges) slots_[k].charges = stored[k].charges;
        }
    }

    Toolkit& toolkit_;
    ItemSlots& slots_;
    const ItemEditorDescription& description_;
    std::span<const ItemNamePart> parts_;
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
