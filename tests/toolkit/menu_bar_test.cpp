// The menu bar: layout and colours of the program's own menu tree, cell by cell,
// and choosing entries with keys and the mouse.
#include <gtest/gtest.h>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

using test::cp;
using test::textOf;

// Drives the toolkit's menu bar with scripted keys and clicks, and checks what it draws and what
// it returns. The tests take a MenuFixture with four menus, or a smaller toolkit of their own, and
// queue input on the terminal before the bar runs. They then either look at the screen left when
// that input runs out, by way of waitingScreen(), or let the bar finish and compare the choice
// with lastKey(). Menu and entry numbers count from 1, and a separator takes a number too, so
// "^Beenden" after "-" is entry 4. In an unscrolled pull-down entry n stands in row n + 2.
std::vector<MenuEntry> entries(std::initializer_list<const char*> texts) {
    std::vector<MenuEntry> out;
    for (const char* t : texts) {
        // The string_view compares characters; `t == "-"` would compare two pointers.
        if (std::string_view(t) == "-") {
            out.push_back({"", true, false});
        } else {
            // Converted to code page 437, where an umlaut is one byte and so takes one cell.
            out.push_back({cp(t), false, false});
        }
    }
    return out;
}

// The roster menus as before any saved game is open: one separator line, nine
// empty slots.
std::vector<MenuEntry> placeholderRoster() {
    std::vector<MenuEntry> out{{"", true, false}};
    // An entry with empty text gets no row in the pull-down, so a menu of these shows its
    // separator alone.
    for (int i = 0; i < 9; ++i) out.push_back({"", false, true});
    return out;
}

struct MenuFixture {
    // Declared before `tk`, which is built on it; members are constructed in the order of
    // declaration.
    ScriptedTerminal term;
    Toolkit tk{term};

    explicit MenuFixture(std::vector<MenuEntry> roster1 = placeholderRoster(),
                         std::vector<MenuEntry> roster2 = placeholderRoster()) {
        // Gives the cells outside the bar a colour of their own, 0x30, which the tests look for
        // where no pull-down may have drawn.
        tk.clearScreen(0x30);
        tk.setMenuBarSettings(MenuBarSettings{});
        tk.setMenuBarTitle("Quorvandel  IV");
        tk.addMenu("^Datei", entries({"^Öffnen", "^Speichern", "-", "^Beenden"}));
        tk.addMenu("^Person 1-10", std::move(roster1));
        tk.addMenu("Pe^rson 11-20", std::move(roster2));
        tk.addMenu("^Editieren",
                   entries({"^Charakter Werte", "^Elementwiederstände", "^Talente", "^Sprüche",
                            "^Waffen", "^Rüstungen", "^Accessoires", "^Verschiedenes", "A^lter",
                            "Tre^ffer/Magiepunkte", "-", "^Gold", "E^delsteine", "Esse^n",
                            "Sc^hlüssel", "Gegenst^ände"}));
    }

    // Runs the bar until the script is used up; the last screen is the one the
    // user sees while the bar waits.
    const Screen& waitingScreen() {
        // Running out of script is the proof that the bar was still waiting: had a key made it
        // return, nothing would be thrown and the expectation would fail.
        EXPECT_THROW(tk.runMenuBar(), ScriptExhausted);
        return term.lastScreen();
    }
};

// A run of cells that should show `text` in `attr`.
struct Segment {
    int col;
    // Borrowed, not owned. A temporary's c_str() will do, because expectRow() returns before the
    // full expression ends and the temporary goes.
    const char* text;
    std::uint8_t attr;
};

// Checks the text of each segment in one go, then its colour cell by cell, so that a failure names
// the exact column. Columns that no segment covers are not checked.
void expectRow(const Screen& s, int row, std::initializer_list<Segment> segments) {
    for (const Segment& seg : segments) {
        // Needed for its length: "Öffnen" is seven bytes in UTF-8 but six cells on the screen.
        const std::string want = cp(seg.text);
        EXPECT_EQ(textOf(s, row, seg.col, static_cast<int>(want.size())), seg.text)
            << "row " << row << " col " << seg.col;
        for (int i = 0; i < static_cast<int>(want.size()); ++i)
            EXPECT_EQ(s.attr(row, seg.col + i), seg.attr)
                << "row " << row << " col " << seg.col + i << " (" << seg.text << ")";
    }
}

