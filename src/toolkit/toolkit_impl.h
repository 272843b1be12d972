#pragma once
// The toolkit's state, shared by its source files.
#include <memory>
#include <vector>

#include "toolkit/dialog.h"
#include "toolkit/input_loop.h"
#include "toolkit/menu_bar.h"
#include "toolkit/status_row.h"
#include "toolkit/toolkit.h"

namespace q4 {

struct Toolkit::Impl {
    explicit Impl(Terminal& t) : terminal(t), input(t, screen) {}

    Dialog* top() { return dialogs.empty() ? nullptr : dialogs.back().get(); }
    // Runs the top dialog until Enter or Esc (at once Esc once the program ends).
    int run();

    Terminal& terminal;
    Screen screen;
    InputLoop input;
    MenuBar menuBar;
    StatusRow statusRow;
    StatusRow notice;                              // what notify() shows until the next event
    std::vector<std::unique_ptr<Dialog>> dialogs;  // the open windows, innermost last

    std::uint8_t textColour = 0x07;
    DialogPalette palette = DialogPalette::plain;
    WindowShadow windowShadow = WindowShadow::rightAndBelow;
    int listHeight = 8;
    bool listMoveEndsRun = false;
    int fieldWidthLimit = 25;
    KeyCode lastKey = 0;
    KeyCode lastPressedKey = 0;
};

}  // namespace q4
