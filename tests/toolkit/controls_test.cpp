// Working the controls: lists, check lists, text fields, hot keys and the mouse.
#include <gtest/gtest.h>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

using test::cp;
using test::Script;
using test::textOf;

// A number field, a list of ten, a check list of three, two buttons; window at (2, 2).
struct Controls : test::ScriptedDialog {
    // Three of the field's four columns are used, so one more character can still be inserted: an
    // 8 before the 1 gives " 815".
    std::string number = " 15";
    // The empty string closes the list, so ten of these eleven entries are items. An empty string
    // further up shortens the list without resizing the vector.
    std::vector<std::string> items{"Eins",   "Zwei", "Drei", "Vier", "Fuenf", "Sechs",
                                   "Sieben", "Acht", "Neun", "Zehn", ""};
    // Counts from 1. The list writes moves back here while the run is still going, so a test can
    // read it after Esc or from an idle callback.
    int selection;
    int marks;
    int row = 2, col = 2;

    // Controls are numbered from 1 in the order they are added, and a run returns such a number,
    // so a control added in the middle would shift the expected results. Places are relative to
    // the window: the list at row 4, column 2 appears at screen row 6, column 4.
    explicit Controls(int initialSelection = 1, int initialMarks = 0, bool moveEndsRun = false)
        : selection(initialSelection), marks(initialMarks) {
        tk.setListHeight(4);
        tk.openDialog(row, col, 16, 50, " Test ", WindowFrame::framed);
        // Has to follow openDialog, since a window opens with this setting off even if it was
        // switched on before.
        tk.setListMoveEndsRun(moveEndsRun);
        tk.addNumberField(1, 2, "^Zahl", 1, 10, 4, number);                // 1
        tk.addListBox(3, 2, "^Liste", 4, 2, 10, items, selection);         // 2
        tk.addCheckList(3, 20, "^Marken", 4, 20, "Rot:Gelb:Blau", marks);  // 3
        tk.addButton(12, 5, "  ^Ok  ");                                    // 4
        tk.addButton(12, 20, cp(" ^Öffnen "));                             // 5
    }
    int run() { return tk.runDialog(); }
};

// The selection is pulled into range before the first key counts: 0 becomes 1, so Down gives 2,
// and 11 becomes 10, where Down stays. With four rows the view around item 10 begins at item 7,
// Sieben, and Up to 9 does not scroll it.
TEST(ListBox, SelectionOutsideTheListIsPulledToTheNearerEnd) {
    struct Case {
        int initial;
        std::vector<KeyCode> keys;
        int expected;
        const char* shownFirst;  // the item in the list's first row
    };
    const Case cases[] = {
        {0, {}, 1, "Eins"},           {-5, {}, 1, "Eins"},         {99, {}, 10, "Sieben"},
        {99, {key::up}, 9, "Sieben"}, {0, {key::down}, 2, "Eins"}, {11, {key::down}, 10, "Sieben"},
    };
    for (const Case& c : cases) {
        Controls d(c.initial);
        d.term.key(key::tab);
        for (KeyCode k : c.keys) d.term.key(k);
        d.term.key(key::enter);
        EXPECT_EQ(d.run(), 2);
        EXPECT_EQ(d.selection, c.expected) << "from " << c.initial;
        const std::string first = c.shownFirst;
        EXPECT_EQ(textOf(d.tk.screen(), 6, 4, 6), first + std::string(6 - first.size(), ' '));
    }
}

// A page is the list's height of four: 1 goes to 5, then 9, then stops at 10 instead of 13. Page
// Up from 10 gives 6, and Up at the first item does not wrap.
TEST(ListBox, MovingKeysScrollAndUpdateTheBoundSelectionAtOnce) {
    struct Case {
        std::vector<KeyCode> keys;
        int selection;
    };
    const Case cases[] = {
        {{key::down, key::down}, 3},
        {{key::pageDown}, 5},
        {{key::pageDown, key::pageDown, key::pageDown}, 10},
        {{key::end, key::pageUp}, 6},
        {{key::end, key::home}, 1},
        {{key::up}, 1},
    };
    for (const Case& c : cases) {
        Controls d;
        d.term.key(key::tab);
        for (KeyCode k : c.keys) d.term.key(k);
        d.term.key(key::escape);
        d.run();
        EXPECT_EQ(d.selection, c.selection);  // even after Esc: updated as it moved
    }
}