TEST(MenuBar, BarShowsTitleAndMenusInTheirColoursCellByCell) {
    MenuFixture f;
    const Screen& s = f.waitingScreen();
    // The columns add up from the left: the title fills 1 to 14, four blanks follow, and "Datei"
    // starts at 19. Four blanks also part the menus, so the next ones start at 28, 43 and 59. Hot
    // letters have 0x74, the other letters 0x70.
    expectRow(s, 1,
              {{1, "Quorvandel  IV", 0x47},
               {15, "    ", 0x70},
               {19, "D", 0x74},
               {20, "atei    ", 0x70},
               {28, "P", 0x74},
               {29, "erson 1-10    ", 0x70},
               {43, "Pe", 0x70},
               {45, "r", 0x74},
               {46, "son 11-20    ", 0x70},
               {59, "E", 0x74},
               {60, "ditieren", 0x70},
               {68, "             ", 0x70}});
    // Nothing is open while the bar waits; the screen below is untouched.
    expectRow(s, 2, {{1, std::string(80, ' ').c_str(), 0x30}});
    EXPECT_FALSE(s.cursor.visible);
}

TEST(MenuBar, OpenPullDownIsFramedBelowItsTitleWithSelectionAndSeparator) {
    MenuFixture f;
    f.term.key(key::f10);
    const Screen& s = f.waitingScreen();
    // The active title with one column on each side.
    expectRow(s, 1, {{17, " ", 0x70}, {18, " Datei ", 0x0F}, {25, " ", 0x70}});
    // The frame starts one column left of the title at 19. Inside it is eleven wide: the nine
    // letters of "Speichern" and a blank on each side, which puts the right edge at 30.
    expectRow(s, 2, {{18, "┌───────────┐", 0x78}});
    expectRow(s, 3, {{18, "│", 0x78}, {19, " Öffnen    ", 0x0F}, {30, "│", 0x78}});
    expectRow(s, 4,
              {{18, "│", 0x78},
               {19, " ", 0x70},
               {20, "S", 0x74},
               {21, "peichern ", 0x70},
               {30, "│", 0x78}});
    expectRow(s, 5, {{18, "├───────────┤", 0x78}});
    expectRow(s, 6,
              {{18, "│", 0x78},
               {19, " ", 0x70},
               {20, "B", 0x74},
               {21, "eenden   ", 0x70},
               {30, "│", 0x78}});
    expectRow(s, 7, {{18, "└───────────┘", 0x78}});
    // No shadow: the cells right of and below the pull-down keep their colour.
    EXPECT_EQ(s.attr(3, 31), 0x30);
    // Row 8 is the first below the box, whose bottom edge is in row 7.
    EXPECT_EQ(s.attr(8, 20), 0x30);
}

TEST(MenuBar, LongestPullDownStaysWithinColumn80AndRow24) {
    MenuFixture f;
    f.term.alt('e');
    const Screen& s = f.waitingScreen();
    // The widest entries have 19 characters, so the box is 19 + 2 blanks + 2 edges = 23 wide and
    // reaches from column 58 to exactly 80.
    expectRow(s, 2, {{58, "┌─────────────────────┐", 0x78}});
    expectRow(s, 3, {{58, "│", 0x78}, {59, " Charakter Werte     ", 0x0F}, {80, "│", 0x78}});
    expectRow(s, 4, {{59, " ", 0x70}, {60, "E", 0x74}, {61, "lementwiederstände ", 0x70}});
    // The separator is entry 11, hence row 13; the sixteen entries end in row 18 and the frame
    // closes in 19.
    expectRow(s, 13, {{58, "├─────────────────────┤", 0x78}});
    expectRow(s, 17, {{60, "Sc", 0x70}, {62, "h", 0x74}, {63, "lüssel", 0x70}});
    expectRow(s, 19, {{58, "└─────────────────────┘", 0x78}});
}

