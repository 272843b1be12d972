#pragma once
// One open dialog window: its frame, the screen beneath it, its controls and
// the focus, and what keys and mouse events do to them.
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/screen.h"
#include "screen/terminal.h"
#include "toolkit/controls.h"
#include "toolkit/dialog_colours.h"
#include "toolkit/status_row.h"

namespace q4 {

struct WindowPlacement {
    int row;
    int col;
    int height;
    int width;
};

class Dialog {
  public:
    // Saves the cells beneath the window (and its shadow) and draws the window.
    // Row 25 shows what the focused control has to say there (statusRow).
    Dialog(Screen& screen, StatusRow& statusRow, const DialogColours& colours,
           WindowPlacement placement, std::string_view title, bool framed, bool shadow);

    // Puts back the saved cells.
    void restoreBeneath();

    // Adds the control; returns its number (from 1, in the order added).
    int add(std::unique_ptr<Control> control);
    int controlCount() const { return static_cast<int>(controls_.size()); }

    // The control, or nullptr for a number that is none.
    Control* control(int number) const;
    // The columns inside the frame from window column `col` on.
    int roomFrom(int col) const { return placement_.width - 1 - col; }

    void drawFrame(int row, int col, int height, int width);
    void drawText(int row, int col, std::string_view text, std::uint8_t attr);
    std::uint8_t textAttr() const { return colours_.window; }

    void enable(int control, bool enabled);
    void focus(int control);
    int focused() const { return focused_; }
    // Draws every control from its bound variables, and the text cursor.
    void redraw();

    // A run begins: the focus goes to an enabled control and its field is ready
    // to be replaced by typing.
    void beginRun();

    struct End {
        KeyCode key;      // Enter or Esc
        KeyCode pressed;  // what the user actually pressed
    };
    // Handles one event that arrived at `when`; a value when it ends the run.
    std::optional<End> handle(const InputEvent& event, Terminal::Clock::time_point when);
    // True once after the focused control refused a key or a paste.
    bool takeBell() { return std::exchange(bell_, false); }

  private:
    bool isEnabled(int number) const;
    int nextEnabled(int from, int step) const;
    void setFocus(int number);
    std::optional<End> handleKey(KeyCode key, Terminal::Clock::time_point when);
    std::optional<End> handleMouse(const MouseEvent& mouse);
    std::optional<End> activateHotKey(KeyCode key);
    std::optional<End> react(Reaction reaction, KeyCode pressed);
    End endWithEnter(KeyCode pressed);

    Screen& screen_;
    StatusRow& statusRow_;
    const DialogColours& colours_;
    WindowPlacement placement_;
    WindowPlacement saved_;  // window plus shadow
    std::vector<Cell> beneath_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<bool> enabled_;
    int focused_ = 0;
    bool bell_ = false;
};

}  // namespace q4
