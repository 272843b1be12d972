#pragma once
// A terminal for tests: it is fed keys, mouse events and pasted text, and keeps
// every screen presented to it and counts the bells. Its clock stands still
// unless the script lets time pass. A script that runs dry throws
// ScriptExhausted, so a dialog that waits for more input fails its test instead
// of hanging.
#include <chrono>
#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal.h"

namespace q4 {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the scripted input ran dry while the program waited") {}
};

class ScriptedTerminal : public Terminal {
  public:
    ScriptedTerminal() = default;

    // Script building; each returns *this for chaining.
    ScriptedTerminal& key(KeyCode k);
    ScriptedTerminal& keys(std::initializer_list<KeyCode> ks);
    ScriptedTerminal& type(std::string_view cp437Text);  // one typed key per character
    ScriptedTerminal& typeUtf8(std::string_view utf8Text);
    ScriptedTerminal& alt(char letter);         // Alt + letter (cp437 character)
    ScriptedTerminal& click(int row, int col);  // left press and release
    ScriptedTerminal& doubleClick(int row, int col);
    ScriptedTerminal& wheel(int row, int col, bool up);
    ScriptedTerminal& mouse(MouseEvent m);
    // Text pasted in one piece (bracketed paste), code page 437 or UTF-8.
    ScriptedTerminal& paste(std::string_view cp437Text);
    ScriptedTerminal& pasteUtf8(std::string_view utf8Text);
    ScriptedTerminal& quit();
    // The user stops typing here: the input queue runs empty, so the program
    // runs its idle callback and presents the screen (see screens()) before it
    // reads on. Without pauses a whole script counts as one burst of typing.
    // The clock (now()) moves on by `lasting`.
    ScriptedTerminal& pause(std::chrono::milliseconds lasting = std::chrono::milliseconds(0));

    // Terminal
    void present(const Screen& screen) override;
    InputEvent waitEvent() override;
    bool inputPending() override { return !script_.empty() && !script_.front().pause; }
    void setGreyPalette(bool on) override { greyPalette_ = on; }
    void ringBell() override { ++bells_; }
    Clock::time_point now() override { return now_; }

    // Inspection
    // Events not yet read (pauses not counted).
    std::size_t remaining() const;
    std::size_t presentCount() const { return screens_.size(); }
    const std::vector<Screen>& screens() const { return screens_; }
    // The last presented screen (an empty screen before the first present).
    const Screen& lastScreen() const;
    // Characters of the last screen as UTF-8, for readable assertions.
    std::string textUtf8(int row, int col, int length) const;
    std::string rowUtf8(int row) const { return textUtf8(row, 1, Screen::cols); }
    std::uint8_t attr(int row, int col) const { return lastScreen().attr(row, col); }
    bool greyPalette() const { return greyPalette_; }
    int bells() const { return bells_; }

  private:
    struct Step {
        bool pause = false;
        InputEvent event{};
        std::chrono::milliseconds lasting{0};  // of a pause
    };
    std::deque<Step> script_;
    std::vector<Screen> screens_;
    Screen empty_;
    bool greyPalette_ = false;
    int bells_ = 0;
    Clock::time_point now_{};
};

}  // namespace q4