TEST(MenuBar, EnterHotLetterAndClickChooseTheSameEntry) {
    struct Case {
        const char* how;
        test::Script script;
        int menu;
        int entry;
    };
    const Case cases[] = {
        {"Enter",
         [](ScriptedTerminal& t) {
             // From entry 1 the first Down goes to 2 and the second passes over the separator at 3
             // to reach 4.
             t.alt('d').keys({key::down, key::down, key::enter});
         },
         1, 4},
        {"hot letter", [](ScriptedTerminal& t) { t.alt('d').type("b"); }, 1, 4},
        {"click", [](ScriptedTerminal& t) { t.click(1, 20).click(6, 22); }, 1, 4},
        {"umlaut hot key", [](ScriptedTerminal& t) { t.key(key::f10).typeUtf8("ö"); }, 1, 1},
        {"upper-case umlaut", [](ScriptedTerminal& t) { t.key(key::f10).typeUtf8("Ö"); }, 1, 1},
        {"plain title letter", [](ScriptedTerminal& t) { t.type("e").type("g"); }, 4, 12},
        // No other entry of "Datei" has O, so "Öffnen" answers to it; "Editieren"
        // has "Accessoires", which keeps a, so "Gegenstände" does not get it.
        {"o for Ö", [](ScriptedTerminal& t) { t.key(key::f10).type("o"); }, 1, 1},
        {"O for Ö", [](ScriptedTerminal& t) { t.key(key::f10).type("O"); }, 1, 1},
        {"Alt+O for Ö", [](ScriptedTerminal& t) { t.alt('d').alt('o'); }, 1, 1},
        {"a stays Accessoires", [](ScriptedTerminal& t) { t.alt('e').type("a"); }, 4, 7},
        {"ä is Gegenstände", [](ScriptedTerminal& t) { t.alt('e').typeUtf8("ä"); }, 4, 16},
        {"Up skips the separator",
         [](ScriptedTerminal& t) {
             // End goes to 16; five times Up gives 15, 14, 13, 12 and then 10, as 11 is the
             // separator.
             t.alt('e').keys({key::end, key::up, key::up, key::up, key::up, key::up, key::enter});
         },
         4, 10},
        {"Up wraps",
         [](ScriptedTerminal& t) {
             t.alt('d').keys({key::up, key::enter});
         },
         1, 4},
        {"Left wraps to the last menu",
         [](ScriptedTerminal& t) {
             // Left from menu 1 arrives at menu 4 with its pull-down open, so End goes to the
             // sixteenth entry there.
             t.alt('d').keys({key::left, key::end, key::enter});
         },
         4, 16},
        {"Right moves on",
         [](ScriptedTerminal& t) {
             t.alt('r').keys({key::right, key::down, key::enter});
         },
         4, 2},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so that no open menu, highlight or unread input carries
        // over.
        MenuFixture f;
        c.script(f.term);
        const std::optional<MenuChoice> choice = f.tk.runMenuBar();
        EXPECT_EQ(f.tk.lastKey(), key::enter) << c.how;
        // Stops the test here when nothing was chosen, as the lines below dereference `choice`.
        ASSERT_TRUE(choice) << c.how;
        EXPECT_EQ(choice->menu, c.menu) << c.how;
        EXPECT_EQ(choice->entry, c.entry) << c.how;
    }
}

TEST(MenuBar, EscAndF10LeaveWithoutChoice) {
    for (KeyCode leave : {key::escape, key::f10}) {
        MenuFixture f;
        // F10 opens the first menu from the waiting bar, as other tests show, but with a pull-down
        // open it leaves just as Esc does.
        f.term.alt('d').key(key::down).key(leave);
        EXPECT_FALSE(f.tk.runMenuBar());
        EXPECT_EQ(f.tk.lastKey(), leave);
    }
}

TEST(MenuBar, SeparatorIsNeverChosen) {
    MenuFixture f;
    // The placeholder roster menu holds only a separator line.
    f.term.alt('p')
        .keys({key::down, key::up, key::end, key::home, key::enter})
        .click(3, 30)
        .key(key::escape);
    // Enter and the click in row 3, where the separator stands, both choose nothing, so the bar
    // goes on reading until Esc.
    EXPECT_FALSE(f.tk.runMenuBar());
    EXPECT_EQ(f.tk.lastKey(), key::escape);
}

TEST(MenuBar, SeparatorOnlyMenuShowsOneLineWhateverKeysMove) {
    MenuFixture f;
    f.term.alt('p').keys({key::end, key::down, key::up, key::home});
    const Screen& s = f.waitingScreen();
    expectRow(s, 2, {{27, "┌─────────────┐", 0x78}});
    // The separator is row 3 and the frame closes right after it: the nine empty slots take up no
    // height.
    expectRow(s, 3, {{27, "├─────────────┤", 0x78}});
    expectRow(s, 4, {{27, "└─────────────┘", 0x78}});
}

TEST(MenuBar, LiteralRosterNamesShowZeroAsBlankAndHaveNoHotKey) {
    std::vector<MenuEntry> roster;
    for (int i = 1; i <= 10; ++i) {
        // Sixteen zero bytes make a string of length 16, not an empty one, so the third name keeps
        // its row although it shows nothing.
        std::string name(16, '\0');
        // Six characters replace six, "Held1^" or "Held10", so each name stays 16 long. The caret
        // is there to show that a literal entry displays it instead of taking it as a hot key
        // mark.
        if (i != 3) name.replace(0, 6, "Held" + std::to_string(i) + (i < 10 ? "^" : ""));
        roster.push_back({name, false, true});
    }
    MenuFixture f(roster);
    f.term.alt('p').type("h").keys({key::down, key::down});
    const Screen& s = f.waitingScreen();  // "h" chose nothing: the bar still waits
    expectRow(s, 3, {{28, " Held1^          ", 0x70}});
    expectRow(s, 5, {{27, "│", 0x78}, {28, "                  ", 0x0F}, {46, "│", 0x78}});

    MenuFixture g(roster);
    // The name made of zeros can still be chosen: two steps down from entry 1 is entry 3.
    g.term.alt('p').keys({key::down, key::down, key::enter});
    EXPECT_EQ(g.tk.runMenuBar(), (MenuChoice{2, 3}));
}

