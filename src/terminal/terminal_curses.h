#pragma once
// The terminal for people. ncursesw enters the program's modes (alternate screen,
// no echo, keys unbuffered) and puts the terminal back; ScreenWriter sends only the
// cells that changed; the raw input bytes go through KeyDecoder. SIGINT, SIGTERM,
// SIGQUIT, SIGHUP and a terminal that goes away end the wait with a quit event; a
// resize or a return from Ctrl+Z is redrawn at once.
#include <memory>

#include "screen/terminal.h"

namespace q4 {

class CursesTerminal : public Terminal {
  public:
    // Takes over the terminal on standard input and output. Throws
    // std::runtime_error when they are not a terminal or curses cannot start.
    CursesTerminal();
    ~CursesTerminal() override;  // restore()
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void present(const Screen& screen) override;
    // Sleeps until an event; a time-out is set only while an Esc sequence is unfinished.
    InputEvent waitEvent() override;
    bool inputPending() override;
    void setGreyPalette(bool on) override;
    void ringBell() override;

    // Gives the terminal back: mouse reporting off, pending input discarded, the
    // screen cleared, the cursor shown and the modes as they were. Called again
    // (or by the destructor), it does nothing.
    void restore();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace q4
