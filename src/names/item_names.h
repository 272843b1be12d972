#pragma once
// Item codes and the fixed German name tables they index.
//
// Every table holds fixed-width code page 437 texts padded with blanks. Entry 0
// and the last entry (the "none" entry) are all blanks; the entries between are
// the named codes. A list box offers entries 1 up to and including the none
// entry, so a list position equals the code it stands for, and choosing the
// blank last entry means "nothing" (stored as code 0).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/field_catalogue.h"
#include "savegame/party_model.h"

namespace q4 {

enum class ItemCategory { weapon, armour, accessory, misc };

class NameTable {
  public:
    // `namedUtf8`: the texts of codes 1, 2, ... in UTF-8, without padding.
    NameTable(int width, std::initializer_list<std::string_view> namedUtf8);

    int width() const { return width_; }
    // Index of the blank last entry; also the number of list choices.
    int noneEntry() const { return static_cast<int>(entries_.size()) - 1; }
    int entryCount() const { return static_cast<int>(entries_.size()); }
    // Entry `code` exactly as stored (0..noneEntry()).
    const std::string& entry(int code) const;
    // The text shown for a stored code: blanks for 0, for the none entry and for
    // codes the table has no text for.
    const std::string& name(int code) const;
    // The list box items: entries 1..noneEntry().
    std::span<const std::string> choices() const;

  private:
    int width_;
    std::vector<std::string> entries_;
};

const NameTable& attributeNames();
const NameTable& weaponKindNames();
const NameTable& slayerNames();
const NameTable& armourKindNames();
const NameTable& accessoryKindNames();
const NameTable& miscKindNames();
const NameTable& spellEffectNames();

// The item table whose codes a catalogue field holds (for weaponSpecials the
// slayer table, which the slayerCodeMask bits index); nullptr for the ids of
// other tables and for none.
const NameTable* itemNameTable(NameTableId id);

// The list position of a stored code: the none entry for 0, otherwise the code.
int toChoice(const NameTable& table, int code);
// The stored code of a list position: 0 for the none entry, otherwise the position.
int fromChoice(const NameTable& table, int position);

// One part of an item's display name: a table indexed by some bits of a slot field.
struct ItemNamePart {
    const NameTable& (*table)();
    int ItemSlot::*field;
    int mask;  // the bits of the field that form the code

    int code(const ItemSlot& slot) const { return slot.*field & mask; }
};

// The parts of a category's display name, in order (weapon: attribute, kind,
// slayer code; armour and accessory: attribute, kind; misc: kind, spell).
std::span<const ItemNamePart> itemNameParts(ItemCategory category);

// The display name of a slot: its parts concatenated, each in its table's width
// (weapon 43, armour 32, accessory 25, misc 30 characters).
std::string itemName(ItemCategory category, const ItemSlot& slot);

// The length of every display name of a category.
int itemNameLength(ItemCategory category);

}  // namespace q4
