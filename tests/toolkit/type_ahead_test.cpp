// Letters in a list or check list look for an entry; they press no button there.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

using namespace std::chrono_literals;
using test::cp;
using test::Script;

// A list box, a check list and the Ok button, whose hot key "o" starts entries too.
struct SearchDialog : test::ScriptedDialog {
    // Entry numbers count from 1, so the four with O are 3, 4, 5 and 8. The seventh starts with a
    // blank and the last is empty, which the search has to get past.
    std::vector<std::string> items{cp("Holz"),     cp("Leder"), cp("Oger"),
                                   cp("Obsidian"), cp("Ozean"), cp("Äther"),
                                   cp(" 7  "),     cp("Ork"),   std::string()};
    // The dialog writes the highlight back here, as it does the marks below, so both have to live
    // as long as the dialog.
    int selection = 1;
    // One bit for each entry, the first in bit 0: "Gold", the fifth, is 0b10000.
    int marks = 0;

    // With `moveEndsRun` true, runDialog() returns as soon as the highlight moves, instead of
    // waiting for a key such as Enter.
    explicit SearchDialog(bool moveEndsRun = false) {
        int row = 2, col = 2;
        tk.openDialog(row, col, 20, 60, " Suche ", WindowFrame::framed);
        tk.setListMoveEndsRun(moveEndsRun);
        tk.addListBox(1, 2, "^Liste", 2, 2, 12, items, selection);                       // 1
        tk.addCheckList(1, 20, "^Marken", 2, 20, cp("Rot:Gelb:Grün:Blau:Gold"), marks);  // 2
        tk.addButton(15, 5, "  ^Ok  ");                                                  // 3
    }
};

TEST(ListSearch, ALetterMovesTheHighlightToTheNextEntryStartingWithIt) {
    struct Case {
        const char* what;
        Script script;
        int selection;
    };
    // Letters typed quickly build a prefix and the search goes on from the highlight: "or" stops
    // at 3 for the "o", then moves to 8. The same letter again steps to the next match, so "ooooo"
    // visits 3, 4, 5, 8 and 3. A pause of 500 ms keeps the prefix, one of 1500 ms drops it. When
    // nothing matches, the highlight stays.
    const Case cases[] = {
        {"o finds Oger, not Ok", [](ScriptedTerminal& t) { t.type("o"); }, 3},
        {"capital O the same", [](ScriptedTerminal& t) { t.type("O"); }, 3},
        {"o again: the one after", [](ScriptedTerminal& t) { t.type("oo"); }, 4},
        {"o again after a pause: the one after too",
         [](ScriptedTerminal& t) { t.type("o").pause(1500ms).type("o"); }, 4},
        {"o five times wraps round to the first of the four",
         [](ScriptedTerminal& t) { t.type("ooooo"); }, 3},
        {"oz typed quickly: the longer prefix", [](ScriptedTerminal& t) { t.type("oz"); }, 5},
        {"obs typed quickly", [](ScriptedTerminal& t) { t.type("obs"); }, 4},
        {"or: from the highlight on", [](ScriptedTerminal& t) { t.type("or"); }, 8},
        {"half a second between the letters still continues",
         [](ScriptedTerminal& t) { t.type("o").pause(500ms).type("z"); }, 5},
        {"z after a pause starts again, finds nothing and stays",
         [](ScriptedTerminal& t) { t.type("o").pause(1500ms).type("z"); }, 3},
        {"a prefix nothing has keeps the highlight", [](ScriptedTerminal& t) { t.type("ox"); }, 3},
        {"umlauts without regard to case", [](ScriptedTerminal& t) { t.typeUtf8("ä"); }, 6},
        {"leading blanks are padding", [](ScriptedTerminal& t) { t.type("7"); }, 7},
        {"a letter no entry starts with", [](ScriptedTerminal& t) { t.type("q"); }, 1},
    };
    for (const Case& c : cases) {
        SearchDialog d;
        c.script(d.term);
        // Ends the run from within the list, so the result is control 1; a pressed Ok would have
        // given 3.
        d.term.key(key::enter);
        EXPECT_EQ(d.tk.runDialog(), 1) << c.what;  // still in the list: Ok was not pressed
        EXPECT_EQ(d.tk.lastPressedKey(), key::enter) << c.what;
        EXPECT_EQ(d.selection, c.selection) << c.what;
    }
}

TEST(ListSearch, AltStillPressesTheButtonAndOnTheButtonThePlainLetterDoes) {
    for (const bool alt : {true, false}) {
        SearchDialog d;
        if (alt) {
            d.term.alt('o');
        } else {
            // Shift+Tab from the first control wraps round to the button, where no search takes
            // the letter.
            d.term.key(key::shiftTab).type("o");
        }
        EXPECT_EQ(d.tk.runDialog(), 3) << (alt ? "Alt+O in the list" : "o on the button");
        EXPECT_EQ(d.tk.lastKey(), key::enter);
        EXPECT_EQ(d.selection, 1);
    }
}

TEST(ListSearch, InACheckListTheLetterMovesTheCursorWithoutMarking) {
    SearchDialog d;
    // g: Gelb, g again: Grün, go quickly: Gold; then Space marks it.
    d.term.key(key::tab).type("g").pause(1500ms).typeUtf8("g").pause(1500ms).type("go");
    // The last "g" already moves from "Grün" to "Gold" and the "o" fits there too, so Space marks
    // entry 5.
    d.term.key(key::space).key(key::enter);
    EXPECT_EQ(d.tk.runDialog(), 2);
    EXPECT_EQ(d.marks, 0b10000);

    SearchDialog umlaut;
    // "G" stops at "Gelb", "GR" moves on to "Grün" and "Ü" matches its small letter: entry 3, bit
    // 2.
    umlaut.term.key(key::tab).typeUtf8("GRÜ").key(key::space).key(key::enter);
    umlaut.tk.runDialog();
    EXPECT_EQ(umlaut.marks, 0b00100);
}

TEST(ListSearch, WhereMovesEndTheRunAFoundEntryEndsItLikeAnyOtherMove) {
    {
        SearchDialog d(true);
        d.term.type("o");
        EXPECT_EQ(d.tk.runDialog(), 1);
        // The run ends as if Enter had been pressed; only lastPressedKey() tells that it was the
        // letter.
        EXPECT_EQ(d.tk.lastKey(), key::enter);
        EXPECT_EQ(d.tk.lastPressedKey(), typedKey('o'));
        EXPECT_EQ(d.selection, 3);
        // The next run goes on with the prefix typed so far.
        d.term.type("z");
        // The prefix outlives the run: "o" and now "z" find "Ozean", while "z" alone would find
        // nothing and stay at 3.
        d.tk.runDialog();
        EXPECT_EQ(d.selection, 5);
    }
    {
        SearchDialog d(true);  // nothing found: nothing moved, the run goes on
        d.term.type("q").key(key::escape);
        EXPECT_EQ(d.tk.runDialog(), 1);
        EXPECT_EQ(d.tk.lastKey(), key::escape);
        EXPECT_EQ(d.selection, 1);
    }
}

}  // namespace
}  // namespace q4
