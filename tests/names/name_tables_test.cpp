/*
 * Checks the three spell name tables and the skill name table: padded widths, single-byte umlauts,
 * the place of each text and the choice of a spell table by class code. Names are compared either
 * directly, where they are plain ASCII, or after conversion to UTF-8. The tables are indexed from
 * 0, while failure messages count places from 1. The labels of two catalogue fields are compared
 * with their expected texts in the same pass.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "names/skill_names.h"
#include "names/spell_names.h"
#include "savegame/field_catalogue.h"
#include "screen/cp437.h"
#include "support/name_texts.h"

namespace q4 {
namespace {

// A template because it needs no more of a table than size() and indexing, which spell and skill
// tables both offer. Code page 437 takes one byte per character, so the byte count is the number
// of columns; npos from the search would mean a name of blanks alone.
template <typename Table>
void expectEveryNameHasWidth(const Table& names, int width, const char* table) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(static_cast<int>(names[i].size()), width) << table << " entry " << i + 1;
        EXPECT_NE(names[i].find_first_not_of(' '), std::string::npos) << table << " " << i + 1;
    }
}

TEST(NameTables, EverySpellNameIsNineteenColumnsAndEverySkillNameThirteen) {
    // The tables convert their literals on first use; a character that code
    // page 437 lacks would throw here.
    expectEveryNameHasWidth(spellNames1(), spellNameWidth, "spellNames1");
    expectEveryNameHasWidth(spellNames2(), spellNameWidth, "spellNames2");
    expectEveryNameHasWidth(spellNames3(), spellNameWidth, "spellNames3");
    expectEveryNameHasWidth(skillNames(), skillNameWidth, "skillNames");
}

TEST(NameTables, UmlautsAreSingleCodePage437Bytes) {
    EXPECT_EQ(cp437ToUtf8(spellNames1()[0]), "Säure Spray        ");
    // The umlaut must be one byte at index 1. In UTF-8 it would take two, and a name of the right
    // byte count would come out a column short on screen.
    EXPECT_EQ(spellNames1()[0][1], '\x84');  // ä
    EXPECT_EQ(cp437ToUtf8(spellNames2()[9]), "Ätherisieren       ");
    EXPECT_EQ(cp437ToUtf8(spellNames2()[10]), "Üble Kälte         ");
    EXPECT_EQ(cp437ToUtf8(skillNames()[16]), "Türenfinden  ");
    EXPECT_EQ(cp437ToUtf8(skillNames()[8]), "Händler      ");
}

// The same spell is spelt differently from table to table, so the tables cannot share one text:
// index 14 of the second has "erkennen", index 16 of the third "Erkennen".
TEST(NameTables, CaseDifferencesBetweenTablesAreKept) {
    EXPECT_EQ(spellNames2()[14], "Monster erkennen   ");
    EXPECT_EQ(spellNames3()[16], "Monster Erkennen   ");
    EXPECT_EQ(spellNames1()[34], "Krankheit unterdr. ");
    EXPECT_EQ(spellNames3()[33], "Krankheit Unterdr. ");
    EXPECT_EQ(spellNames1()[37], "Untote abwenden    ");
    EXPECT_EQ(spellNames3()[36], "Untote Abwenden    ");
}

TEST(NameTables, SpotChecksAtTheEndsOfEveryTable) {
    EXPECT_EQ(spellNames1()[38], "Wasser Wandeln     ");
    EXPECT_EQ(spellNames2()[0], "Erwachen           ");
    EXPECT_EQ(spellNames2()[38], "Magierblick        ");
    EXPECT_EQ(spellNames3()[38], "Magierblick        ");
    // Exactly 19 characters, so this name fills its column with no blank behind it.
    EXPECT_EQ(spellNames1()[27], "Schutz v. Elementen");
    EXPECT_EQ(spellNames3()[28], "Schutz v. Elementen");
    EXPECT_EQ(skillNames()[0], "Diebstahl    ");
    EXPECT_EQ(skillNames()[1], "Waffenmeister");
    EXPECT_EQ(skillNames()[17], "Gefahrensinn ");
}

// Every name of every table at its place, as the dialogs show it.
TEST(NameTables, EveryNameStandsAtItsPlace) {
    // Expected texts include the padding, as nothing is trimmed before the comparison.
    const std::pair<const SpellNames*, const test::SpellTexts*> spellTables[] = {
        {&spellNames1(), &test::spellTexts1},
        {&spellNames2(), &test::spellTexts2},
        {&spellNames3(), &test::spellTexts3}};
    for (const auto& [names, expected] : spellTables) {
        for (std::size_t place = 0; place < names->size(); ++place) {
            EXPECT_EQ(cp437ToUtf8((*names)[place]), (*expected)[place]) << "place " << place + 1;
        }
    }
    for (std::size_t skill = 0; skill < skillNames().size(); ++skill) {
        EXPECT_EQ(cp437ToUtf8(skillNames()[skill]), test::skillTexts[skill])
            << "skill " << skill + 1;
    }
    const std::pair<const char*, std::span<const char* const>> labelled[] = {
        {"schluessel", test::keyTexts}, {"gegenstaende", test::questItemTexts}};
    for (const auto& [id, expected] : labelled) {
        const Field& field = catalogueField(id);
        // Ends the test before the loop could index past the field's labels.
        ASSERT_EQ(field.elementLabels.size(), expected.size()) << id;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(field.elementLabels[k], expected[k]) << id << " " << k;
        }
    }
}

TEST(NameTables, ClassCodeChoosesTheSpellTable) {
    // The result is a pointer to a shared table, compared by address. Classes 1 and 3 use the
    // first table, 2 and 4 the second, 8 and 9 the third; the other codes tried, 0 and 255 among
    // them, give null, so a caller has to test for it.
    const std::pair<int, const SpellNames*> cases[] = {
        {1, &spellNames1()}, {3, &spellNames1()}, {2, &spellNames2()}, {4, &spellNames2()},
        {8, &spellNames3()}, {9, &spellNames3()}, {0, nullptr},        {5, nullptr},
        {6, nullptr},        {7, nullptr},        {10, nullptr},       {255, nullptr},
    };
    for (const auto& [classCode, table] : cases) {
        EXPECT_EQ(spellNamesForClass(classCode), table) << "class " << classCode;
    }
}

}  // namespace
}  // namespace q4
