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
    // The named codes are fixed before the copy, since random ones might have no name or already
    // equal the new value. From here on the two models differ only where the test changes them.
    before.character(3).weapons[2].kind = 1;
    before.character(3).skills[8] = 0;
    PartyModel after = before;
    // The modulo keeps the value within a byte: 255 becomes 0, which still differs from the old
    // one.
    after.character(3).attrFirst[0] = (before.character(3).attrFirst[0] + 1) % 256;
    after.character(3).weapons[2].kind = 3;
    after.character(3).skills[8] = 1;
    // The gold is set in both models after the copy, so both numbers in the expected line are
    // known.
    setFieldValue(after, catalogueField("gold"), 0, 0, 250);
    setFieldValue(before, catalogueField("gold"), 0, 0, 100);
    const std::string text = differencesText(fieldChanges(before, after), OtherBytes{});
    // The whole text is compared, so the order counts too: the talent comes before the weapon
    // although it was changed after it. Characters count from 1 in the model and from 0 in the
    // pointers, so character(3) is /personen/2.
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
    // From 0x03 to 0x84 the slayer code goes from 3 to 4 and the top bit, the broken flag, from 0
    // to 1. That makes two changes from one byte, and a part that stays the same is not listed.
    before.character(1).weapons[0].special = 0x03;
    PartyModel after = before;
    after.character(1).weapons[0].special = 0x84;  // another slayer, and broken
    const std::vector<FieldChange> changes = fieldChanges(before, after);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].pointer, "/personen/0/waffen/0/special");
    EXPECT_EQ(changes[0].afterValue, 4);
    EXPECT_EQ(changes[1].pointer, "/personen/0/waffen/0/defekt");
    EXPECT_EQ(changes[1].afterValue, true);
    EXPECT_EQ(differencesJson(changes, OtherBytes{})["felder"][1]["zeiger"],
              "/personen/0/waffen/0/defekt");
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
    // Five places were touched but three runs remain: bytes 0 and 1 join into one, the name byte
    // is left to the field list, and the three appended bytes form a run starting at the old size.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].offset, 0u);
    EXPECT_EQ(runs[0].length, 2u);
    EXPECT_EQ(runs[1].offset, 0x356Du);
    EXPECT_EQ(runs[2].offset, before.size());
    EXPECT_EQ(runs[2].length, 3u);
    // The equal sizes 1 and 1 are made up to keep the line about the file size out of the text. A
    // run of length 1 takes the singular "Byte".
    EXPECT_EQ(differencesText({}, OtherBytes{{runs[1]}, 1, 1}),
              "andere Bytes ab 0x356D (13677), 1 Byte\n");
    const Json json = differencesJson({}, OtherBytes{runs, before.size(), after.size()});
    EXPECT_EQ(json["gleich"], false);
    EXPECT_EQ(json["andere_bytes"][0]["laenge"], 2);
}

// With every byte changed, the other bytes are exactly those no loaded
// element of any slot holds, and identical files have none.
TEST(Differences, OtherBytesAreExactlyTheBytesNoLoadedFieldHolds) {
    const std::vector<std::uint8_t> before = test::randomImage(8);
    std::vector<std::uint8_t> after = before;
    // The exclusive or with 0xFF alters every byte, so a byte can be absent from the runs only
    // because a field holds it.
    for (std::uint8_t& b : after) b ^= 0xFF;
    std::vector<bool> expected(before.size(), true);
    for (const FieldPosition& position : allFieldPositions()) {
        // A field that is not loaded never shows up among the field changes, so its bytes must
        // count as other bytes.
        if (!position.field->loaded) continue;
        for (std::size_t b = 0; b < position.width; ++b) expected[position.offset + b] = false;
    }
    // The runs are spread out into one flag per byte, so the comparison does not depend on where
    // one run ends and the next begins.
    std::vector<bool> found(before.size(), false);
    for (const ByteRun& run : otherByteRuns(before, after)) {
        for (std::size_t b = 0; b < run.length; ++b) found[run.offset + b] = true;
    }
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(otherByteRuns(before, before).empty());
}

// Files read the way pipes and large files come: a few bytes at a time, of
// sizes around the pieces the comparison reads.
ByteSource dribbled(const std::vector<std::uint8_t>& bytes, std::size_t most) {
    // The source keeps its own offset between calls, hence mutable, but holds the vector only by
    // reference, so the vector must outlive it. Once everything is delivered the count is 0, which
    // marks the end.
    return [&bytes, most, offset = std::size_t{0}](std::span<std::uint8_t> buffer) mutable {
        const std::size_t count = std::min({buffer.size(), most, bytes.size() - offset});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
        offset += count;
        return Result<std::size_t>(count);
    };
}

