// What a number field tells the user: its range on the status line while it has
// the focus, the bell for a key it refuses; and where pasted text goes.
#include <gtest/gtest.h>

#include <functional>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

using test::cp;
using test::Script;
using test::textOf;

// The status line showing `utf8` after one blank, padded to the screen's width.
std::string padded(std::string_view utf8) {
    std::string line(1, ' ');
    line.append(utf8);
    line.append(Screen::cols - cp(line).size(), ' ');
    return line;
}

// Two number fields with ranges, one without, a list and a button; window at
// (3, 3); the rest of the screen shows a pattern.
struct Fields : test::ScriptedDialog {
    std::string strength = " 15";
    std::string points = "-3";
    std::string plain = " 1";
    std::vector<std::string> items{"Eins", "Zwei", ""};
    int selection = 1;
    Screen before;

    Fields() {
        test::fillPattern(tk.screen());
        before = tk.screen();
        int row = 3, col = 3;
        tk.openDialog(row, col, 14, 50, " Werte ", WindowFrame::framed);
        tk.setNumberFieldRange(tk.addNumberField(2, 2, "^Kraft", 2, 20, 4, strength), "^Kraft", 0,
                               255);  // 1
        tk.setNumberFieldRange(tk.addNumberField(3, 2, "^Trefferpunkte:", 3, 20, 6, points),
                               "^Trefferpunkte:", -32768, 32767);   // 2
        tk.addNumberField(4, 2, "^Ohne", 4, 20, 4, plain);          // 3
        tk.addListBox(6, 2, "^Liste", 7, 2, 10, items, selection);  // 4
        tk.addButton(11, 5, "  ^Ok  ");                             // 5
    }

    std::string statusRow() const { return textOf(term.lastScreen(), 25, 1, Screen::cols); }
};

TEST(RangeOnTheStatusLine, NamesTheFocusedFieldsRangeInBlackOnCyan) {
    struct Case {
        int tabs;
        std::string row;  // UTF-8; empty: the row as it was
    };
    const Case cases[] = {
        {0, padded("Kraft: 0 bis 255 - Enter zeigt den Wert im Bereich")},
        {1, padded("Trefferpunkte: -32768 bis 32767 - Enter zeigt den Wert im Bereich")},
        {2, ""},  // a field without a range says nothing
        {3, ""},  // nor does a list
        {5, padded("Kraft: 0 bis 255 - Enter zeigt den Wert im Bereich")},
    };
    for (const Case& c : cases) {
        Fields f;
        for (int i = 0; i < c.tabs; ++i) f.term.key(key::tab);
        const Screen& s = f.waiting();
        if (c.row.empty()) {
            EXPECT_EQ(f.statusRow(), textOf(f.before, 25, 1, Screen::cols)) << c.tabs << " tabs";
            for (int col = 1; col <= Screen::cols; ++col)
                EXPECT_EQ(s.attr(25, col), f.before.attr(25, col)) << c.tabs << " tabs";
        } else {
            EXPECT_EQ(f.statusRow(), c.row) << c.tabs << " tabs";
            for (int col = 1; col <= Screen::cols; ++col) EXPECT_EQ(s.attr(25, col), 0x30);
        }
    }
}

TEST(RangeOnTheStatusLine, TheRowComesBackWhenTheDialogCloses) {
    Fields f;
    f.term.type("300").key(key::enter);
    EXPECT_EQ(f.tk.runDialog(), 1);
    EXPECT_EQ(textOf(f.tk.screen(), 25, 2, 5), "Kraft");
    f.tk.closeDialog();
    EXPECT_TRUE(test::sameCells(f.tk.screen(), f.before));

    // A window that draws over the row itself keeps what it drew.
    Fields g;
    g.tk.clearScreen(0x07);
    g.tk.closeDialogKeepScreen();
    EXPECT_EQ(textOf(g.tk.screen(), 25, 1, Screen::cols), std::string(Screen::cols, ' '));
}

