// Message boxes: the error reports and the question before overwriting.
#include <gtest/gtest.h>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

using test::cp;
using test::textOf;

// Shows message boxes on a scripted terminal and checks the returned button, the drawn box and
// what becomes of input typed ahead. The answer is the button's number from 1, or 0 for Esc and
// for a request to quit. messageBox() accepts input that was waiting before the box appeared,
// while question() drops it, except for a request to quit. In the scripts a pause() marks the
// point where the box is on show and waits. The two texts here are shared, and the expected
// columns depend on their lengths.
const std::vector<std::string> question{cp("Die Datei wurde inzwischen geändert."),
                                        cp("Trotzdem überschreiben?")};
// With two blanks between them the six-wide buttons fill columns 34 to 39 and 42 to 47 of row 14,
// where the clicks aim.
const std::vector<std::string> yesNo{"  ^Ja  ", " ^Nein "};

TEST(MessageBox, ReturnsTheChosenButtonOrZeroForEsc) {
    struct Case {
        const char* how;
        test::Script script;
        int chosen;
    };
    const Case cases[] = {
        {"Enter on the first", [](ScriptedTerminal& t) { t.key(key::enter); }, 1},
        {"Right, Enter",
         [](ScriptedTerminal& t) {
             t.keys({key::right, key::enter});
         },
         2},
        {"Tab, Tab wraps",
         [](ScriptedTerminal& t) {
             t.keys({key::tab, key::tab, key::enter});
         },
         1},
        {"Left wraps",
         [](ScriptedTerminal& t) {
             t.keys({key::left, key::enter});
         },
         2},
        {"hot key", [](ScriptedTerminal& t) { t.type("n"); }, 2},
        {"Alt + hot key", [](ScriptedTerminal& t) { t.alt('j'); }, 1},
        {"Esc", [](ScriptedTerminal& t) { t.key(key::right).key(key::escape); }, 0},
        {"click", [](ScriptedTerminal& t) { t.click(14, 42); }, 2},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term;
        Toolkit tk(term);
        // Queued before the box exists, which works because messageBox() keeps input typed ahead.
        c.script(term);
        EXPECT_EQ(tk.messageBox(" Speichern ", question, yesNo), c.chosen) << c.how;
    }
}

TEST(MessageBox, CentredFramedBoxWithLinesAndButtonsRestoresTheScreen) {
    ScriptedTerminal term;
    Toolkit tk(term);
    test::fillPattern(tk.screen());
    const Screen before = tk.screen();
    // The pause gets the box on show before Esc closes it, so that screen 0 is the box and not the
    // restored pattern.
    term.pause().key(key::escape);
    tk.messageBox(" Speichern ", question, yesNo);
    const Screen& s = term.screens().at(0);
    // 36 characters of text: width 42, height 8, so rows 9..16, columns 20..61.
    EXPECT_EQ(textOf(s, 9, 20, 1), "╔");
    EXPECT_EQ(textOf(s, 9, 35, 11), " Speichern ");
    EXPECT_EQ(textOf(s, 11, 23, 36), "Die Datei wurde inzwischen geändert.");
    EXPECT_EQ(textOf(s, 12, 23, 23), "Trotzdem überschreiben?");
    EXPECT_EQ(textOf(s, 14, 34, 14), "  Ja     Nein ");
    // The button starts at column 34 with two blanks, so its "J" is at 36.
    EXPECT_EQ(s.attr(14, 36), 0x1E);  // the focused first button's hot key
    EXPECT_EQ(textOf(s, 16, 61, 1), "╝");
    EXPECT_TRUE(test::sameCells(tk.screen(), before));
}

TEST(MessageBox, IdleCallbackOfTheDialogBeneathWaitsUntilTheBoxIsClosed) {
    ScriptedTerminal term;
    Toolkit tk(term);
    int calls = 0;
    tk.setIdleCallback([&] { ++calls; });
    // The first pause and Enter belong to the box, the second pause and Esc to the dialog opened
    // after it. Only the second pause may count, hence 0 and then 1.
    term.pause().key(key::enter).pause().key(key::escape);
    tk.messageBox(" Fehler ", {"Text"}, {});
    EXPECT_EQ(calls, 0);
    int row = 0, col = 0;
    tk.openDialog(row, col, 5, 20, "", WindowFrame::framed);
    tk.runDialog();
    EXPECT_EQ(calls, 1);
}

TEST(MessageBox, LongLinesAreWrappedToFitTheScreen) {
    ScriptedTerminal term;
    Toolkit tk(term);
    // 14 + 90 + 4 = 108 characters without a blank, more than a row of 80 holds, so wrapping at
    // blanks alone cannot fit it.
    const std::string path = "/home/spieler/" + std::string(90, 'x') + ".SAV";
    term.pause().key(key::enter);
    // Even with an empty button list Enter returns 1.
    EXPECT_EQ(tk.messageBox(" Fehler ", {cp("Die Datei ") + path + cp(" fehlt.")}, {}), 1);
    const Screen& s = term.screens().at(0);
    bool found = false;
    // Looks through all rows, since the test does not fix where the lines break.
    for (int r = 1; r <= Screen::rows; ++r)
        found = found || textOf(s, r, 1, 80).find("fehlt.") != std::string::npos;
    EXPECT_TRUE(found);
}

// A question that can overwrite data takes only what arrives once it is shown.
TEST(MessageBox, AQuestionIgnoresWhatWasTypedBeforeItWasShown) {
    struct Case {
        const char* how;
        test::Script script;
        int chosen;
    };
    const Case cases[] = {
        {"Enter typed ahead, then Esc",
         [](ScriptedTerminal& t) { t.key(key::enter).pause().key(key::escape); }, 0},
        {"a hot key, a click and a paste typed ahead, then the second button",
         [](ScriptedTerminal& t) {
             // Had the "j" or the click on the first button counted, the answer would be 1; Right
             // and Enter after the pause give 2.
             t.type("j").click(14, 34).paste("x").pause().key(key::right).key(key::enter);
         },
         2},
        {"nothing ahead: the first key answers", [](ScriptedTerminal& t) { t.pause().type("j"); },
         1},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term;
        Toolkit tk(term);
        c.script(term);
        EXPECT_EQ(tk.question(" Speichern ", question, yesNo), c.chosen) << c.how;
        // An answer given too early would leave the rest of the script unread.
        EXPECT_EQ(term.remaining(), 0u) << c.how;
        // front() on an empty list of screens would be undefined, so the case stops here if
        // nothing was shown.
        ASSERT_GT(term.presentCount(), 0u) << c.how;
        std::string firstScreen;
        for (int row = 1; row <= Screen::rows; ++row) {
            firstScreen += textOf(term.screens().front(), row, 1, Screen::cols);
        }
        EXPECT_NE(firstScreen.find("Trotzdem"), std::string::npos)
            << c.how << ": not shown before the first key was read";
    }

    ScriptedTerminal term;  // a request to end the program typed ahead still ends it
    Toolkit tk(term);
    // Enter is dropped and would have given 1; the quit behind it is kept and gives 0.
    term.key(key::enter).quit();
    EXPECT_EQ(tk.question(" Speichern ", question, yesNo), 0);
    EXPECT_TRUE(tk.quitRequested());

    ScriptedTerminal plain;  // a message box that only reports keeps keys typed ahead
    Toolkit reports(plain);
    plain.key(key::enter);
    EXPECT_EQ(reports.messageBox(" Fehler ", question, {"  ^Ok  "}), 1);
}

}  // namespace
}  // namespace q4
