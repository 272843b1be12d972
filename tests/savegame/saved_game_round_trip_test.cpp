// Loading and saving through the field catalogue: a save writes the written
// fields and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "savegame/field_catalogue.h"
#include "savegame/saved_game.h"
#include "savegame/saved_game_fixtures.h"

namespace q4 {
namespace {

// Skips the flush: these tests are about which bytes a save writes, and
// thousands of saves would otherwise wait for the disk.
class NoFlushCalls : public SystemCalls {
  public:
    // Zero is what fsync returns on success, so the save carries on as if the bytes had been
    // flushed.
    int fsync(int) override { return 0; }
};

// Keeps the opened file and an editable copy of its fields side by side. Editing the model changes
// nothing on disk until both are handed to a save.
struct LoadedGame {
    Result<SavedGame> game;
    PartyModel model;
};

// Opens the file and copies its model out. A failed open is recorded without stopping the test,
// and the model then stays default-constructed, so callers assert game.ok() before they use
// value().
LoadedGame openAndLoad(const std::string& path, SystemCalls& calls = SystemCalls::real()) {
    LoadedGame loaded{openSavedGame(path, calls), {}};
    EXPECT_TRUE(loaded.game.ok()) << (loaded.game.ok() ? "" : loaded.game.error().reason);
    if (loaded.game.ok()) loaded.model = loaded.game.value().party();
    return loaded;
}

// A failed ASSERT here returns from this helper only. The calling test is marked as failed but
// runs on.
void expectSaved(SavedGame& game, const PartyModel& model) {
    Status status = saveSavedGame(game, model);
    ASSERT_TRUE(status.ok()) << status.error().reason;
}

// A value that differs from the old one in every bit of the field's width.
void changeField(PartyModel& model, const FieldPosition& field) {
    setFieldValue(model, field, ~fieldValue(model, field));
}

TEST(SavedGameRoundTrip, LoadThenSaveLeavesARandomFileByteIdentical) {
    test::TempDir dir;
    // Exactly the minimum, a little longer, and well past the party block.
    for (std::size_t size : {std::size_t{13843}, std::size_t{14321}, std::size_t{20000}}) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const std::string path = dir.file("GAME.SAV");
            const std::vector<std::uint8_t> original = test::writeRandomGame(path, seed, size);
            LoadedGame loaded = openAndLoad(path);
            ASSERT_TRUE(loaded.game.ok());
            // The roster is compared with the names in the model and then with the raw bytes, so a
            // wrong place shared by both readers would still show.
            const RosterNames names = loaded.game.value().roster();
            for (int slot = 1; slot <= 20; ++slot) {
                // Slots count from 1 and the roster array from 0: slot 1 is names[0] and slot 20
                // is names[19]. A name starts at the first byte of its record.
                const std::size_t base = layout::recordBase(slot);
                EXPECT_EQ(names[static_cast<std::size_t>(slot - 1)],
                          loaded.model.character(slot).name);
                EXPECT_TRUE(std::equal(names[static_cast<std::size_t>(slot - 1)].begin(),
                                       names[static_cast<std::size_t>(slot - 1)].end(),
                                       original.begin() + static_cast<long>(base)));
            }
            expectSaved(loaded.game.value(), loaded.model);
            EXPECT_EQ(test::readFile(path), original) << "size " << size << " seed " << seed;
        }
    }
}

TEST(SavedGameRoundTrip, ChangingAnyFieldChangesExactlyItsBytesWhenWrittenAndNoneOtherwise) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> original = test::writeRandomGame(path, 11, 14500);
    NoFlushCalls calls;
    LoadedGame loaded = openAndLoad(path, calls);
    ASSERT_TRUE(loaded.game.ok());
    // The untouched model from which each round starts; original is likewise the fixed reference
    // for the bytes.
    const PartyModel base = loaded.model;

    int writtenFields = 0, unwrittenFields = 0;
    std::size_t strayBytes = 0;
    for (const FieldPosition& field : allFieldPositions()) {
        // Every save writes the whole model, so the field changed in the
        // previous round is put back and only this one differs.
        PartyModel changed = base;
        changeField(changed, field);
        // The same SavedGame is saved again in every round without overwrite mode, so it has to
        // accept its own previous save as the known state of the file.
        ASSERT_TRUE(saveSavedGame(loaded.game.value(), changed).ok());
        const std::vector<std::size_t> differing =
            test::differingOffsets(original, test::readFile(path));
        // Stays empty for a field that is only loaded, so the comparison then demands a file
        // identical to the original.
        std::vector<std::size_t> expected;
        if (field.field->written) {
            // Complementing the value changes all bytes of the field, so the whole width is
            // expected: width 2 at offset 100 gives {100, 101}. The vectors are compared in order,
            // lowest offset first.
            for (std::size_t b = 0; b < field.width; ++b) expected.push_back(field.offset + b);
        }
        EXPECT_EQ(differing, expected) << fieldPath(*field.field, field.element) << " element "
                                       << field.element << " of slot " << field.slot;
        for (std::size_t offset : differing) {
            if (offset < field.offset || offset >= field.offset + field.width) ++strayBytes;
        }
        ++(field.field->written ? writtenFields : unwrittenFields);
    }
    // Per record 197 fields, of which the 16 name bytes and the class code
    // are not written; the party block has 39, the current year is not written.
    EXPECT_EQ(writtenFields, 20 * 180 + 38);
    // 20 * 17 + 1 is 341. With the 3638 written fields that makes 3979 rounds, so a field added to
    // or dropped from the catalogue means adapting these sums.
    EXPECT_EQ(unwrittenFields, 20 * 17 + 1);
    EXPECT_EQ(strayBytes, 0u);
    std::cout << "[ summary  ] " << writtenFields + unwrittenFields
              << " fields changed one at a time (" << writtenFields << " written, "
              << unwrittenFields << " loaded only); bytes changed outside the field: " << strayBytes
              << "\n";
}