TEST(RefusedKeys, RingTheBellOncePerKey) {
    struct Case {
        const char* what;
        Script script;
        std::string text;
        int bells;
    };
    const Case cases[] = {
        {"digits, sign, point and blank are taken",
         [](ScriptedTerminal& t) { t.type("-1. ").key(key::backspace); }, "-1.", 0},
        {"a letter is refused and left out", [](ScriptedTerminal& t) { t.type("1x2"); }, "12", 1},
        {"a fifth character in a field of four", [](ScriptedTerminal& t) { t.type("12345"); },
         "1234", 1},
        {"each refused key rings", [](ScriptedTerminal& t) { t.type("ab"); }, " 15", 2},
        {"a control key that types nothing", [](ScriptedTerminal& t) { t.key(0x0001).type("7"); },
         "7", 1},
        {"Alt+letter and function keys are no typing",
         [](ScriptedTerminal& t) { t.key(key::f2).alt('x'); }, " 15", 0},
    };
    for (const Case& c : cases) {
        Fields f;
        c.script(f.term);
        f.term.key(key::enter);
        EXPECT_EQ(f.tk.runDialog(), 1) << c.what;
        EXPECT_EQ(f.strength, c.text) << c.what;
        EXPECT_EQ(f.term.bells(), c.bells) << c.what;
    }
}

TEST(Paste, GoesIntoTheFocusedFieldAsTypedCharacters) {
    struct Case {
        const char* what;
        const char* pasted;
        std::string text;
        int bells;
    };
    const Case cases[] = {
        {"replaces the value as typing does", "42", "42", 0},
        {"characters the field refuses are left out", "1a2 b3", "12 3", 1},
        {"no further than the field's width", "123456789", "1234", 1},
        {"nothing the field takes", "abc", " 15", 1},
    };
    for (const Case& c : cases) {
        Fields f;
        f.term.paste(c.pasted).key(key::enter);
        EXPECT_EQ(f.tk.runDialog(), 1) << c.what;
        EXPECT_EQ(f.strength, c.text) << c.what;
        EXPECT_EQ(f.term.bells(), c.bells) << c.what;
    }
    // Typed on after a paste, the text goes on growing.
    Fields f;
    f.term.paste("1").type("2").pasteUtf8("3").key(key::enter);
    f.tk.runDialog();
    EXPECT_EQ(f.strength, "123");

    // A text field takes any character code page 437 shows.
    test::TextFieldDialog text(40);
    text.term.pasteUtf8("/tmp/Spiel ä.SAV").key(key::enter);
    text.tk.runDialog();
    EXPECT_EQ(text.path, cp("/tmp/Spiel ä.SAV"));
}

TEST(Paste, IsIgnoredWhereNoFieldHasTheFocus) {
    // "o" and "k" would press Ok and "l" focus the list, were the text read as keys.
    for (const int tabs : {3, 4}) {  // the list, the button
        Fields f;
        const Screen shownBefore = [&] {
            for (int i = 0; i < tabs; ++i) f.term.key(key::tab);
            return f.waiting();
        }();
        f.term.paste("okl\x1b").key(key::escape);
        EXPECT_EQ(f.tk.runDialog(), tabs + 1);
        EXPECT_EQ(f.tk.lastKey(), key::escape);
        EXPECT_EQ(f.selection, 1);
        EXPECT_EQ(f.term.bells(), 0);
        EXPECT_TRUE(test::sameCells(f.tk.screen(), shownBefore)) << tabs;
    }
}

TEST(Paste, IsIgnoredByTheMenuBarAndMessageBoxes) {
    ScriptedTerminal term;
    Toolkit tk(term);
    tk.setMenuBarTitle("Titel");
    tk.addMenu("^Datei", {{"^Speichern", false, false}, {"^Beenden", false, false}});
    // At the bar and in the open menu: it neither opens a menu, nor chooses an
    // entry, nor closes the menu; Enter then chooses the highlighted first entry.
    term.paste("db").key(key::f10).paste("b\x1b").key(key::enter);
    const std::optional<MenuChoice> choice = tk.runMenuBar();
    EXPECT_EQ(tk.lastKey(), key::enter);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->menu, 1);
    EXPECT_EQ(choice->entry, 1);

    term.paste("jn\r").key(key::escape);
    EXPECT_EQ(tk.messageBox("Frage", {"Wirklich?"}, {"  ^Ja  ", " ^Nein "}), 0);
}

}  // namespace
}  // namespace q4
