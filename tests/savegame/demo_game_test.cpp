// The demo saved game holds what a player expects to see and reads back as
// the party it was made from.
#include "savegame/demo_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "savegame/field_catalogue.h"

namespace q4 {
namespace {

// Both ends belong to the range.
bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

TEST(DemoGame, ReadsBackAsThePartyItWasMadeFrom) {
    const std::vector<std::uint8_t> bytes = demoSavedGameBytes();
    ASSERT_EQ(bytes.size(), demoFileSize);
    ASSERT_GT(bytes.size(), layout::minimumFileSize);
    PartyModel loaded;
    decodeFields(bytes, loaded);
    // Compares the whole party, so a field lost or changed on the way through the bytes fails here
    // even if no other test looks at it.
    EXPECT_EQ(loaded, demoParty());
    EXPECT_EQ(demoSavedGameBytes(), bytes);  // the same on every run
}

TEST(DemoGame, BytesOutsideTheFieldsHoldTheFillerPattern) {
    const std::vector<std::uint8_t> bytes = demoSavedGameBytes();
    // One flag for each byte of the file, set where a field covers it; what stays false must be
    // filler.
    std::vector<bool> known(bytes.size(), false);
    for (const FieldPosition& field : allFieldPositions()) {
        for (std::size_t b = 0; b < field.width; ++b) known[field.offset + b] = true;
    }
    std::size_t fillers = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (known[i]) continue;
        // The expected filler depends on the offset, so a byte that was overwritten or moved is
        // found and named by its position.
        EXPECT_EQ(bytes[i], demoFillerByte(i)) << "offset " << i;
        ++fillers;
    }
    // Also keeps the loop above from passing without having compared anything, as it would if the
    // fields covered the whole file.
    EXPECT_GT(fillers, layout::rosterBase);  // at least everything before the roster
}

TEST(DemoGame, RosterHasTwoEmptySlotsAndANameWithBytesAfterAZero) {
    const PartyModel party = demoParty();
    int empty = 0, withHiddenBytes = 0;
    for (const CharacterModel& c : party.characters) {
        // A slot counts as empty when its name starts with a zero byte, whatever the rest of it
        // holds.
        if (c.name[0] == 0) {
            ++empty;
            continue;
        }
        // Without a zero in the name this is end(), the range searched next is empty and the name
        // is not counted. The bytes 'A', 0, 'B' count as hidden, 'A', 0, 0 do not.
        auto zero = std::find(c.name.begin(), c.name.end(), 0);
        if (std::any_of(zero, c.name.end(), [](std::uint8_t b) { return b != 0; }))
            ++withHiddenBytes;
    }
    EXPECT_EQ(empty, 2);
    EXPECT_EQ(withHiddenBytes, 1);
}

TEST(DemoGame, HasEveryClassAndCastersOfEachSpellList) {
    const PartyModel party = demoParty();
    std::set<int> classes;
    std::set<int> spellListsWithSpells;
    for (const CharacterModel& c : party.characters) {
        if (c.name[0] == 0) continue;
        classes.insert(c.classCode);
        const bool knowsSpells =
            std::any_of(c.spells.begin(), c.spells.end(), [](int s) { return s > 0; });
        if (!knowsSpells) continue;
        // Two classes share each list, and a caster counts only with at least one spell above 0:
        // class 3 with such a spell adds list 1, without one it adds nothing.
        if (c.classCode == 1 || c.classCode == 3) spellListsWithSpells.insert(1);
        if (c.classCode == 2 || c.classCode == 4) spellListsWithSpells.insert(2);
        if (c.classCode == 8 || c.classCode == 9) spellListsWithSpells.insert(3);
    }
    // Comparing sets ignores how often a class occurs, but fails on a missing code as well as on
    // one outside 0 to 9.
    EXPECT_EQ(classes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(spellListsWithSpells, (std::set<int>{1, 2, 3}));
}

TEST(DemoGame, ValuesArePlausibleAndItemCodesValid) {
    const PartyModel party = demoParty();
    // These flags gather over the whole party: one character or item that shows the property is
    // enough.
    bool negativeHitPoints = false, skills = false, resistances = false;
    bool weapon = false, armour = false, accessory = false, misc = false, charges = false;
    int flaggedWeapons = 0;
    for (const CharacterModel& c : party.characters) {
        if (c.name[0] == 0) continue;
        negativeHitPoints |= c.hitPoints < 0;
        skills |= std::any_of(c.skills.begin(), c.skills.end(), [](int s) { return s > 0; });
        resistances |=
            std::any_of(c.resistFirst.begin(), c.resistFirst.end(), [](int r) { return r > 0; });
        EXPECT_TRUE(inRange(party.currentYear - c.birthYear, 18, 254));
        for (const ItemSlot& s : c.weapons) {
            // Kind 0 marks an unused slot, whose other values are not checked.
            if (s.kind == 0) continue;
            weapon = true;
            EXPECT_TRUE(inRange(s.kind, 1, 34));
            EXPECT_TRUE(s.attribute == 0 || inRange(s.attribute, 1, 130));
            // The low six bits hold a number, the top two are flags. 0xC5 gives 5, which is in
            // range, and has both flags set, so it is counted below; 0x45 also gives 5 but has one
            // flag and is not counted.
            EXPECT_TRUE((s.special & 63) == 0 || inRange(s.special & 63, 1, 6));
            if ((s.special & 0xC0) == 0xC0) ++flaggedWeapons;
        }
        for (const ItemSlot& s : c.armour) {
            if (s.kind == 0) continue;
            armour = true;
            EXPECT_TRUE(inRange(s.kind, 1, 13));
            EXPECT_TRUE(s.attribute == 0 || inRange(s.attribute, 1, 130));
        }
        for (const ItemSlot& s : c.accessories) {
            if (s.kind == 0) continue;
            accessory = true;
            EXPECT_TRUE(inRange(s.kind, 1, 10));
            EXPECT_TRUE(s.attribute == 0 || inRange(s.attribute, 1, 130));
        }
        for (const ItemSlot& s : c.miscItems) {
            if (s.kind == 0) continue;
            misc = true;
            EXPECT_TRUE(inRange(s.kind, 1, 11));
            EXPECT_TRUE(s.spell == 0 || inRange(s.spell, 1, 73));
            EXPECT_TRUE(inRange(s.charges, 0, 63));
            charges |= s.charges > 0;
        }
    }
    EXPECT_TRUE(negativeHitPoints && skills && resistances);
    // Makes sure the range checks ran: with each slot unused they would all have been skipped.
    EXPECT_TRUE(weapon && armour && accessory && misc && charges);
    EXPECT_EQ(flaggedWeapons, 1);
    EXPECT_TRUE(std::any_of(party.keys.begin(), party.keys.end(), [](int k) { return k == 1; }));
    EXPECT_TRUE(std::any_of(party.questItems.begin(), party.questItems.end(),
                            [](int q) { return q == 1; }));
    // Goes through the catalogue names instead of the model's members, so each stock is compared
    // as one number.
    for (const char* stock : {"gold", "edelsteine", "essen"}) {
        EXPECT_GT(fieldValue(party, catalogueField(stock), 0), 0) << stock;
    }
}

}  // namespace
}  // namespace q4