TEST(SavedGameRoundTrip, SavingTwiceGivesTheFileThatSavingOnceGives) {
    test::TempDir dir;
    const std::string once = dir.file("ONCE.SAV");
    const std::string twice = dir.file("TWICE.SAV");
    test::writeRandomGame(once, 21);
    // The same seed gives both files the same starting bytes, so a later difference can only come
    // from the saves.
    test::writeRandomGame(twice, 21);
    PartyModel edited;
    {
        LoadedGame loaded = openAndLoad(once);
        ASSERT_TRUE(loaded.game.ok());
        // The copy outlives the block and is later saved into the other file.
        edited = loaded.model;
        edited.character(3).attrFirst[7] = 42;
        edited.character(20).birthYear = 1000;
        edited.gold = {1, 2, 3, 4};
        expectSaved(loaded.game.value(), edited);
    }
    LoadedGame loaded = openAndLoad(twice);
    ASSERT_TRUE(loaded.game.ok());
    expectSaved(loaded.game.value(), edited);
    // Nothing has changed since the previous line, so this save must neither be refused nor alter
    // a byte.
    expectSaved(loaded.game.value(), edited);
    EXPECT_EQ(test::readFile(twice), test::readFile(once));
    const std::vector<std::uint8_t> bytes = test::readFile(once);
    // 346 is where the birth year starts within a record. 1000 is 3 * 256 + 232, hence 0x03 after
    // 0xE8.
    const std::size_t birth = layout::recordBase(20) + 346;
    EXPECT_EQ(bytes[birth], 0xE8);  // 1000, low byte first
    EXPECT_EQ(bytes[birth + 1], 0x03);
}

TEST(SavedGameRoundTrip, TheThreeArmourAndPointFieldsAreWrittenWhereTheyAreRead) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    test::writeRandomGame(path, 31);
    LoadedGame loaded = openAndLoad(path);
    ASSERT_TRUE(loaded.game.ok());
    loaded.model.character(2).extraArmourClass = 7;
    loaded.model.character(2).hitPoints = -300;
    loaded.model.character(2).spellPoints = 300;
    expectSaved(loaded.game.value(), loaded.model);
    const std::vector<std::uint8_t> bytes = test::readFile(path);
    const std::size_t base = layout::recordBase(2);
    EXPECT_EQ(bytes[base + 34], 7);
    // The points are signed 16-bit values, low byte first. -300 is stored as 65536 - 300 = 65236 =
    // 0xFED4, and 300 as 0x012C.
    EXPECT_EQ(bytes[base + 342], 0xD4);
    EXPECT_EQ(bytes[base + 343], 0xFE);
    EXPECT_EQ(bytes[base + 344], 0x2C);
    EXPECT_EQ(bytes[base + 345], 0x01);
}

TEST(SavedGameRoundTrip, OpeningAnotherFileGivesItsWholeModelAndAFailedOpenGivesNone) {
    test::TempDir dir;
    const std::string first = dir.file("A.SAV");
    const std::string second = dir.file("B.SAV");
    test::writeRandomGame(first, 41);
    const std::vector<std::uint8_t> secondBytes = test::writeRandomGame(second, 42);
    LoadedGame a = openAndLoad(first);
    LoadedGame b = openAndLoad(second);
    ASSERT_TRUE(a.game.ok() && b.game.ok());
    // Decoded straight from the generated bytes, so the expected model does not depend on opening
    // a file.
    PartyModel fromBytes;
    decodeFields(secondBytes, fromBytes);
    EXPECT_EQ(b.model, fromBytes);
    // Shows that the two seeds really give different models; otherwise a model left over from the
    // first file could pass the check above.
    EXPECT_NE(a.model, b.model);

    // The file shrinks: opening it again is refused.
    ASSERT_EQ(truncate(second.c_str(), 100), 0);
    // 100 bytes is far below the 13843 a saved game needs.
    EXPECT_FALSE(openSavedGame(second).ok());
}

}  // namespace
}  // namespace q4
