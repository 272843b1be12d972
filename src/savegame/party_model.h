#pragma once
// The layout of a saved game and the in-memory copy of its known fields.
// Every position the program reads or writes is named here; the loader and the
// writer go through one catalogue of these fields (savegame/field_catalogue.h).
#include <array>
#include <cstddef>
#include <cstdint>

namespace q4 {

namespace layout {
inline constexpr std::size_t rosterBase = 0x989;
inline constexpr std::size_t recordSize = 354;
inline constexpr int characterCount = 20;
inline constexpr std::size_t minimumFileSize = 0x3613;  // 13,843: holds every field

inline constexpr std::size_t recordBase(int slot) {  // slot 1..20
    return rosterBase + static_cast<std::size_t>(slot - 1) * recordSize;
}

// Offsets within a character record.
namespace record {
inline constexpr std::size_t name = 0;
inline constexpr std::size_t nameLength = 16;
inline constexpr std::size_t classCode = 19;
inline constexpr std::size_t attributePairs = 20;  // pairs 0..6, first then second value
inline constexpr int attributePairsBeforeArmourClass = 7;
inline constexpr std::size_t extraArmourClass = 34;
inline constexpr std::size_t levelPair = 35;  // pair 7, "Stufe"
inline constexpr int attributeCount = 8;
inline constexpr std::size_t unnaturalAge = 38;
inline constexpr std::size_t skills = 39;
inline constexpr int skillCount = 18;
inline constexpr std::size_t spells = 121;
inline constexpr int spellCount = 39;
inline constexpr std::size_t weapons = 166;
inline constexpr std::size_t armour = 202;
inline constexpr std::size_t accessories = 238;
inline constexpr std::size_t miscItems = 274;
inline constexpr std::size_t resistancePairs = 311;
inline constexpr int resistanceCount = 6;
inline constexpr std::size_t hitPoints = 342;
inline constexpr std::size_t spellPoints = 344;
inline constexpr std::size_t birthYear = 346;
}  // namespace record

inline constexpr int slotsPerCategory = 9;
inline constexpr std::size_t slotSize = 4;

// Absolute offsets of the party block.
namespace party {
inline constexpr std::size_t currentYear = 0x356B;
inline constexpr std::size_t food = 0x356F;
inline constexpr std::size_t foodLength = 2;
inline constexpr std::size_t gold = 0x3583;
inline constexpr std::size_t gems = 0x3587;
inline constexpr std::size_t moneyLength = 4;
inline constexpr std::size_t questItemZero = 0x35F0;  // questItems[0]
inline constexpr std::size_t keys = 0x35F1;
inline constexpr int keyCount = 7;
inline constexpr std::size_t questItemsFromOne = 0x35F8;  // questItems[1..27]
inline constexpr int questItemCount = 28;
inline constexpr int rootCounterIndex = 10;    // "Phirnawurzeln"
inline constexpr int creditCounterIndex = 19;  // "Megakredite"
}  // namespace party
}  // namespace layout

// The loaded codes of one item slot. Weapons use attribute, kind, special
// (bytes 0, 1, 2); armour and accessories attribute, kind (bytes 0, 1);
// miscellaneous items kind, spell, charges (bytes 0, 1, 2).
struct ItemSlot {
    int attribute = 0;
    int kind = 0;
    int special = 0;
    int spell = 0;
    int charges = 0;
    bool operator==(const ItemSlot&) const = default;
};

// A weapon's `special` byte: the slayer code in bits 0..5, then two flags.
inline constexpr int slayerCodeMask = 0x3F;
inline constexpr int weaponCursedBit = 0x40;  // "Verflucht"
inline constexpr int weaponBrokenBit = 0x80;  // "Defekt"

using ItemSlots = std::array<ItemSlot, layout::slotsPerCategory>;

struct CharacterModel {
    std::array<std::uint8_t, layout::record::nameLength> name{};
    int classCode = 0;
    std::array<int, layout::record::attributeCount> attrFirst{};
    std::array<int, layout::record::attributeCount> attrSecond{};
    int extraArmourClass = 0;
    int unnaturalAge = 0;
    std::array<int, layout::record::skillCount> skills{};
    std::array<int, layout::record::spellCount> spells{};
    ItemSlots weapons{};
    ItemSlots armour{};
    ItemSlots accessories{};
    ItemSlots miscItems{};
    std::array<int, layout::record::resistanceCount> resistFirst{};
    std::array<int, layout::record::resistanceCount> resistSecond{};
    std::int16_t hitPoints = 0;
    std::int16_t spellPoints = 0;
    std::int16_t birthYear = 0;
    bool operator==(const CharacterModel&) const = default;
};

struct PartyModel {
    std::array<CharacterModel, layout::characterCount> characters{};
    std::int16_t currentYear = 0;
    std::array<std::uint8_t, layout::party::foodLength> food{};
    std::array<std::uint8_t, layout::party::moneyLength> gold{};
    std::array<std::uint8_t, layout::party::moneyLength> gems{};
    std::array<int, layout::party::keyCount> keys{};
    std::array<int, layout::party::questItemCount> questItems{};

    // Characters are addressed by roster slot, 1..20.
    CharacterModel& character(int slot) {
        return characters.at(static_cast<std::size_t>(slot - 1));
    }
    const CharacterModel& character(int slot) const {
        return characters.at(static_cast<std::size_t>(slot - 1));
    }
    bool operator==(const PartyModel&) const = default;
};

// An empty model to assign from: `model = PartyModel{}` would build the 22 KB on
// the stack first.
inline const PartyModel& emptyPartyModel() {
    static const PartyModel empty{};
    return empty;
}

}  // namespace q4
