/*
 * Builds a demo party and the bytes of a saved game holding it, with the same result on each call.
 * demoParty() fills the 20 slots from a fixed table, takes attributes, skills, spells and items
 * from the hash in vary(), and then replaces two items and sets the values of the party itself.
 * demoSavedGameBytes() first lays the filler over the buffer and then encodes the loaded fields on
 * top; in the opposite order the filler would wipe out the party.
 */
#include "savegame/demo_game.h"

#include <algorithm>
#include <string_view>

#include "savegame/field_catalogue.h"

namespace q4 {

namespace {

using namespace std::string_view_literals;

// The part of a character that is set by hand; demoCharacter() derives the rest from the slot
// number.
struct DemoCharacter {
    std::string_view name;  // code page 437, at most 16 bytes, padded with 0
    int classCode;          // -1: the slot is empty
    int level;
    int age;
    int hitPoints;
    int spellPoints;
    int unnaturalAge;
};

// Names in code page 437: 0x81 = ü, 0x94 = ö. Slot 13 holds a name with bytes
// after a 0 byte, as the game leaves them when a longer name was shortened.
constexpr DemoCharacter demoCharacters[layout::characterCount] = {
    {"Siegfried"sv, 0, 12, 31, 96, 0, 0},
    {"Brunhilde"sv, 1, 11, 28, 64, 38, 0},
    {"Hagen von Tronje"sv, 2, 13, 44, 71, 45, 0},
    {"Kriemhild"sv, 3, 9, 26, 52, 29, 0},
    {"Dietrich"sv, 4, 10, 37, 58, 33, 0},
    {""sv, -1, 0, 0, 0, 0, 0},
    {"Gudrun"sv, 5, 8, 23, 61, 0, 0},
    {"Wolfram"sv, 6, 7, 52, -12, 0, 0},
    {"Walther"sv, 7, 9, 35, 66, 0, 0},
    {"Ute"sv, 8, 14, 61, 48, 61, 3},
    {"Gernot"sv, 9, 6, 19, 40, 22, 0},
    {"J\x81rgen"sv, 0, 5, 20, 55, 0, 0},
    {"Ortwin\0von Metz"sv, 3, 4, 33, 30, 12, 0},
    {"Heribert"sv, 1, 3, 47, 25, 9, 0},
    {""sv, -1, 0, 0, 0, 0, 0},
    {"Mechthild"sv, 9, 8, 29, 44, 35, 0},
    {"G\x94tz"sv, 8, 2, 18, 18, 7, 0},
    {"R\x81"
     "diger"sv,
     2, 7, 40, 50, 26, 0},
    {"Dankwart"sv, 4, 5, 24, 39, 20, 0},
    {"Hildegard"sv, 5, 6, 58, 47, 0, 7},
};

// Serves both as the party's year and as the base of the birth years, so the ages in the table fit
// the demo.
constexpr int currentYear = 1180;

// A fixed pseudo-random number in 0 .. span-1 for (slot, salt): the demo is
// the same on every run and every machine.
int vary(int slot, int salt, int span) {
    // Unsigned arithmetic wraps by definition, which keeps the result equal on all machines. Equal
    // slot and salt give the same number, so independent draws need different salts; span must be
    // above 0.
    std::uint32_t h =
        static_cast<std::uint32_t>(slot) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<std::uint32_t>(span));
}

bool castsSpells(int classCode) {
    // The characters in the table with the other codes, 0, 5, 6 and 7, have 0 spell points.
    constexpr int casters[] = {1, 2, 3, 4, 8, 9};
    return std::find(std::begin(casters), std::end(casters), classCode) != std::end(casters);
}

// Valid codes: attributes 1..130, weapon kinds 1..34, slayers 1..6, armour
// kinds 1..13, accessory kinds 1..10, miscellaneous kinds 1..11, spells 1..73.
int maybeAttribute(int slot, int salt) {
    // Uses salt and salt + 1, so callers must keep both free: equip() passes 510 and draws the
    // kind from 512. 0 means no attribute.
    return vary(slot, salt, 3) == 0 ? 0 : 1 + vary(slot, salt + 1, 130);
}

void equip(CharacterModel& c, int slot) {
    // One to three weapons; later slots stay as the model initialised them. Salts lie 10 apart per
    // item: weapon 0 uses 510 to 514, weapon 1 uses 520 to 524.
    int weapons = 1 + vary(slot, 500, 3);
    for (int k = 0; k < weapons; ++k) {
        ItemSlot& w = c.weapons[static_cast<std::size_t>(k)];
        w.attribute = maybeAttribute(slot, 510 + 10 * k);
        w.kind = 1 + vary(slot, 512 + 10 * k, 34);
        w.special = vary(slot, 513 + 10 * k, 3) == 0 ? 1 + vary(slot, 514 + 10 * k, 6) : 0;
    }
    int armour = 1 + vary(slot, 600, 3);
    for (int k = 0; k < armour; ++k) {
        ItemSlot& a = c.armour[static_cast<std::size_t>(k)];
        a.attribute = maybeAttribute(slot, 610 + 10 * k);
        a.kind = 1 + vary(slot, 612 + 10 * k, 13);
    }
    // Unlike the other categories this one may be empty.
    int accessories = vary(slot, 700, 3);
    for (int k = 0; k < accessories; ++k) {
        ItemSlot& a = c.accessories[static_cast<std::size_t>(k)];
        a.attribute = maybeAttribute(slot, 710 + 10 * k);
        a.kind = 1 + vary(slot, 712 + 10 * k, 10);
    }
    int misc = 1 + vary(slot, 800, 3);
    for (int k = 0; k < misc; ++k) {
        ItemSlot& m = c.miscItems[static_cast<std::size_t>(k)];
        m.kind = 1 + vary(slot, 810 + 10 * k, 11);
        m.spell = vary(slot, 811 + 10 * k, 2) == 0 ? 0 : 1 + vary(slot, 812 + 10 * k, 73);
        // Charges go with a spell only; 1 to 20 stays inside the catalogue's limit of 63.
        m.charges = m.spell == 0 ? 0 : 1 + vary(slot, 813 + 10 * k, 20);
    }
}

CharacterModel demoCharacter(int slot, const DemoCharacter& d) {
    CharacterModel c;
    if (d.classCode < 0) return c;  // an empty slot holds nothing but zeros
    // The sv literals carry their length, so the bytes after the 0 in slot 13 are copied too. The
    // copy does not check the length: a name must fit into c.name.
    std::copy(d.name.begin(), d.name.end(), c.name.begin());
    c.classCode = d.classCode;
    for (int k = 0; k < layout::record::attributePairsBeforeArmourClass; ++k) {
        // Maximum 8 to 18; about one in three values is lowered by 0 to 3, so the current value is
        // at least 5 and does not exceed the maximum.
        int maximum = 8 + vary(slot, k, 11);
        int lost = vary(slot, 50 + k, 3) == 0 ? vary(slot, 60 + k, 4) : 0;
        c.attrFirst[static_cast<std::size_t>(k)] = maximum - lost;
        c.attrSecond[static_cast<std::size_t>(k)] = maximum;
    }
    // The pair behind the attributes holds the level, which the catalogue reads as Attribute<7>.
    c.attrFirst[layout::record::attributePairsBeforeArmourClass] = d.level;
    c.attrSecond[layout::record::attributePairsBeforeArmourClass] = d.level;
    c.extraArmourClass = vary(slot, 400, 4);
    c.unnaturalAge = d.unnaturalAge;
    for (int k = 0; k < layout::record::skillCount; ++k) {
        c.skills[static_cast<std::size_t>(k)] = vary(slot, 200 + k, 4) == 0 ? 1 : 0;
    }
    if (castsSpells(d.classCode)) {
        for (int k = 0; k < layout::record::spellCount; ++k) {
            // The first 3 + level spells are certain, the others come with a chance of about one
            // in six: Brunhilde at level 11 surely knows entries 0 to 13.
            bool known = k < 3 + d.level || vary(slot, 100 + k, 6) == 0;
            c.spells[static_cast<std::size_t>(k)] = known ? 1 : 0;
        }
    }
    equip(c, slot);
    for (int k = 0; k < layout::record::resistanceCount; ++k) {
        // Multiples of 5 from 0 to 35; the second value is equal or 5 higher.
        int value = 5 * vary(slot, 300 + k, 8);
        c.resistFirst[static_cast<std::size_t>(k)] = value;
        c.resistSecond[static_cast<std::size_t>(k)] = value + (vary(slot, 310 + k, 4) == 0 ? 5 : 0);
    }
    c.hitPoints = static_cast<std::int16_t>(d.hitPoints);
    c.spellPoints = static_cast<std::int16_t>(d.spellPoints);
    // Siegfried, aged 31, gets 1180 - 31 = 1149.
    c.birthYear = static_cast<std::int16_t>(currentYear - d.age);
    return c;
}

}  // namespace