// Keys queued without a pause are handled together: two Downs take the selection from 2 to 4, and
// the callback does not see 3. Its first call sees 1, because Tab moves the focus but not the
// selection.
TEST(ListBox, IdleCallbackSeesTheSelectionWhileTheDialogWaits) {
    Controls d;
    std::vector<int> seen;
    d.tk.setIdleCallback([&] { seen.push_back(d.selection); });
    d.term.key(key::tab).pause().key(key::down).pause().keys({key::down, key::down}).pause();
    d.term.key(key::enter);
    d.run();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
    // One screen per pause: nothing in between.
    EXPECT_EQ(d.term.presentCount(), 3u);
}

TEST(ListBox, CallerMayChangeItemsAndSelectionThenRedraw) {
    Controls d(3);
    d.items[0] = "Neu";
    // Vier to Zehn are still in the vector behind this entry, but the list ends at the first empty
    // string.
    d.items[2] = "";  // now two items
    d.selection = 2;
    d.tk.redrawControls();
    const Screen& s = d.tk.screen();
    EXPECT_EQ(textOf(s, 6, 4, 4), "Neu ");
    EXPECT_EQ(s.attr(7, 5), 0x3F);  // Zwei highlighted
    // Drei stood in this row, so the redraw must also blank rows that no longer have an item.
    EXPECT_EQ(textOf(s, 8, 4, 4), "    ");
    EXPECT_EQ(textOf(s, 6, 14, 1), " ");  // no scroll bar for two items
}

// A move that changes the selection returns the list's number with Enter as lastKey, while
// lastPressedKey keeps the real key, or 0 for a click. A move that changes nothing leaves the run
// going, so those two scripts need an Enter of their own.
TEST(ListBox, WithListMoveEndsRunAMoveEndsTheRunAsEnterInTheList) {
    struct Case {
        const char* what;
        Script script;
        int selection;
        KeyCode pressed;
    };
    const Case cases[] = {
        {"Down",
         [](ScriptedTerminal& t) {
             // No Enter follows: if Down did not end the run, the next wait would find the script
             // empty and throw.
             t.keys({key::tab, key::down});
         },
         2, key::down},
        {"End",
         [](ScriptedTerminal& t) {
             t.keys({key::tab, key::end});
         },
         10, key::end},
        {"Up at the top moves nothing",
         [](ScriptedTerminal& t) {
             t.keys({key::tab, key::up, key::enter});
         },
         1, key::enter},
        {"click", [](ScriptedTerminal& t) { t.click(8, 6); }, 3, 0},
        {"click on the chosen item moves nothing",
         [](ScriptedTerminal& t) { t.click(6, 6).key(key::enter); }, 1, key::enter},
    };
    for (const Case& c : cases) {
        Controls d(1, 0, true);
        c.script(d.term);
        EXPECT_EQ(d.run(), 2) << c.what;
        EXPECT_EQ(d.tk.lastKey(), key::enter) << c.what;
        EXPECT_EQ(d.tk.lastPressedKey(), c.pressed) << c.what;
        EXPECT_EQ(d.selection, c.selection) << c.what;
    }
}

// The flag is set before the window opens and does not carry over to it: Down moves to 2 and the
// run goes on until Enter, as lastPressedKey confirms.
TEST(ListBox, ListMoveEndsRunHoldsForOneWindowOnly) {
    ScriptedTerminal term;
    Toolkit tk(term);
    std::vector<std::string> items{"Eins", "Zwei"};
    int selection = 1;
    int row = 2, col = 2;
    tk.setListMoveEndsRun(true);
    tk.openDialog(row, col, 16, 50, "", WindowFrame::framed);
    tk.addListBox(3, 2, "^Liste", 4, 2, 10, items, selection);
    term.keys({key::down, key::enter});
    EXPECT_EQ(tk.runDialog(), 1);
    EXPECT_EQ(tk.lastPressedKey(), key::enter);
    EXPECT_EQ(selection, 2);
}

// One turn down moves the view by three items, so Vier takes the first row while the selection
// stays on Eins, now out of view.
TEST(ListBox, WheelScrollsWithoutChoosing) {
    Controls d;
    d.term.wheel(7, 6, false);
    // Nothing in the script ends this run, so the wait throws once the input is used up. The last
    // presented screen then holds the state to check.
    EXPECT_THROW(d.run(), ScriptExhausted);
    EXPECT_EQ(textOf(d.term.lastScreen(), 6, 4, 4), "Vier");
    EXPECT_EQ(d.selection, 1);
}

