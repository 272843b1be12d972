#pragma once
// The one item editor behind the weapon, armour, accessory and misc item dialogs.
//
// It edits the nine slots of one category of the selected character: a Nummer
// list chooses the shown slot, one list per name part of the category chooses its
// codes, and the dialog is built again whenever the shown slot or one of its
// values changes, so the name line always shows the slot's current name. Ok
// moves the filled slots to the front and stores them; Esc and Abbruch leave the
// character as it was.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "editors/editor_context.h"
#include "editors/editor_cycle.h"
#include "names/item_names.h"
#include "names/number_text.h"
#include "savegame/party_model.h"

namespace q4 {

// Where a labelled control sits in the window. Texts are code page 437.
struct ItemControlPlace {
    std::string label;
    int labelRow = 0;
    int labelCol = 0;
    int row = 0;
    int col = 0;
};

// The Nummer list: chooses the shown slot.
struct ItemSlotList {
    ItemControlPlace place;
    int width = 0;
};

// The list of one name part: shows and sets itemNameParts(category)[part] of
// the shown slot.
struct ItemPartList {
    ItemControlPlace place;
    int width = 0;
    std::size_t part = 0;
};

// The misc editor's number of uses of the shown slot.
struct ItemChargesField {
    ItemControlPlace place;
    int width = 0;
    NumberRange range;
};

// The weapon editor's check list: item k (bit k-1 of the marks) stands for
// flagBits[k-1] of the shown slot's `field`.
struct ItemFlagsCheckList {
    ItemControlPlace place;
    std::string items;  // separated by ":"
    int ItemSlot::*field = nullptr;
    std::vector<int> flagBits;
};

// Ok or Abbruch, declared as the other editors declare their buttons.
using ItemButton = ButtonSpec;

using ItemControl =
    std::variant<ItemSlotList, ItemPartList, ItemChargesField, ItemButton, ItemFlagsCheckList>;

struct ItemEditorDescription {
    ItemCategory category = ItemCategory::weapon;
    ItemSlots CharacterModel::*slots = nullptr;
    int row = 0, col = 0, height = 0, width = 0;  // the window
    std::string title;
    int nameLength = 0;  // the name line at row 2, column 5
    // Control n is controls[n - 1]: the declaration order is the tab order.
    std::vector<ItemControl> controls;
};

// Runs the editor on the selected character of `context` until Ok, Abbruch or Esc.
void runItemEditor(const EditorContext& context, const ItemEditorDescription& description);

}  // namespace q4
