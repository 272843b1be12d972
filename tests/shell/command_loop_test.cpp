// The command loop driven by keys, the way a user works the menu bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/file_commands.h"
#include "shell_fixture.h"
#include "support/screen_text.h"

namespace q4::testing {
namespace {

TEST_F(ShellTest, MenuChoicesByAltKeyHotLetterAndArrowsRunTheirCommands) {
    // The whole script of keys is queued before commandLoop runs, and the quit at its end lets the
    // loop return.
    startApp();
    ASSERT_TRUE(
        openIntoApp(*app_, writeGame("A.SAV", SavedGameBytes().name(1, "Alrik").name(2, "Bert"))));
    terminal_.alt('p').key(key::down).key(key::enter);  // "Person 1-10", second name
    terminal_.alt('e').type("c");                       // "Charakter Werte" by its letter
    terminal_.key(key::f10).key(key::escape);           // F10 and Esc: nothing
    terminal_.alt('e').key(key::up).key(key::enter);    // wraps to "Gegenstände"
    terminal_.quit();
    commandLoop(*app_, menus_);
    EXPECT_EQ(app_->currentCharacter, 2);
    // Only two commands ran: "Charakter Werte" is entry 1, and moving up from there wraps to entry
    // 16. F10 with Esc added nothing.
    EXPECT_EQ(ran_, (std::vector<int>{1, 16}));
    EXPECT_EQ(editedCharacter_, 2);
}

TEST_F(ShellTest, EveryEditEntryChosenByItsHotLetterRunsTheCommandOfItsOwnLine) {
    struct Case {
        const char* letter;  // UTF-8
        int entry;           // separator lines counted
    };
    // Entry 11 is missing because that line is a separator. It still takes a number, so the
    // entries after it start at 12.
    const Case cases[] = {{"c", 1},  {"e", 2},  {"t", 3},  {"s", 4},  {"w", 5},
                          {"r", 6},  {"a", 7},  {"v", 8},  {"l", 9},  {"f", 10},
                          {"g", 12}, {"d", 13}, {"n", 14}, {"h", 15}, {"ä", 16}};
    startApp();
    // Class code 1 can cast spells; with another kind of class, entry 4 would be refused and the
    // list would come up one short.
    ASSERT_TRUE(
        openIntoApp(*app_, writeGame("A.SAV", SavedGameBytes().name(1, "Alrik").classCode(1, 1))));
    terminal_.alt('p').key(key::enter);
    std::vector<int> expected;
    for (const Case& c : cases) {
        // The letter goes in as UTF-8 because ä takes two bytes there but must arrive as one key.
        terminal_.alt('e').typeUtf8(c.letter);
        expected.push_back(c.entry);
    }
    terminal_.quit();
    commandLoop(*app_, menus_);
    EXPECT_EQ(ran_, expected);
}

// Row 25 of each presented screen, a row shown again after another left out.
std::vector<std::string> statusRows(const ScriptedTerminal& terminal) {
    std::vector<std::string> rows;
    for (const Screen& screen : terminal.screens()) {
        std::string row = test::textOf(screen, 25, 1, Screen::cols);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        // Folding equal neighbours leaves only the changes, so the tests do not depend on how
        // often the loop presents the same screen.
        if (rows.empty() || rows.back() != row) rows.push_back(row);
    }
    return rows;
}

TEST_F(ShellTest, ARefusedEntryKeepsItsGuardAndTheStatusLineSaysWhatIsMissingUntilTheNextKey) {
    const std::string noGame = " Zuerst einen Spielstand öffnen: Datei / Öffnen";
    const std::string idle = " Keine Datei geöffnet - F10 oder Alt+Buchstabe öffnet das Menü";
    startApp();
    // The five pauses of this script match the five rows expected below: idle at the start, the
    // notice after each refusal, and idle again after the key that follows each one.
    terminal_.pause().alt('e').key(key::enter).pause();  // "Charakter Werte"
    terminal_.alt('d').pause().type("s").pause();        // "Speichern"
    terminal_.alt('d').key(key::escape).pause().quit();
    commandLoop(*app_, menus_);
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(terminal_.bells(), 2);
    // The notice again after the second refusal, and the usual line from the next key on.
    EXPECT_EQ(statusRows(terminal_), (std::vector<std::string>{idle, noGame, idle, noGame, idle}));
}

TEST_F(ShellTest, ARefusedEntryChosenWithTheMouseKeepsItsNoticePastTheButtonsRelease) {
    const std::string noGame = " Zuerst einen Spielstand öffnen: Datei / Öffnen";
    const std::string idle = " Keine Datei geöffnet - F10 oder Alt+Buchstabe öffnet das Menü";
    startApp();
    terminal_.pause().click(1, 60).pause();  // "Editieren"
    // The button's release arrives as an event of its own after the refusal. If it counted as the
    // next key, the notice would be gone before the pause.
    terminal_.click(3, 62).pause();          // "Charakter Werte": press, then release
    terminal_.key(key::escape).pause().quit();
    commandLoop(*app_, menus_);
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(terminal_.bells(), 1);
    // Four pauses give three rows, because opening the menu leaves the idle line as it was.
    EXPECT_EQ(statusRows(terminal_), (std::vector<std::string>{idle, noGame, idle}));
}

TEST_F(ShellTest, WithAGameOpenARefusedEntryNamesTheMissingCharacterOrSpells) {
    startApp();
    // Class code 5 has no spells, so the script meets two different refusals: first no person is
    // chosen, then the chosen one cannot cast.
    ASSERT_TRUE(
        openIntoApp(*app_, writeGame("A.SAV", SavedGameBytes().name(1, "Alrik").classCode(1, 5))));
    terminal_.pause().alt('e').key(key::enter).pause();  // "Charakter Werte", nobody chosen
    terminal_.alt('p').key(key::enter).pause();          // Alrik, who casts no spells
    terminal_.alt('e').type("s").pause().quit();         // "Sprüche"
    commandLoop(*app_, menus_);
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(terminal_.bells(), 2);
    const std::vector<std::string> rows = statusRows(terminal_);
    // Looks for a whole row, leading space included, anywhere in the sequence; the order of the
    // notices is not checked.
    const auto shown = [&rows](const std::string& text) {
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    };
    EXPECT_TRUE(shown(" Zuerst eine Person wählen: Menü \"Person 1-10\" oder \"Person 11-20\""));
    EXPECT_TRUE(shown(" Diese Person zaubert nicht: ihre Klasse hat keine Sprüche"));
}

TEST_F(ShellTest, BeforeAGameIsOpenTheRosterMenusHoldOnlyASeparatorThatCannotBeChosen) {
    startApp();
    // Enter falls on the separator and chooses nobody, so Esc is needed to close the menu. The "c"
    // in the second menu is then refused as well.
    terminal_.alt('p').key(key::enter).key(key::escape).alt('e').type("c").quit();
    commandLoop(*app_, menus_);
    EXPECT_EQ(app_->currentCharacter, 0);
    EXPECT_TRUE(ran_.empty());
}

TEST_F(ShellTest, QuitFromTheFileMenuEndsTheLoopWithTheStatusLineDrawn) {
    startApp();
    // No quit is queued: "b" for "Beenden" has to end the loop by itself.
    terminal_.pause().alt('d').type("b");
    commandLoop(*app_, menus_);
    // Nothing left in the script shows that the loop took both keys before it returned.
    EXPECT_EQ(terminal_.remaining(), 0u);
    EXPECT_EQ(terminal_.attr(25, 1), 0x30);
    EXPECT_NE(terminal_.rowUtf8(25).find("Keine Datei"), std::string::npos);
}

}  // namespace
}  // namespace q4::testing
