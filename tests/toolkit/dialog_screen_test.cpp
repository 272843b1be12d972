// What a dialog looks like: every kind of control, in text and colours, the
// window shadow, the button shadow of the shadowed-buttons palette, greyed controls, and the
// screen beneath coming back.
#include <gtest/gtest.h>

#include <functional>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

using test::cp;
using test::textOf;

// The text is converted first because its size must count columns: a frame character takes three
// bytes in UTF-8 but one cell on the screen. textOf gives UTF-8 back, so that comparison uses the
// unconverted text.
void expectCells(const Screen& s, int row, int col, std::string_view utf8, std::uint8_t attr) {
    const std::string want = cp(utf8);
    EXPECT_EQ(textOf(s, row, col, static_cast<int>(want.size())), utf8)
        << "row " << row << " col " << col;
    for (int i = 0; i < static_cast<int>(want.size()); ++i)
        EXPECT_EQ(s.attr(row, col + i), attr) << "row " << row << " col " << col + i;
}

// One control of every kind, window at row 3, column 5.
struct EveryControl : test::ScriptedDialog {
    std::string number = " 15";
    std::string name = "Abc";
    std::vector<std::string> items{"Eins",   "Zwei", "Drei", "Vier", "Fünf", "Sechs",
                                   "Sieben", "Acht", "Neun", "Zehn", ""};
    int selection = 3;
    int marks = 0b101;
    int row = 3, col = 5;

    // Palette, shadow and list height are set before the window opens and its controls are added.
    // Screen places are the window's plus (3, 5), so the frame spans rows 3 to 20 and columns 5 to
    // 64.
    explicit EveryControl(DialogPalette scheme = DialogPalette::plain,
                          WindowShadow shadow = WindowShadow::rightAndBelow) {
        // Converted before the list is bound to them, so that the ü in Fünf fills one cell.
        for (auto& i : items) i = cp(i);
        tk.clearScreen(0x30);
        tk.setDialogPalette(scheme);
        tk.setWindowShadow(shadow);
        tk.setListHeight(4);
        tk.openDialog(row, col, 18, 60, " Alles ", WindowFrame::framed);
        tk.addNumberField(2, 2, "^Zahl", 2, 10, 4, number);                    // 1
        tk.addTextField(3, 2, "^Name", 3, 10, 40, name);                       // 2
        tk.addListBox(5, 2, "^Liste", 6, 2, 10, items, selection);             // 3
        tk.addCheckList(5, 20, "^Marken", 6, 20, cp("Rot:Grün:Blau"), marks);  // 4
        tk.addButton(14, 10, "  ^Ok  ");                                       // 5
        tk.addButton(14, 25, cp(" ^Öffnen "));                                 // 6
    }
};