TEST(MenuBar, EmptyEntriesAreLeftOutAndSeparatorsCounted) {
    MenuFixture f;
    // Setting the title starts the menus afresh: "^M" is then menu 1, not the fifth after the
    // fixture's four.
    f.tk.setMenuBarTitle("T");
    f.tk.addMenu(
        "^M",
        {{"^Eins", false, false}, {"", false, false}, {"", true, false}, {"^Zwei", false, false}});
    f.term.alt('m').type("z");
    // The empty entry gets no number but the separator does: "Eins" is 1, the separator 2, "Zwei"
    // 3.
    EXPECT_EQ(f.tk.runMenuBar(), (MenuChoice{1, 3}));
}

TEST(MenuBar, PullDownLongerThanTheScreenScrollsWithinRow24) {
    ScriptedTerminal term;
    Toolkit tk(term);
    tk.setMenuBarTitle("T");
    std::vector<MenuEntry> many;
    for (int i = 1; i <= 30; ++i) many.push_back({"Eintrag " + std::to_string(i), false, true});
    tk.addMenu("^Lang", many);
    // End puts entry 30 in the last usable row, 23. Rows 3 to 23 hold 21 entries, so the top one
    // is 30 - 21 + 1 = 10.
    term.alt('l').key(key::end);
    EXPECT_THROW(tk.runMenuBar(), ScriptExhausted);
    const Screen& s = term.lastScreen();
    EXPECT_EQ(textOf(s, 3, 7, 11), "Eintrag 10 ");  // 21 rows: entries 10..30
    EXPECT_EQ(textOf(s, 23, 7, 11), "Eintrag 30 ");
    EXPECT_EQ(s.attr(23, 6), 0x0F);
    EXPECT_EQ(textOf(s, 24, 5, 1), "└");
    // The exception left the pull-down open and scrolled, so a click in its first row needs no key
    // before it and returns entry 10, not 1.
    term.click(3, 8);
    EXPECT_EQ(tk.runMenuBar(), (MenuChoice{1, 10}));
}

TEST(MenuBar, ClosingThePullDownRestoresTheScreenBeneath) {
    MenuFixture f;
    // Row 5, column 20 lies inside the box of "Datei", which covers rows 2 to 7 and columns 18 to
    // 30.
    f.tk.screen().put(5, 20, "unter dem Menü", 0x1E);
    const Screen before = f.tk.screen();
    f.term.alt('d').key(key::right).key(key::escape);
    f.tk.runMenuBar();
    EXPECT_EQ(f.tk.screen(), before);
}

TEST(MenuBar, ClickOutsideClosesAndClickOnTitleOpens) {
    MenuFixture f;
    // The first click is on "Editieren", the second far from the bar and the box. It closes the
    // pull-down without ending the run.
    f.term.click(1, 60).click(12, 5);
    const Screen& s = f.waitingScreen();
    EXPECT_EQ(s.attr(1, 60), 0x70);  // closed again
    EXPECT_EQ(textOf(s, 2, 58, 1), " ");
}

TEST(MenuBar, QuitWhileAPullDownIsOpenLeavesWithEscAndClosesIt) {
    MenuFixture f;
    const Screen before = f.tk.screen();
    // Quitting reports Esc as the last key, so a caller must ask quitRequested() to tell the two
    // apart.
    f.term.alt('d').key(key::down).quit();
    EXPECT_FALSE(f.tk.runMenuBar());
    EXPECT_TRUE(f.tk.quitRequested());
    EXPECT_EQ(f.tk.lastKey(), key::escape);
    EXPECT_TRUE(test::sameCells(f.tk.screen(), before));
}

TEST(MenuBar, TheCursorLeftShownByAnEarlierScreenIsHiddenWhenTheBarWaits) {
    MenuFixture f;
    f.tk.screen().cursor = {10, 10, true};
    EXPECT_FALSE(f.waitingScreen().cursor.visible);
}

}  // namespace
}  // namespace q4