// Each toggle flips one bit, Rot being the lowest: Down and Space turn 0b111 into 0b101. Two
// clicks on Gelb cancel out, which leaves the bit set by the click on Rot.
TEST(CheckList, SpaceAndClickToggleTheBoundMask) {
    struct Case {
        int initial;
        Script script;
        int marks;
    };
    const Case cases[] = {
        {0, [](ScriptedTerminal& t) { t.keys({key::space}); }, 0b001},
        {0b111,
         [](ScriptedTerminal& t) {
             t.keys({key::down, key::space});
         },
         0b101},
        {0,
         [](ScriptedTerminal& t) {
             t.keys({key::end, key::space, key::home, key::space});
         },
         0b101},
        {0b100, [](ScriptedTerminal& t) { t.click(8, 24); }, 0b000},  // third item
        {0, [](ScriptedTerminal& t) { t.click(7, 30).click(7, 30).click(6, 22); }, 0b001},
    };
    for (const Case& c : cases) {
        Controls d(1, c.initial);
        d.term.keys({key::tab, key::tab});
        c.script(d.term);
        d.term.key(key::enter);
        EXPECT_EQ(d.run(), 3);
        EXPECT_EQ(d.marks, c.marks);
    }
}

TEST(CheckList, ShowsTheMarksAfterToggling) {
    Controls d(1, 0b010);
    d.term.keys({key::tab, key::tab, key::space});
    EXPECT_THROW(d.run(), ScriptExhausted);
    const Screen& s = d.term.lastScreen();
    EXPECT_EQ(textOf(s, 6, 22, 8), "[X] Rot ");
    EXPECT_EQ(textOf(s, 7, 22, 8), "[X] Gelb");
    EXPECT_EQ(textOf(s, 8, 22, 8), "[ ] Blau");
}

// A button's hot key presses it and ends the run as Enter would, with no Enter in the script. The
// hot key of a field, list or check list just moves the focus, so those scripts go on with a key
// that ends the run.
TEST(HotKeys, WithAndWithoutAltUmlautsIncluded) {
    struct Case {
        const char* what;
        Script script;
        int control;
        KeyCode last;
    };
    const Case cases[] = {
        // In the number field letters are not hot keys; Alt is needed.
        {"Alt+L in a field focuses the list",
         [](ScriptedTerminal& t) { t.alt('l').key(key::enter); }, 2, key::enter},
        {"l in a field does nothing", [](ScriptedTerminal& t) { t.type("l").key(key::enter); }, 1,
         key::enter},
        {"Alt+ö presses Öffnen", [](ScriptedTerminal& t) { t.alt(static_cast<char>(0x94)); }, 5,
         key::enter},
        {"Alt+Ö presses Öffnen", [](ScriptedTerminal& t) { t.alt(static_cast<char>(0x99)); }, 5,
         key::enter},
        {"ö on a button presses Öffnen",
         [](ScriptedTerminal& t) {
             // The first Shift+Tab wraps from the field to Öffnen and the second reaches Ok, so
             // the letter presses a button that does not have the focus.
             t.keys({key::shiftTab, key::shiftTab}).typeUtf8("ö");
         },
         5, key::enter},
        {"Ö on a button presses Öffnen",
         [](ScriptedTerminal& t) {
             t.keys({key::shiftTab, key::shiftTab}).typeUtf8("Ö");
         },
         5, key::enter},
        {"o on a button presses Ok", [](ScriptedTerminal& t) { t.key(key::shiftTab).type("o"); }, 4,
         key::enter},
        {"m on a button focuses the check list",
         [](ScriptedTerminal& t) { t.key(key::shiftTab).type("m").key(key::escape); }, 3,
         key::escape},
        // A list and a check list take letters to look for an entry.
        {"o in the list stays in the list",
         [](ScriptedTerminal& t) { t.key(key::tab).type("o").key(key::enter); }, 2, key::enter},
        {"ö in the check list stays there",
         [](ScriptedTerminal& t) {
             t.keys({key::tab, key::tab}).typeUtf8("ö").key(key::enter);
         },
         3, key::enter},
        {"Alt+O in the list presses Ok", [](ScriptedTerminal& t) { t.key(key::tab).alt('o'); }, 4,
         key::enter},
        {"Alt+Z goes back to the field",
         [](ScriptedTerminal& t) { t.key(key::tab).alt('z').type("7").key(key::enter); }, 1,
         key::enter},
        {"Space presses the focused button",
         [](ScriptedTerminal& t) { t.key(key::shiftTab).key(key::space); }, 5, key::enter},
    };
    for (const Case& c : cases) {
        Controls d;
        c.script(d.term);
        EXPECT_EQ(d.run(), c.control) << c.what;
        EXPECT_EQ(d.tk.lastKey(), c.last) << c.what;
    }
}