TEST(DialogScreen, EveryKindOfControlInTextAndColours) {
    EveryControl d;
    const Screen& s = d.waiting();
    // Frame and centred title.
    expectCells(s, 3, 5, "╔", 0x7F);
    // Seven columns of title in a width of 60 leave 53; half of that, rounded down, is 26, and 5 +
    // 26 = 31.
    expectCells(s, 3, 31, " Alles ", 0x7F);
    expectCells(s, 20, 64, "╝", 0x7F);
    // Number field with the focus: its label bright, its text selected.
    expectCells(s, 5, 7, "Z", 0x74);
    expectCells(s, 5, 8, "ahl", 0x7F);
    // The selection colour fills all four columns of the field, including the unused one, where
    // the cursor waits behind the 5.
    expectCells(s, 5, 15, " 15 ", 0x2F);
    EXPECT_TRUE(s.cursor.visible);
    EXPECT_EQ(s.cursor.row, 5);
    EXPECT_EQ(s.cursor.col, 18);
    // Text field: shown in min(40, 25) columns.
    expectCells(s, 6, 7, "N", 0x74);
    expectCells(s, 6, 8, "ame", 0x70);
    expectCells(s, 6, 15, "Abc" + std::string(22, ' '), 0x1F);
    expectCells(s, 6, 40, " ", 0x70);
    // List box: four rows, the selection highlighted, a scroll bar.
    expectCells(s, 8, 7, "L", 0x74);
    expectCells(s, 9, 7, "Eins      ", 0x30);
    expectCells(s, 10, 7, "Zwei      ", 0x30);
    expectCells(s, 11, 7, "Drei      ", 0x3F);
    expectCells(s, 12, 7, "Vier      ", 0x30);
    expectCells(s, 13, 7, "          ", 0x70);
    // The bar stands right behind the ten columns of the list, and its thumb is at the top because
    // item 3 is visible without scrolling.
    expectCells(s, 9, 17, "█", 0x31);
    expectCells(s, 10, 17, "░", 0x31);
    expectCells(s, 12, 17, "░", 0x31);
    // Check list: one item per row with its mark.
    expectCells(s, 8, 25, "M", 0x74);
    expectCells(s, 9, 25, "[X] Rot ", 0x70);
    expectCells(s, 10, 25, "[ ] Grün", 0x70);
    expectCells(s, 11, 25, "[X] Blau", 0x70);
    // Buttons with their hot keys.
    expectCells(s, 17, 15, "  ", 0x20);
    // The ^ takes no column of its own; it marks the next letter, which gets the hot key colour.
    expectCells(s, 17, 17, "O", 0x2E);
    expectCells(s, 17, 18, "k  ", 0x20);
    expectCells(s, 17, 30, " ", 0x20);
    expectCells(s, 17, 31, "Ö", 0x2E);
    expectCells(s, 17, 32, "ffnen ", 0x20);
}

// The list keeps its highlight without the focus and changes from 0x3F to 0x1F with it. The check
// list colours the row its cursor is on, here Grün after one Down. Shift+Tab wraps to the last
// button.
TEST(DialogScreen, FocusShowsOnListCheckListAndButton) {
    EveryControl d;
    d.term.keys({key::tab, key::tab});
    const Screen& list = d.waiting();
    expectCells(list, 11, 7, "Drei      ", 0x1F);
    EXPECT_FALSE(list.cursor.visible);

    EveryControl e;
    e.term.keys({key::tab, key::tab, key::tab, key::down});
    const Screen& check = e.waiting();
    expectCells(check, 9, 25, "[X] Rot ", 0x70);
    expectCells(check, 10, 25, "[ ] Grün", 0x1F);

    EveryControl f;
    f.term.keys({key::shiftTab});
    const Screen& button = f.waiting();
    expectCells(button, 17, 30, " ", 0x1F);
    expectCells(button, 17, 31, "Ö", 0x1E);
    expectCells(button, 17, 15, "  ", 0x20);
    EXPECT_FALSE(button.cursor.visible);
}

// The shadow is two columns wide at the right, 65 and 66, and one row high below, row 21. It
// changes the colour of a cell to 0x08 and leaves its character alone.
TEST(DialogScreen, WindowShadowDarkensCellsRightAndBelowKeepingTheirCharacters) {
    EveryControl d;
    d.tk.closeDialog();
    // Written while no window is open, so the reopened window has known characters to cast its
    // shadow on.
    d.tk.screen().put(10, 65, "xy", 0x1E);
    int row = 3, col = 5;
    d.tk.openDialog(row, col, 18, 60, " Alles ", WindowFrame::framed);
    const Screen& s = d.tk.screen();
    EXPECT_EQ(s.cell(10, 65), (Cell{'x', 0x08}));
    EXPECT_EQ(s.cell(10, 66), (Cell{'y', 0x08}));
    EXPECT_EQ(s.attr(3, 65), 0x30);  // the row of the top frame casts none
    EXPECT_EQ(s.attr(4, 65), 0x08);
    EXPECT_EQ(s.attr(21, 6), 0x30);  // the shadow below starts two columns in
    EXPECT_EQ(s.attr(21, 7), 0x08);
    EXPECT_EQ(s.attr(21, 66), 0x08);
    EXPECT_EQ(s.attr(21, 67), 0x30);
    EXPECT_EQ(s.attr(22, 10), 0x30);
}

