/*
 * Checks the padded code page 437 name tables of item codes and the item names joined from them.
 * An array of table shapes drives the checks on counts, widths and choice codes, while fixed
 * samples and the full lists from the support header pin the texts. Tables are passed as functions
 * returning a reference, so each check calls the function and the tests can compare table identity
 * by address. The later tests fill item slots and compare the composed names, blanks included,
 * because a name's columns depend on its full padded width.
 */
#include "names/item_names.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "savegame/field_catalogue.h"
#include "screen/cp437.h"
#include "support/item_name_texts.h"

namespace q4 {
namespace {

// Drops only the padding at the end; blanks inside a name stay. For a text of blanks alone
// find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is erased and the
// result is empty.
std::string trimmedUtf8(const std::string& cp437) {
    std::string text = cp437ToUtf8(cp437);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// entryCount includes the blank entry 0 and the blank none entry at the end, so a table names
// entryCount - 2 codes: 132 attribute entries hold names for codes 1 to 130.
struct TableShape {
    const char* name;
    const NameTable& (*table)();
    int entryCount;
    int width;
};

// The widths also fix the lengths of composed names, so a change here must agree with the totals
// expected in the ItemName tests.
const TableShape tableShapes[] = {
    {"attributeNames", attributeNames, 132, 16},
    {"weaponKindNames", weaponKindNames, 36, 13},
    {"slayerNames", slayerNames, 8, 14},
    {"armourKindNames", armourKindNames, 15, 16},
    {"accessoryKindNames", accessoryKindNames, 12, 9},
    {"miscKindNames", miscKindNames, 13, 13},
    {"spellEffectNames", spellEffectNames, 75, 17},
};

TEST(ItemNameTables, HaveTheirEntryCountsWidthsAndBlankFirstAndNoneEntries) {
    for (const TableShape& shape : tableShapes) {
        SCOPED_TRACE(shape.name);
        const NameTable& table = shape.table();
        EXPECT_EQ(table.entryCount(), shape.entryCount);
        // The none entry is the last index: 36 weapon kinds run from 0 to 35, and 35 is the none
        // entry.
        EXPECT_EQ(table.noneEntry(), shape.entryCount - 1);
        EXPECT_EQ(table.width(), shape.width);
        const std::string blank(static_cast<std::size_t>(shape.width), ' ');
        EXPECT_EQ(table.entry(0), blank);
        EXPECT_EQ(table.entry(table.noneEntry()), blank);
        for (int code = 1; code < table.noneEntry(); ++code) {
            SCOPED_TRACE(code);
            EXPECT_EQ(table.entry(code).size(), blank.size());
            EXPECT_NE(table.entry(code)[0], ' ');  // every named code has a text
        }
        // A list offers entries 1 up to and including the blank none entry.
        EXPECT_EQ(static_cast<int>(table.choices().size()), table.noneEntry());
        // Entry 0 is left out of the choices, so choice k at a zero-based position stands for code
        // k + 1.
        EXPECT_EQ(table.choices().front(), table.entry(1));
        EXPECT_EQ(table.choices().back(), blank);
    }
}

// A code paired with its readable text; the text is UTF-8 without padding, so the stored entry has
// to be converted and trimmed before the comparison.
struct NamedEntry {
    const NameTable& (*table)();
    int code;
    const char* textUtf8;
};

TEST(ItemNameTables, HoldTheGivenTextsAtTheirCodes) {
    const NamedEntry entries[] = {
        {attributeNames, 1, "Brennend."},       {attributeNames, 21, "Ätzend."},
        {attributeNames, 36, "Ectoplasm."},     {attributeNames, 37, "Holz"},
        {attributeNames, 58, "Obsidian"},       {attributeNames, 92, "Geschwindigkeits"},
        {attributeNames, 130, "Piraten"},       {weaponKindNames, 1, "Lang Schwert"},
        {weaponKindNames, 16, "Tot Schläger"},  {weaponKindNames, 28, "Großaxt"},
        {weaponKindNames, 34, "Vaar Töter"},    {slayerNames, 1, "Drachentöter"},
        {slayerNames, 6, "Bestientöter"},       {armourKindNames, 2, "Schuppen Rüstung"},
        {armourKindNames, 13, "Handschuhe"},    {accessoryKindNames, 2, "Gürtel"},
        {accessoryKindNames, 10, "Amulett"},    {miscKindNames, 7, "Münze"},
        {miscKindNames, 11, "Schrift Rolle"},   {spellEffectNames, 17, "Bestien Kontrolle"},
        {spellEffectNames, 58, "Ätherisieren"}, {spellEffectNames, 73, "Götter!"},
    };
    for (const NamedEntry& e : entries) {
        SCOPED_TRACE(e.textUtf8);
        // Trimming hides a wrong padding here, which is why one entry is compared below byte for
        // byte.
        EXPECT_EQ(trimmedUtf8(e.table().entry(e.code)), e.textUtf8);
    }
    // Texts are stored padded to the table width, in code page 437.
    EXPECT_EQ(weaponKindNames().entry(6),
              "S\x84"
              "bel        ");
}

TEST(ItemNameTables, HoldEveryTextAtItsCode) {
    const std::pair<const NameTable& (*)(), std::span<const char* const>> tables[] = {
        {attributeNames, test::named_attributeNames},
        {weaponKindNames, test::named_weaponKindNames},
        {slayerNames, test::named_slayerNames},
        {armourKindNames, test::named_armourKindNames},
        {accessoryKindNames, test::named_accessoryKindNames},
        {miscKindNames, test::named_miscKindNames},
        {spellEffectNames, test::named_spellEffectNames},
    };
    for (const auto& [table, expected] : tables) {
        // An assertion rather than an expectation: the loop uses the expected list's size to index
        // the table, so differing sizes must end the test first. The 1 added is for the blank
        // entry 0, which the list leaves out.
        ASSERT_EQ(table().noneEntry(), static_cast<int>(expected.size()) + 1);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            // The expected lists start with the text of code 1, so position 0 belongs to code 1.
            const int code = static_cast<int>(k) + 1;
            EXPECT_EQ(trimmedUtf8(table().entry(code)), expected[k]) << "code " << code;
        }
    }
}

// The catalogue names, for each item byte, the table the editors show it by.
TEST(ItemNameTables, AreTheTablesTheCatalogueNamesForEveryItemByte) {
    // The ids stand in the order in which itemNameParts returns the parts of a name; the two are
    // paired by position.
    const std::pair<ItemCategory, std::vector<const char*>> categories[] = {
        {ItemCategory::weapon, {"waffen.attribut", "waffen.art", "waffen.special"}},
        {ItemCategory::armour, {"ruestungen.attribut", "ruestungen.art"}},
        {ItemCategory::accessory, {"accessoires.attribut", "accessoires.art"}},
        {ItemCategory::misc, {"verschiedenes.gegenstand", "verschiedenes.zauber"}},
    };
    for (const auto& [category, ids] : categories) {
        const std::span<const ItemNamePart> parts = itemNameParts(category);
        // Stops before ids[k] could be read past its end if a category had more parts than ids.
        ASSERT_EQ(parts.size(), ids.size());
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // Compares addresses, so the catalogue must lead to the very same table object as the
            // name part, not merely to one with equal texts.
            EXPECT_EQ(itemNameTable(catalogueField(ids[k]).names), &parts[k].table()) << ids[k];
        }
    }
    // Fields whose numbers are not shown by an item name table give a null pointer.
    EXPECT_EQ(itemNameTable(catalogueField("verschiedenes.anwendungen").names), nullptr);
    EXPECT_EQ(itemNameTable(catalogueField("talente").names), nullptr);
}

// Equal texts must not be merged: codes 6 and 26 both read "Glühend.", yet a slot holding 26 has
// to keep 26 after a pass through the choice list. Looking a code up by its text would return the
// first match instead.
TEST(ItemNameTables, KeepEqualTextsAsDifferentCodes) {
    EXPECT_EQ(trimmedUtf8(attributeNames().entry(6)), "Glühend.");
    EXPECT_EQ(attributeNames().entry(6), attributeNames().entry(26));
    EXPECT_EQ(trimmedUtf8(attributeNames().entry(30)), "Kraft");
    EXPECT_EQ(attributeNames().entry(30), attributeNames().entry(59));
    EXPECT_EQ(trimmedUtf8(miscKindNames().entry(1)), "Stab");
    EXPECT_EQ(miscKindNames().entry(1), miscKindNames().entry(8));
    // These two differ only in the case of one letter and are kept as they are.
    EXPECT_EQ(trimmedUtf8(spellEffectNames().entry(23)), "Monster erkennen");
    EXPECT_EQ(trimmedUtf8(spellEffectNames().entry(34)), "Monster Erkennen");
    // A code always maps back to itself, so equal texts stay different choices.
    for (int code : {6, 26, 30, 59}) {
        EXPECT_EQ(fromChoice(attributeNames(), toChoice(attributeNames(), code)), code);
    }
}

// Zero and the none entry's index trade places on the way to the list and back. With 36 weapon
// kinds, stored 0 becomes choice 35 and choice 35 becomes stored 0.
TEST(ItemChoices, MapZeroToTheNoneEntryAndBack) {
    for (const TableShape& shape : tableShapes) {
        SCOPED_TRACE(shape.name);
        const NameTable& table = shape.table();
        const int none = table.noneEntry();
        EXPECT_EQ(toChoice(table, 0), none);
        EXPECT_EQ(fromChoice(table, none), 0);
        EXPECT_EQ(toChoice(table, 1), 1);
        EXPECT_EQ(fromChoice(table, 1), 1);
        // A stored code equal to the none entry's index is shown blank and stored as 0.
        EXPECT_EQ(fromChoice(table, toChoice(table, none)), 0);
        // Codes above the none entry pass through unchanged.
        EXPECT_EQ(toChoice(table, none + 1), none + 1);
        // Such a code has no entry in the list, but it must survive the round trip so that showing
        // an item does not alter it.
        EXPECT_EQ(fromChoice(table, none + 1), none + 1);
    }
}

TEST(ItemName, OfAnAllZeroSlotIsBlanksOfTheCategoryLength) {
    // The lengths are sums of table widths: weapon 16 + 13 + 14 = 43, armour 16 + 16 = 32,
    // accessory 16 + 9 = 25, misc 13 + 17 = 30.
    const ItemSlot empty{};
    EXPECT_EQ(itemName(ItemCategory::weapon, empty), std::string(43, ' '));
    EXPECT_EQ(itemName(ItemCategory::armour, empty), std::string(32, ' '));
    EXPECT_EQ(itemName(ItemCategory::accessory, empty), std::string(25, ' '));
    EXPECT_EQ(itemName(ItemCategory::misc, empty), std::string(30, ' '));
    EXPECT_EQ(itemNameLength(ItemCategory::weapon), 43);
    EXPECT_EQ(itemNameLength(ItemCategory::armour), 32);
    EXPECT_EQ(itemNameLength(ItemCategory::accessory), 25);
    EXPECT_EQ(itemNameLength(ItemCategory::misc), 30);
}

TEST(ItemName, OfAWeaponUsesOnlyTheSlayerBitsOfSpecial) {
    ItemSlot weapon;
    weapon.attribute = 43;  // Stahl
    weapon.kind = 25;       // Hammer
    weapon.special = 195;   // flags 0x80 and 0x40, slayer code 3
    EXPECT_EQ(cp437ToUtf8(itemName(ItemCategory::weapon, weapon)),
              "Stahl           Hammer       Golemquetscher");
    // The same slayer code without the two flags; 195 is 128 + 64 + 3, so both values must give
    // one name.
    weapon.special = 3;
    EXPECT_EQ(cp437ToUtf8(itemName(ItemCategory::weapon, weapon)),
              "Stahl           Hammer       Golemquetscher");
}

TEST(ItemName, ComposesEachCategoryFromItsTables) {
    // One slot serves three categories, since the category alone decides which table reads a byte:
    // kind 9 is "Helm" as armour, "Kette" as an accessory and "Flöte" as a misc item.
    ItemSlot slot;
    slot.attribute = 42;  // Silber
    slot.kind = 9;
    slot.spell = 35;
    EXPECT_EQ(cp437ToUtf8(itemName(ItemCategory::armour, slot)),
              "Silber          Helm            ");
    EXPECT_EQ(cp437ToUtf8(itemName(ItemCategory::accessory, slot)), "Silber          Kette    ");
    // Misc items: kind from byte 0 and spell; the attribute and charges take no part.
    slot.charges = 12;
    EXPECT_EQ(cp437ToUtf8(itemName(ItemCategory::misc, slot)), "Flöte        Feuerball        ");
}

TEST(ItemName, ShowsCodesWithoutTextAsBlanks) {
    // Codes past a table's end must give blanks of the full column width, or the parts after them
    // would move left. 50 has neither flag bit set, so it reaches the slayer table of 8 entries
    // unchanged.
    ItemSlot weapon;
    weapon.attribute = 200;
    weapon.kind = 35;     // the none entry itself
    weapon.special = 50;  // slayer code 50: beyond the table
    EXPECT_EQ(itemName(ItemCategory::weapon, weapon), std::string(43, ' '));
    ItemSlot misc;
    // The misc kind table ends at index 12, so 13 is the first code beyond it.
    misc.kind = 13;
    misc.spell = 255;
    EXPECT_EQ(itemName(ItemCategory::misc, misc), std::string(30, ' '));
}

}  // namespace
}  // namespace q4
