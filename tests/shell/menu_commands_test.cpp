// What each command does in each state of the shell.
#include <gtest/gtest.h>

#include "shell/file_commands.h"
#include "shell/party_roster.h"
#include "shell_fixture.h"

namespace q4::testing {
namespace {

using Entries = std::vector<int>;
// The numbers are lines of the "Editieren" menu; 11 is absent because that line is a separator.
const Entries partyEditors{12, 13, 14, 15, 16};
const Entries allEditors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16};
// Leaves out entry 4, "Sprüche", which depends on the class of the chosen person.
const Entries allButSpells{1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16};

TEST_F(ShellTest, BeforeAnyGameIsOpenOnlyOpenAndQuitAct) {
    startApp();
    EXPECT_EQ(workingEditEntries(), Entries{});
    // choose takes the menu and the entry, both counted from 1, and returns whether the loop
    // should go on. Only quitting returns false here.
    EXPECT_TRUE(choose(1, 2));  // "Speichern" does nothing
    EXPECT_FALSE(app_->game);
    choose(2, 1);
    EXPECT_EQ(app_->currentCharacter, 0);
    EXPECT_FALSE(choose(1, 4));  // "Beenden" ends the loop
}

TEST_F(ShellTest, AfterOpeningThePartyEditorsWorkButNoCharacterEditor) {
    startApp();
    ASSERT_TRUE(
        openIntoApp(*app_, writeGame("A.SAV", SavedGameBytes().name(1, "Alrik").classCode(1, 1))));
    EXPECT_EQ(app_->currentCharacter, 0);
    EXPECT_EQ(workingEditEntries(), partyEditors);
}

TEST_F(ShellTest, ChoosingACharacterEnablesItsEditorsAndAnEmptySlotDisablesThemAgain) {
    startApp();
    ASSERT_TRUE(
        openIntoApp(*app_, writeGame("A.SAV", SavedGameBytes().name(3, "Boron").classCode(3, 8))));
    choose(2, 3);
    EXPECT_EQ(app_->currentCharacter, 3);
    EXPECT_EQ(workingEditEntries(), allEditors);
    EXPECT_EQ(editedCharacter_, 3);
    // Menu 3 holds persons 11 to 20, so its fourth entry is slot 14. An empty slot clears the
    // selection and does not keep the previous person.
    choose(3, 4);  // slot 14 has no name
    EXPECT_EQ(app_->currentCharacter, 0);
    EXPECT_EQ(workingEditEntries(), partyEditors);
}

TEST_F(ShellTest, ANameWithBytesAfterAZeroCountsAsEmptyOnlyWhenItsFirstByteIsZero) {
    startApp();
    // The lengths are needed because a plain literal would end at its zero byte: 6 is the zero and
    // "Geist", 5 is "Ab", the zero and "cd".
    std::string zeroFirst("\0Geist", 6), zeroInside("Ab\0cd", 5);
    ASSERT_TRUE(openIntoApp(
        *app_, writeGame("A.SAV", SavedGameBytes().name(11, zeroFirst).name(12, zeroInside))));
    choose(3, 1);
    EXPECT_EQ(app_->currentCharacter, 0);
    choose(3, 2);
    EXPECT_EQ(app_->currentCharacter, 12);
}

TEST_F(ShellTest, SpellsOpenOnlyForTheSpellCastingClasses) {
    for (int classCode = 0; classCode <= 9; ++classCode) {
        // Each class starts with a fresh app, so neither selection nor game carries over from the
        // class before.
        startApp();
        ASSERT_TRUE(openIntoApp(
            *app_, writeGame("C.SAV", SavedGameBytes().name(1, "Xena").classCode(1, classCode))));
        choose(2, 1);
        // Classes 0, 5, 6 and 7 are the ones without spells in the range tested.
        bool caster = classCode == 1 || classCode == 2 || classCode == 3 || classCode == 4 ||
                      classCode == 8 || classCode == 9;
        EXPECT_EQ(workingEditEntries(), caster ? allEditors : allButSpells)
            << "class " << classCode;
    }
}

TEST_F(ShellTest, OpeningAnotherGameDiscardsChangesAndClearsTheSelection) {
    startApp();
    ASSERT_TRUE(openIntoApp(*app_, writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"))));
    choose(2, 1);
    app_->party.character(1).attrFirst[0] = 99;
    std::string second = writeGame("B.SAV", SavedGameBytes().name(1, "Zordan"));
    // No key is queued, so the unsaved 99 is dropped without a question.
    ASSERT_TRUE(openIntoApp(*app_, second));
    EXPECT_EQ(app_->currentCharacter, 0);
    EXPECT_EQ(app_->party.character(1).attrFirst[0], 0);
    ASSERT_TRUE(app_->game);
    EXPECT_EQ(app_->game->path(), second);
    EXPECT_EQ(app_->rosterEntry[0].bytes[0], 'Z');
}

TEST_F(ShellTest, ARefusedFileChangesNothingAndSaysWhy) {
    startApp();
    std::string good = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    ASSERT_TRUE(openIntoApp(*app_, good));
    choose(2, 1);
    app_->party.character(1).attrFirst[0] = 42;
    // One byte under the minimum, the longest file that must still be refused.
    std::vector<std::uint8_t> tooShort(layout::minimumFileSize - 1, 0);
    std::string shortPath = (dir_ / "KURZ.SAV").string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is opened below.
    std::ofstream(shortPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(tooShort.data()),
               static_cast<std::streamsize>(tooShort.size()));

    terminal_.pause().key(key::enter);  // the message box shows, then Enter confirms it
    EXPECT_FALSE(openIntoApp(*app_, shortPath));
    EXPECT_TRUE(someScreenShowed("KURZ.SAV")) << "the message names the file";
    EXPECT_TRUE(someScreenShowed("zu kurz")) << "and says why";
    ASSERT_TRUE(app_->game);
    // The old game, the selection and the unsaved edit all survive, so the file must be refused
    // before any of them is replaced.
    EXPECT_EQ(app_->game->path(), good);
    EXPECT_EQ(app_->currentCharacter, 1);
    EXPECT_EQ(app_->party.character(1).attrFirst[0], 42);
}

TEST_F(ShellTest, QuitWritesNothing) {
    startApp();
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    auto before = readFile(path);
    ASSERT_TRUE(openIntoApp(*app_, path));
    app_->party.character(1).attrFirst[0] = 77;
    // Quitting ends the loop without asking about the unsaved edit, as no key is queued to answer.
    EXPECT_FALSE(choose(1, 4));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ShellTest, SaveOfAnUneditedGameLeavesTheFileIdenticalAndEditsReachIt) {
    startApp();
    SavedGameBytes game;
    game.name(1, "Alrik");
    // Spreads values over every seventh byte from 3000 to 12996 that a save has to carry through
    // unchanged. The cast keeps the low eight bits, so i = 259 writes 3.
    for (std::size_t i = 0; i < 10000; i += 7) game.at(i + 3000, static_cast<std::uint8_t>(i));
    std::string path = writeGame("A.SAV", game);
    auto before = readFile(path);
    ASSERT_TRUE(openIntoApp(*app_, path));
    choose(1, 2);
    EXPECT_EQ(readFile(path), before);
    app_->party.character(2).attrFirst[0] = 17;
    choose(1, 2);
    auto after = readFile(path);
    // The expected file is the old one with a single byte changed, so the comparison also shows
    // that the save touched nothing else.
    before[layout::recordBase(2) + layout::record::attributePairs] = 17;
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace q4::testing
