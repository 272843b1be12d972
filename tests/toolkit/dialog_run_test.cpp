// Running a dialog: focus order, the keys that end a run, typing into fields.
#include <gtest/gtest.h>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

using test::textOf;

// Three number fields, a disabled one in the middle, and two buttons.
struct FieldsDialog {
    // Must stay ahead of tk: members are initialised in the order they are declared, and the
    // toolkit is built on this terminal.
    ScriptedTerminal term;
    Toolkit tk{term};
    std::string a = " 15", b = " 2", c = "-3";
    int row = 5, col = 10;

    // Disabling goes by control number, so it follows the add calls. It leaves 1, 3, 4 and 5 for
    // the focus, starting at 1.
    void open() {
        tk.openDialog(row, col, 10, 40, " Werte ", WindowFrame::framed);
        tk.addNumberField(2, 2, "^Erster", 2, 12, 4, a);   // 1
        tk.addNumberField(3, 2, "^Zweiter", 3, 12, 4, b);  // 2
        tk.addNumberField(4, 2, "^Dritter", 4, 12, 4, c);  // 3
        tk.addButton(7, 5, "  ^Ok  ");                     // 4
        tk.addButton(7, 20, " ^Abbruch ");                 // 5
        tk.enableControl(2, false);
    }
};

TEST(DialogRun, EnterEndsTheRunWithTheFocusedControl) {
    FieldsDialog d;
    d.open();
    d.term.key(key::enter);
    EXPECT_EQ(d.tk.runDialog(), 1);
    EXPECT_EQ(d.tk.lastKey(), key::enter);
    EXPECT_EQ(d.tk.lastPressedKey(), key::enter);
}

// Esc returns the focused control too, here 3 because Tab skips the disabled 2. A caller tells it
// from Enter by lastKey, not by the result.
TEST(DialogRun, EscEndsTheRunWithEsc) {
    FieldsDialog d;
    d.open();
    d.term.keys({key::tab, key::escape});
    EXPECT_EQ(d.tk.runDialog(), 3);
    EXPECT_EQ(d.tk.lastKey(), key::escape);
}

// The focus moves in the ring 1, 3, 4, 5, so four steps in either direction lead back to 1.
TEST(DialogRun, TabAndShiftTabSkipDisabledControlsAndWrap) {
    struct Case {
        std::vector<KeyCode> keys;
        int focused;
    };
    const Case cases[] = {
        {{key::tab}, 3},
        {{key::tab, key::tab}, 4},
        {{key::tab, key::tab, key::tab}, 5},
        {{key::tab, key::tab, key::tab, key::tab}, 1},  // wraps
        {{key::shiftTab}, 5},                           // wraps backwards
        {{key::shiftTab, key::shiftTab, key::shiftTab, key::shiftTab}, 1},
        {{key::down}, 3},                       // Down in a field: the next control
        {{key::up}, 5},                         // Up in a field: the previous control
        {{key::tab, key::tab, key::right}, 5},  // Right on a button: the next one
    };
    for (const Case& c : cases) {
        FieldsDialog d;
        d.open();
        for (KeyCode k : c.keys) d.term.key(k);
        d.term.key(key::enter);
        EXPECT_EQ(d.tk.runDialog(), c.focused) << "after " << c.keys.size() << " keys";
    }
}

// Whether the wanted control is enabled is settled when the run begins, not when focusControl is
// called. If it is still disabled then, the focus goes on to the next enabled one, here from 2 to
// 3.
TEST(DialogRun, FocusControlHoldsEvenIfTheControlIsEnabledOnlyAfterwards) {
    FieldsDialog d;
    d.open();
    d.tk.focusControl(2);  // disabled now
    d.tk.enableControl(2, true);
    d.term.key(key::enter);
    EXPECT_EQ(d.tk.runDialog(), 2);

    FieldsDialog e;
    e.open();
    e.tk.focusControl(2);  // and still disabled when the run begins
    e.term.key(key::enter);
    EXPECT_EQ(e.tk.runDialog(), 3);
}

TEST(DialogRun, FirstTypedCharacterReplacesTheWholeText) {
    FieldsDialog d;
    d.open();
    d.term.type("7").key(key::enter);
    d.tk.runDialog();
    EXPECT_EQ(d.a, "7");
}

