#pragma once
// The terminal for people, set up from its terminfo entry: the program's modes
// (alternate screen, no echo, keys unbuffered, no XON/XOFF, bracketed paste) on
// while it runs and put back at the end, on signals and for Ctrl+Z; ScreenWriter
// sends only the cells that changed; the raw input bytes go through KeyDecoder,
// which also knows the key strings of the entry. SIGINT, SIGTERM, SIGQUIT, SIGHUP
// and a terminal that goes away end the wait with a quit event; a resize or a
// return from Ctrl+Z is redrawn at once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/terminal.h"
#include "terminal/key_decoder.h"

namespace q4 {

class CursesTerminal : public Terminal {
  public:
    // Takes over the terminal on standard input and output. Throws
    // std::runtime_error when they are not a terminal or TERM has no usable entry.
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

    // The signal that asked the program to end (SIGINT, SIGTERM, SIGQUIT, SIGHUP),
    // also one that came after the terminal went away; 0 for none.
    int quitSignal();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The key strings (kf1..kf12, khome, kend, kpp, knp, kich1, kdch1, kcbt, kent and
// the arrows) that the terminfo entry of `term` names, with their PC keys; none
// when the machine has no entry for it.
std::optional<std::vector<KeyDecoder::KeyString>> terminfoKeys(const std::string& term);

}  // namespace q4
