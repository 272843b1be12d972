// diff: the known fields by name, then the runs of other bytes.
#include "cli/differences.h"

#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "savegame/field_catalogue.h"

namespace q4::cli {
namespace {

TEST(Differences, FieldsByNameWithTheNamesTheScreensShow) {
    const std::vector<std::uint8_t> image = test::randomImage(5);
    PartyModel before = test::modelOf(image);
    before.character(3).weapons[2].kind = 1;
    before.character(3).skills[8] = 0;
    PartyModel after = before;
    after.character(3).attrFirst[0] = (before.character(3).attrFirst[0] + 1) % 256;
    after.character(3).weapons[2].kind = 3;
    after.character(3).skills[8] = 1;
    setFieldValue(after, catalogueField("gold"), 0, 0, 250);
    setFieldValue(before, catalogueField("gold"), 0, 0, 100);
    const std::string text = differencesText(fieldChanges(before, after), {});
    EXPECT_EQ(text,
              "/personen/2/kraft/aktuell: " + std::to_string(before.character(3).attrFirst[0]) +
                  " -> " + std::to_string(after.character(3).attrFirst[0]) +
                  "\n"
                  "/personen/2/talente/werte/8: 0 (nicht Händler) -> 1 (Händler)\n"
                  "/personen/2/waffen/2/art: 1 (Lang Schwert) -> 3 (Breit Schwert)\n"
                  "/partei/gold: 100 -> 250\n");
}

TEST(Differences, TheWeaponSpecialByteIsItsThreeAddresses) {
    PartyModel before = test::modelOf(test::randomImage(5));
    before.character(1).weapons[0].special = 0x03;
    PartyModel after = before;
    after.character(1).weapons[0].special = 0x84;  // another slayer, and broken
    const std::vector<FieldChange> changes = fieldChanges(before, after);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].pointer, "/personen/0/waffen/0/special");
    EXPECT_EQ(changes[0].afterValue, 4);
    EXPECT_EQ(changes[1].pointer, "/personen/0/waffen/0/defekt");
    EXPECT_EQ(changes[1].afterValue, true);
    EXPECT_EQ(differencesJson(changes, {})["felder"][1]["zeiger"], "/personen/0/waffen/0/defekt");
}

TEST(Differences, OtherBytesAsRunsAndWhatOnlyOneFileHas) {
    std::vector<std::uint8_t> before = test::randomImage(6);
    std::vector<std::uint8_t> after = before;
    after[0] ^= 1;       // before the records
    after[1] ^= 1;       // the same run
    after[0x356D] ^= 1;  // between the current year and the food, a byte no field holds
    after[0x989] ^= 1;   // a name byte: a known field, not an other byte
    after.resize(before.size() + 3);
    const std::vector<ByteRun> runs = otherByteRuns(before, after);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].offset, 0u);
    EXPECT_EQ(runs[0].length, 2u);
    EXPECT_EQ(runs[1].offset, 0x356Du);
    EXPECT_EQ(runs[2].offset, before.size());
    EXPECT_EQ(runs[2].length, 3u);
    EXPECT_EQ(differencesText({}, {runs[1]}), "andere Bytes ab 0x356D (13677), 1 Byte\n");
    const Json json = differencesJson({}, runs);
    EXPECT_EQ(json["gleich"], false);
    EXPECT_EQ(json["andere_bytes"][0]["laenge"], 2);
}

// With every byte changed, the other bytes are exactly those no loaded
// element of any slot holds, and identical files have none.
TEST(Differences, OtherBytesAreExactlyTheBytesNoLoadedFieldHolds) {
    const std::vector<std::uint8_t> before = test::randomImage(8);
    std::vector<std::uint8_t> after = before;
    for (std::uint8_t& b : after) b ^= 0xFF;
    std::vector<bool> expected(before.size(), true);
    for (const FieldPosition& position : allFieldPositions()) {
        if (!position.field->loaded) continue;
        for (std::size_t b = 0; b < position.width; ++b) expected[position.offset + b] = false;
    }
    std::vector<bool> found(before.size(), false);
    for (const ByteRun& run : otherByteRuns(before, after)) {
        for (std::size_t b = 0; b < run.length; ++b) found[run.offset + b] = true;
    }
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(otherByteRuns(before, before).empty());
}

}  // namespace
}  // namespace q4::cli