// Refused characters are skipped one by one, so 1x2 leaves 12. The old text goes when the first
// character is accepted, which is why ab leaves " 15" untouched.
TEST(DialogRun, NumberFieldTakesNumberCharactersUpToItsWidth) {
    struct Case {
        std::string typed;
        std::string text;
    };
    const Case cases[] = {
        {"300", "300"}, {"12345", "1234"},                                 // width 4
        {"-7", "-7"},   {"+1.5", "+1.5"},  {" 12", " 12"}, {"1x2", "12"},  // a letter is refused
        {"ab", " 15"},  // nothing accepted: the text stays
    };
    for (const Case& c : cases) {
        FieldsDialog d;
        d.open();
        d.term.type(c.typed).key(key::enter);
        d.tk.runDialog();
        EXPECT_EQ(d.a, c.text) << "typed " << c.typed;
    }
}

// In the last case End puts the caret behind the 5 and two Lefts bring it behind the blank.
// Backspace removes the blank, and the 4 goes in at the front: 415.
TEST(DialogRun, MovingKeysDropTheSelectionSoTypingInserts) {
    struct Case {
        std::vector<KeyCode> keys;
        std::string text;
    };
    const Case cases[] = {
        {{key::end, '9'}, " 159"},
        {{key::home, '9'}, "9 15"},
        {{key::left, '9'}, " 195"},
        {{key::right, '9'}, " 159"},
        {{key::end, key::backspace}, " 1"},
        {{key::home, key::del}, "15"},
        {{key::backspace}, ""},  // the whole text was selected
        {{key::end, key::left, key::left, key::backspace, '4'}, "415"},
    };
    for (const Case& c : cases) {
        FieldsDialog d;
        d.open();
        // The table mixes key constants with plain characters such as '9'; values below 0x100 are
        // turned into typed keys here, the others pass unchanged.
        for (KeyCode k : c.keys) d.term.key(k < 0x100 ? typedKey(static_cast<std::uint8_t>(k)) : k);
        d.term.key(key::enter);
        d.tk.runDialog();
        EXPECT_EQ(d.a, c.text);
    }
}

// The run picks up the caller's new text and selects all of it again, so the 9 replaces " 255"
// instead of being added to it.
TEST(DialogRun, EachRunMakesTheFocusedFieldReadyToBeReplacedAgain) {
    FieldsDialog d;
    d.open();
    d.term.type("1").key(key::enter);
    d.tk.runDialog();
    d.a = " 255";  // the caller normalised the text between runs
    d.term.type("9").key(key::enter);
    d.tk.runDialog();
    EXPECT_EQ(d.a, "9");
}

// Row and column 0 ask for centring. The division drops the remainder: 25 - 18 = 7, half of it 3,
// plus 1 gives row 4.
TEST(DialogRun, CentresAndReturnsThePosition) {
    ScriptedTerminal term;
    Toolkit tk(term);
    const WindowPosition at = tk.openDialog(0, 0, 18, 54, " Datei ", WindowFrame::framed);
    EXPECT_EQ(at.row, 4);   // (25 - 18) / 2 + 1
    EXPECT_EQ(at.col, 14);  // (80 - 54) / 2 + 1
}

// The request to quit stays set, so later runs, the menu bar and message boxes return without
// reading input. The message box gives 0, which is no button's number as they count from 1.
TEST(DialogRun, QuitEndsEveryRunAtOnceWithEsc) {
    FieldsDialog d;
    d.open();
    d.term.type("12").quit();
    d.tk.runDialog();
    EXPECT_EQ(d.tk.lastKey(), key::escape);
    EXPECT_TRUE(d.tk.quitRequested());
    // No more waiting: the script is empty, a wait would throw.
    d.tk.runDialog();
    EXPECT_EQ(d.tk.lastKey(), key::escape);
    EXPECT_FALSE(d.tk.runMenuBar());
    EXPECT_EQ(d.tk.lastKey(), key::escape);
    EXPECT_EQ(d.tk.messageBox("Fehler", {"Text"}, {" ^Ok "}), 0);
}

}  // namespace
}  // namespace q4