std::uint8_t demoFillerByte(std::size_t offset) {
    // Gives 11, 48, 85 and so on. As 37 is odd, 256 consecutive offsets give 256 different bytes,
    // so a shift by a few bytes shows up.
    return static_cast<std::uint8_t>((offset * 37 + 11) & 0xFF);
}

PartyModel demoParty() {
    PartyModel party;
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        // Slots count from 1, the table from 0.
        party.character(slot) = demoCharacter(slot, demoCharacters[slot - 1]);
    }
    // Siegfried's first weapon is broken and cursed, slayer 3.
    party.character(1).weapons[0] = ItemSlot{42, 1, 3 | weaponCursedBit | weaponBrokenBit, 0, 0};
    // Ute carries a wand with charges left.
    party.character(10).miscItems[0] = ItemSlot{0, 4, 0, 17, 12};

    party.currentYear = currentYear;
    // The model keeps gold, gems and food as raw file bytes, so the number is split up by the
    // catalogue's accessor. Slot and element are ignored for these fields.
    setFieldValue(party, catalogueField("gold"), 0, 0, 12345);
    setFieldValue(party, catalogueField("edelsteine"), 0, 0, 87);
    setFieldValue(party, catalogueField("essen"), 0, 0, 350);
    party.keys = {1, 0, 1, 0, 0, 1, 0};
    for (int entry : {0, 1, 5, 14, 22}) party.questItems[static_cast<std::size_t>(entry)] = 1;
    // The counters share the array with the quest flags, so they are set by their own indexes.
    party.questItems[layout::party::rootCounterIndex] = 3;
    party.questItems[layout::party::creditCounterIndex] = 2;
    return party;
}

std::vector<std::uint8_t> demoSavedGameBytes() {
    std::vector<std::uint8_t> bytes(demoFileSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = demoFillerByte(i);
    // The loaded selection includes name, class and current year, which saving leaves out; without
    // them the file would not read back as this party. The 0 says that bytes[0] is the start of
    // the file.
    encodeFields(demoParty(), FieldSelection::loaded, bytes, 0);
    return bytes;
}

}  // namespace q4