// For keyboards without umlauts: Ü answers to u too, since no other control has
// U; the Ok of the dialog above keeps o for itself (see the cases before).
TEST(HotKeys, AnUmlautAlsoAnswersToItsPlainLetterWhereNoOtherControlHasIt) {
    struct Case {
        const char* what;
        Script script;
        int control;
    };
    const Case cases[] = {
        {"Alt+U in the field", [](ScriptedTerminal& t) { t.alt('u'); }, 3},
        {"u on a button", [](ScriptedTerminal& t) { t.key(key::shiftTab).type("u"); }, 3},
        {"U on a button", [](ScriptedTerminal& t) { t.key(key::shiftTab).type("U"); }, 3},
        {"u in the field is typed", [](ScriptedTerminal& t) { t.type("u").key(key::enter); }, 1},
    };
    for (const Case& c : cases) {
        test::ScriptedDialog d;
        std::string text = "abc";
        d.tk.openDialog(2, 2, 8, 40, " Test ", WindowFrame::framed);
        // A text field accepts letters, so a plain u is typed into it and the button can be
        // reached from here with Alt.
        d.tk.addTextField(1, 2, "^Name", 1, 10, 10, text);  // 1
        d.tk.addButton(5, 5, " ^Abbruch ");                 // 2
        d.tk.addButton(5, 20, cp(" ^Übernehmen "));         // 3
        c.script(d.term);
        EXPECT_EQ(d.tk.runDialog(), c.control) << c.what;
        EXPECT_EQ(d.tk.lastKey(), key::enter) << c.what;
    }
}

// lastKey tells how the run ended, which is Enter for a pressed button; lastPressedKey keeps the
// key itself, here ö with its code 0x94.
TEST(HotKeys, LastPressedKeyIsTheKeyThatPressedTheButton) {
    Controls d;
    d.term.key(key::shiftTab).typeUtf8("ö");
    d.run();
    EXPECT_EQ(d.tk.lastKey(), key::enter);
    EXPECT_EQ(d.tk.lastPressedKey(), typedKey(0x94));
}

TEST(HotKeys, DisabledControlDoesNotAnswer) {
    Controls d;
    d.tk.enableControl(5, false);
    d.term.alt(static_cast<char>(0x94)).key(key::enter);
    EXPECT_EQ(d.run(), 1);
}

// The mouse works in screen cells, so each position is the window's origin (2, 2) plus the place
// inside it: the button at row 12, column 20 starts at 14, 22.
TEST(Mouse, ClickPressesButtonChoosesListItemAndFocusesField) {
    {
        Controls d;
        d.term.click(14, 23);  // " Öffnen " at window row 12, column 20
        EXPECT_EQ(d.run(), 5);
        EXPECT_EQ(d.tk.lastKey(), key::enter);
    }
    {
        Controls d;
        d.term.click(8, 6).key(key::escape);  // third row of the list
        EXPECT_EQ(d.run(), 2);
        EXPECT_EQ(d.selection, 3);
    }
    {
        Controls d;
        d.term.doubleClick(9, 6);  // a double click is Enter in the list
        EXPECT_EQ(d.run(), 2);
        EXPECT_EQ(d.tk.lastKey(), key::enter);
        EXPECT_EQ(d.selection, 4);
    }
    {
        Controls d;
        // The Tab takes the focus away first, so it is the click that has to bring it back and
        // select the text.
        d.term.key(key::tab).click(3, 13).type("8").key(key::enter);
        EXPECT_EQ(d.run(), 1);
        EXPECT_EQ(d.number, "8");  // focused by the click, typing replaces
    }
    {
        Controls d;
        // The field starts at column 12, so column 13 puts the caret before the second character
        // and the 8 lands between the blank and the 1.
        d.term.click(3, 13).click(3, 13).type("8").key(key::enter);  // second click: caret
        d.run();
        EXPECT_EQ(d.number, " 815");
    }
    {
        Controls d;
        // The window covers rows 2 to 17 and columns 2 to 51, so both clicks miss it and Enter
        // still finds the focus on the number field.
        d.term.click(20, 70).click(1, 1).key(key::enter);  // outside the window: nothing
        EXPECT_EQ(d.run(), 1);
    }
}