// The plain reference answer: both files whole in memory and one byte at a time, with no pieces
// whose borders could go wrong. The longer file must reach past the last loaded field, because the
// marks in known are set without a bounds check.
std::vector<ByteRun> runsByteByByte(const std::vector<std::uint8_t>& a,
                                    const std::vector<std::uint8_t>& b) {
    std::vector<bool> known(std::max(a.size(), b.size()), false);
    for (const FieldPosition& position : allFieldPositions()) {
        if (!position.field->loaded) continue;
        for (std::size_t i = 0; i < position.width; ++i) known[position.offset + i] = true;
    }
    std::vector<ByteRun> runs;
    for (std::size_t i = 0; i < known.size(); ++i) {
        // A byte that only one file has counts as different. The size checks come first and keep
        // a[i] and b[i] inside their vectors.
        const bool differs = i >= a.size() || i >= b.size() || a[i] != b[i];
        if (!differs || known[i]) continue;
        // A byte joins the last run only if it follows directly: a run at 10 of length 2 takes in
        // byte 12, but byte 13 starts a new one. A known byte in between therefore splits a run.
        if (!runs.empty() && runs.back().offset + runs.back().length == i) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1});
        }
    }
    return runs;
}

TEST(Differences, WholeFilesOfAnySizeAreComparedToTheirLastByte) {
    constexpr std::size_t piece = 64 * 1024;
    struct Case {
        std::size_t beforeSize, afterSize;
        std::vector<std::size_t> changed;  // offsets changed in the after file
        std::size_t most;                  // bytes a read delivers at most
    };
    // Offsets piece - 1 and piece lie on both sides of a border and must still come out as one run
    // of length 2. Reads of at most 4093 or 7 bytes do not divide a piece evenly, so a piece has
    // to be gathered from several reads, the last of them cut short.
    const std::vector<Case> cases = {
        {piece, piece, {piece - 1}, piece},
        {piece, piece, {}, 4093},
        {3 * piece, 3 * piece, {piece - 1, piece, 2 * piece + 17, 3 * piece - 1}, 4093},
        {3 * piece + 5, 3 * piece + 5, {3 * piece + 4}, 7},
        {piece, piece + 1, {}, piece},          // one byte only the after file has
        {2 * piece + 9, piece, {10}, 4093},     // the before file goes on past a full piece
        {piece, 4 * piece + 3, {}, piece / 2},  // the after file goes on for pieces
        {14000, 14000, {0x356D, 0x989}, 100},   // the known name byte is no other byte
    };
    for (const Case& c : cases) {
        // The same seed gives the same bytes for as long as the shorter file lasts, so the two
        // differ only at the listed offsets and in the longer one's tail.
        std::vector<std::uint8_t> before = test::randomImage(9, c.beforeSize);
        std::vector<std::uint8_t> after = test::randomImage(9, c.afterSize);
        for (std::size_t offset : c.changed) after[offset] ^= 0x5A;
        Result<OtherBytes> other =
            compareOtherBytes(dribbled(before, c.most), dribbled(after, c.most));
        ASSERT_TRUE(other.ok());
        const std::vector<ByteRun> expected = runsByteByByte(before, after);
        // Asserted, not just expected, because the loop below indexes both lists by the same i.
        ASSERT_EQ(other.value().runs.size(), expected.size()) << c.beforeSize << " " << c.afterSize;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(other.value().runs[i].offset, expected[i].offset);
            EXPECT_EQ(other.value().runs[i].length, expected[i].length);
        }
        EXPECT_EQ(other.value().beforeSize, c.beforeSize);
        EXPECT_EQ(other.value().afterSize, c.afterSize);
        EXPECT_EQ(other.value().none(), expected.empty() && c.beforeSize == c.afterSize);
    }
}

TEST(Differences, SizesThatDifferAreSaidAndAFailedReadIsNoAnswer) {
    const std::vector<std::uint8_t> before = test::randomImage(10, 14000);
    std::vector<std::uint8_t> after = before;
    // The added bytes are zeros and the before file has nothing to set against them, so they form
    // a single run of 20000000 - 14000 = 19986000 bytes that spans many pieces. The sources also
    // deliver in different steps, 4096 against 65536.
    after.resize(20000000);
    Result<OtherBytes> other = compareOtherBytes(dribbled(before, 4096), dribbled(after, 65536));
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(differencesText({}, other.value()),
              "andere Bytes ab 0x36B0 (14000), 19986000 Bytes\n"
              "Dateigröße: 14000 -> 20000000 Bytes\n");
    const Json json = differencesJson({}, other.value());
    EXPECT_EQ(json["gleich"], false);
    EXPECT_EQ(json["groesse"], Json({{"alt", 14000}, {"neu", 20000000}}));

    // The first read reports a full buffer and the second fails, so the error arrives in the
    // middle of the comparison. The result must then be that error with its reason unchanged, not
    // the differences found so far.
    const ByteSource failing = [calls = 0](std::span<std::uint8_t> buffer) mutable {
        if (calls++ > 0) return Result<std::size_t>(FileError{FileProblem::tooShort, "zu kurz"});
        return Result<std::size_t>(buffer.size());
    };
    Result<OtherBytes> failed = compareOtherBytes(dribbled(after, 65536), failing);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().reason, "zu kurz");
}

}  // namespace
}  // namespace q4::cli
