#pragma once
// A toolkit on a scripted terminal with a party model: what every editor test
// drives. Keys are queued on `terminal` before the editor runs.
//
// The toolkit presents the screen only when no input is pending, so a test sees
// what a dialog shows by letting the script run dry: the dialog presents its
// screen, waits, and the scripted terminal ends the run with ScriptExhausted.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editors/editor_context.h"
#include "screen/cp437.h"
#include "support/screen_text.h"
#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace q4 {

using Editor = void (*)(const EditorContext&);

struct EditorHarness {
    ScriptedTerminal terminal;
    Toolkit toolkit{terminal};
    PartyModel party;
    int slot = 1;

    EditorContext context() { return EditorContext{toolkit, party, slot}; }
    CharacterModel& character() { return party.character(slot); }

    // Runs the editor through the whole script; it must end with the script.
    void run(Editor edit) {
        edit(context());
        EXPECT_EQ(terminal.remaining(), 0u) << "the dialog ended before the script did";
    }

    // Runs the editor until the queued keys are used up and returns the screen
    // the dialog then shows (the model stays as it was: the dialog never ended).
    const Screen& shownAfterScript(Editor edit) {
        EXPECT_THROW(edit(context()), ScriptExhausted) << "the dialog ended by itself";
        return terminal.lastScreen();
    }

    // Fills the screen with a pattern, so tests see what a dialog leaves behind.
    void fillScreenWithPattern() {
        toolkit.screen().fill(1, 1, Screen::rows, Screen::cols, 'x', 0x1E);
    }
};

using test::sameCells;
using test::textOf;

// The characters of a run of cells as UTF-8, as long as `expected` (for EXPECT_EQ).
inline std::string textAt(const Screen& screen, int row, int col, std::string_view expected) {
    return textOf(screen, row, col, static_cast<int>(toCp437(expected).size()));
}

// Expects `expected` (UTF-8) at (row, col) of `screen`.
#define EXPECT_SHOWN(screen, row, col, expected) \
    EXPECT_EQ(::q4::textAt(screen, row, col, expected), expected) << "at " << (row) << ", " << (col)

}  // namespace q4