// The cursor behind the last character needs a column of its own, so 24 of the 30 characters show
// in 25 columns: a to f are scrolled out and the cursor stands at 3 + 24 = 27.
TEST(TextField, ScrollsWithinItsShownWidth) {
    test::TextFieldDialog d(40);  // shown in 25 columns
    d.term.type("abcdefghijklmnopqrstuvwxyz0123");
    const Screen& s = d.waiting();
    EXPECT_EQ(d.path, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(textOf(s, 3, 3, 26), "ghijklmnopqrstuvwxyz0123  ");
    EXPECT_EQ(s.attr(3, 27), 0x1E);
    EXPECT_EQ(s.attr(3, 28), 0x70);
    EXPECT_EQ(s.cursor.col, 27);

    // With the caret at the start no column is kept free behind the text, so 25 characters show.
    d.term.key(key::home);
    EXPECT_EQ(textOf(d.waiting(), 3, 3, 25), "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(d.term.lastScreen().cursor.col, 3);
}

TEST(TextField, ShowsItsStartWithoutTheFocus) {
    test::TextFieldDialog d(40);
    d.tk.addButton(4, 2, " ^Ok ");
    d.term.type("abcdefghijklmnopqrstuvwxyz0123").key(key::tab);
    EXPECT_EQ(textOf(d.waiting(), 3, 3, 25), "abcdefghijklmnopqrstuvwxy");
}

// Length counts characters of the screen's code page, where ä and ß take one byte each. The eight
// that fit end with the dot, and S, A and V are dropped. The first one typed replaces the x.
TEST(TextField, TakesEveryShowableCharacterUpToItsMaximumLength) {
    test::TextFieldDialog d(8, "x", 32);
    d.term.typeUtf8("C:\\ä*ß?.SAV").key(0x0001).key(key::enter);  // Ctrl+A is no character
    d.tk.runDialog();
    EXPECT_EQ(d.path, cp("C:\\ä*ß?."));
    EXPECT_EQ(textOf(d.tk.screen(), 3, 11, 1), " ");  // shown in 8 columns
    EXPECT_EQ(d.tk.screen().attr(3, 11), 0x70);
}

TEST(TextField, FieldWidthLimitSetsTheShownWidth) {
    {
        ScriptedTerminal term;
        EXPECT_EQ(Toolkit(term).fieldWidthLimit(), 25);
    }
    test::TextFieldDialog d(65, "", 32);
    EXPECT_EQ(d.tk.screen().attr(3, 34), 0x2F);  // focused, whole text selected
    EXPECT_EQ(d.tk.screen().attr(3, 35), 0x70);
}

// A screen is presented when the run has to wait for input. The Enter of the first run arrives
// before that, so the count stays 0; the 1 comes from the second run, just before its wait throws.
TEST(Presenting, BurstOfKeysIsPresentedOnceWhenTheQueueRunsEmpty) {
    Controls d;
    d.term.type("123").keys({key::tab, key::down, key::down}).key(key::enter);
    d.run();
    EXPECT_EQ(d.term.presentCount(), 0u);  // the dialog ended before input ran out
    d.term.type("4");
    EXPECT_THROW(d.run(), ScriptExhausted);
    EXPECT_EQ(d.term.presentCount(), 1u);
}

TEST(Presenting, ARunOnAButtonHidesTheCursorAnEarlierScreenLeftShown) {
    Controls d;
    d.tk.focusControl(5);
    for (int run = 0; run < 2; ++run) {
        // Each pass leaves a visible cursor behind, which the run has to hide before its first
        // screen. The second pass relies on the focus staying on the button between runs.
        d.tk.screen().cursor = {10, 10, true};
        d.term.pause().key(key::enter);
        d.run();
        EXPECT_FALSE(d.term.lastScreen().cursor.visible) << "run " << run;
    }
}

TEST(Presenting, FocusedFieldShowsTheCursorThoughEveryRunStartsWithItHidden) {
    Controls d;
    EXPECT_THROW(d.run(), ScriptExhausted);
    EXPECT_TRUE(d.term.lastScreen().cursor.visible);
    EXPECT_EQ(d.term.lastScreen().cursor.row, 3);
    EXPECT_EQ(d.term.lastScreen().cursor.col, 15);
}

// The text is already on the first presented screen, so the callback runs before that pause is
// shown. The second pause finds no callback, and calls stays 1.
TEST(Presenting, IdleCallbackMayDrawAndRemoveItself) {
    Controls d;
    int calls = 0;
    d.tk.setIdleCallback([&] {
        ++calls;
        d.tk.drawText(14, 2, "Info");
        // Comes last in the body, so that no captured variable is used after the toolkit may have
        // dropped the closure.
        d.tk.setIdleCallback(nullptr);
    });
    d.term.pause().pause().key(key::enter);
    d.run();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(textOf(d.term.screens().at(0), 16, 4, 4), "Info");
}

}  // namespace
}  // namespace q4