// The button's six columns end at 20. Its shadow is a half block at column 21 and a row below
// moved one column to the right, 16 to 21, so column 15 stays plain. The last two cells checked
// are ones a window shadow would darken.
TEST(DialogScreen, SchemeSixDrawsButtonsWithShadowAndNoWindowShadow) {
    EveryControl d(DialogPalette::shadowedButtons, WindowShadow::none);
    const Screen& s = d.waiting();
    expectCells(s, 17, 15, "  ", 0x30);
    expectCells(s, 17, 17, "O", 0x34);
    expectCells(s, 17, 21, "▄", 0x70);
    expectCells(s, 18, 16, "▀▀▀▀▀▀", 0x70);
    expectCells(s, 18, 15, " ", 0x70);
    EXPECT_EQ(s.attr(10, 65), 0x30);  // no window shadow
    EXPECT_EQ(s.attr(21, 10), 0x30);
}

// The controls are disabled after they were drawn, so they must be drawn again in grey. The list
// still marks its selection, in 0x38 instead of 0x3F. The run begins at the first enabled control,
// number 2.
TEST(DialogScreen, DisabledControlsAreGreyedAndSkipped) {
    EveryControl d;
    d.tk.enableControl(1, false);
    d.tk.enableControl(3, false);
    d.tk.enableControl(6, false);
    const Screen& s = d.waiting();
    expectCells(s, 5, 7, "Zahl", 0x78);
    expectCells(s, 5, 15, " 15 ", 0x17);
    expectCells(s, 8, 7, "Liste", 0x78);
    expectCells(s, 11, 7, "Drei      ", 0x38);
    expectCells(s, 17, 30, " Öffnen ", 0x78);
    // The focus went on to the text field.
    expectCells(s, 6, 15, "Abc", 0x2F);
}

// The pattern beneath makes a cell that is put back wrongly show up, which a uniform background
// could hide.
TEST(DialogScreen, CloseDialogRestoresExactlyTheCellsBeneathShadowIncluded) {
    ScriptedTerminal term;
    Toolkit tk(term);
    test::fillPattern(tk.screen());
    // A copy, because the toolkit's own screen changes as soon as the window opens.
    const Screen before = tk.screen();
    std::string text = " 1";
    int row = 0, col = 0;
    tk.openDialog(row, col, 10, 30, " Test ", WindowFrame::framed);
    tk.addNumberField(2, 2, "^Wert", 2, 10, 4, text);
    tk.addButton(5, 5, " ^Ok ");
    // A nested window on top, closed first.
    int r2 = 2, c2 = 60;
    // Columns 60 to 80 reach the right edge of the screen, so this window has no room for a shadow
    // beside it. After it closes, the run works on the first window again.
    tk.openDialog(r2, c2, 5, 21, "", WindowFrame::framed);
    tk.closeDialog();
    term.type("42").key(key::enter);
    tk.runDialog();
    // Makes sure the window really changed the screen, or the comparison after closing would prove
    // nothing.
    EXPECT_FALSE(test::sameCells(tk.screen(), before));
    tk.closeDialog();
    EXPECT_TRUE(test::sameCells(tk.screen(), before));
    EXPECT_FALSE(tk.screen().cursor.visible);
}

TEST(DialogScreen, CloseDialogKeepScreenLeavesTheImage) {
    EveryControl d;
    const Screen image = d.tk.screen();
    d.tk.closeDialogKeepScreen();
    EXPECT_TRUE(test::sameCells(d.tk.screen(), image));
}

// Row 16, column 3 in the window at (3, 5) is screen row 19, column 8. Without a colour the text
// takes the window's 0x70. The frame's last two numbers are its height and width.
TEST(DialogScreen, DrawTextAndDrawFrameAreRelativeToTheWindow) {
    EveryControl d;
    d.tk.drawText(16, 3, "Hinweis");
    d.tk.drawText(16, 20, "blau", 0x17);
    d.tk.drawFrame(1, 40, 3, 10);
    const Screen& s = d.tk.screen();
    expectCells(s, 19, 8, "Hinweis", 0x70);
    expectCells(s, 19, 25, "blau", 0x17);
    expectCells(s, 4, 45, "┌────────┐", 0x7F);
    expectCells(s, 5, 45, "│", 0x7F);
    expectCells(s, 6, 45, "└────────┘", 0x7F);
}

// With 131 items in eight rows the view can move down by 123, three for each turn of the wheel.
// Twenty turns give 60, about half way; fifty stop at 123. The end positions are kept for the real
// ends: one turn from the top already shows 1, and one turn back from the bottom, 120, shows 6.
TEST(DialogScreen, ScrollBarThumbShowsWhereTheViewStands) {
    struct Case {
        const char* what;
        std::function<void(ScriptedTerminal&)> script;
        int thumbRow;  // 0 .. 7 within the list
    };
    // The list's rows are screen rows 4 .. 11, its scroll bar in column 15.
    const auto wheel = [](ScriptedTerminal& t, bool up, int times) {
        for (int i = 0; i < times; ++i) t.wheel(6, 8, up);
    };
    const Case cases[] = {
        {"at the top", [](ScriptedTerminal&) {}, 0},
        {"one turn of the wheel leaves the top", [&](ScriptedTerminal& t) { wheel(t, false, 1); },
         1},
        {"half way", [&](ScriptedTerminal& t) { wheel(t, false, 20); }, 3},
        {"the wheel at the end", [&](ScriptedTerminal& t) { wheel(t, false, 50); }, 7},
        {"one turn back leaves the bottom",
         [&](ScriptedTerminal& t) {
             wheel(t, false, 50);
             wheel(t, true, 1);
         },
         6},
        {"back at the top", [&](ScriptedTerminal& t) { wheel(t, false, 5), wheel(t, true, 5); }, 0},
        {"End", [](ScriptedTerminal& t) { t.key(key::end); }, 7},
        // The highlight moves but the view does not: the thumb stays.
        {"Down within the view",
         [](ScriptedTerminal& t) {
             t.keys({key::down, key::down});
         },
         0},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term;
        Toolkit tk(term);
        std::vector<std::string> items;
        // No empty string closes this list, so it ends with the vector.
        for (int i = 1; i <= 131; ++i) items.push_back("Eintrag " + std::to_string(i));
        int selection = 1;
        int row = 2, col = 2;
        tk.openDialog(row, col, 14, 30, "", WindowFrame::framed);
        tk.addListBox(1, 2, "^Liste", 2, 2, 12, items, selection);
        c.script(term);
        EXPECT_THROW(tk.runDialog(), ScriptExhausted);
        std::string bar;
        // 0xDB is the full block that draws the thumb; the bar's other cells become dots, so a
        // failure shows the whole bar as text.
        for (int r = 4; r <= 11; ++r) bar += term.lastScreen().cell(r, 16).ch == 0xDB ? '#' : '.';
        std::string expected(8, '.');
        expected[static_cast<std::size_t>(c.thumbRow)] = '#';
        EXPECT_EQ(bar, expected) << c.what;
    }
}

// The marks take four columns, so the texts start at 23 and have 40 columns up to the frame at 63.
// The first text, 34 characters long, shows in full despite the field limit of 25, while the 60 x
// are cut to 40.
TEST(DialogScreen, CheckListShowsItsWholeTextsAsFarAsTheWindowHasRoom) {
    ScriptedTerminal term;
    Toolkit tk(term);
    ASSERT_EQ(tk.fieldWidthLimit(), 25);  // a limit for fields; check lists show more
    int marks = 0;
    int row = 5, col = 17;
    tk.openDialog(row, col, 14, 47, "", WindowFrame::framed);
    tk.addCheckList(1, 1, " ", 2, 2,
                    cp("Schlüssel zum Turm der Hohen Magie:Kurz:") + std::string(60, 'x'), marks);
    const Screen& s = tk.screen();
    expectCells(s, 7, 19, "[ ] Schlüssel zum Turm der Hohen Magie", 0x1F);  // the cursor
    expectCells(s, 8, 19, "[ ] Kurz", 0x70);
    // The longest item ends at the frame: 4 + 40 columns from window column 2.
    expectCells(s, 9, 23, std::string(40, 'x'), 0x70);
    expectCells(s, 9, 63, "║", 0x7F);
}

}  // namespace
}  // namespace q4
