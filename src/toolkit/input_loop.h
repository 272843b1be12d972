#pragma once
// Where dialogs and the menu bar get their input: shows the screen and runs the
// idle callback whenever the input queue has run empty, then blocks for the
// next event. Screens are presented only then, so a burst of keys (a paste, a
// fast typist, key repeat) produces no intermediate frames.
#include <functional>
#include <optional>
#include <utility>

#include "screen/screen.h"
#include "screen/terminal.h"

namespace q4 {

class InputLoop {
  public:
    InputLoop(Terminal& terminal, Screen& screen) : terminal_(terminal), screen_(screen) {}

    void setIdleCallback(std::function<void()> callback) { idle_ = std::move(callback); }
    // Removes the idle callback and hands it back (to be put back later).
    std::function<void()> takeIdleCallback() { return std::exchange(idle_, nullptr); }

    // Runs once when the next event arrives, before anyone handles it (a mouse
    // button's release does not count).
    void atNextEvent(std::function<void()> callback) { atNextEvent_ = std::move(callback); }

    // The next key or mouse event; nullopt once the program was asked to end (then
    // at once on every later call, without waiting).
    std::optional<InputEvent> next();

    // Shows the screen, then drops every event that came before it was shown
    // (keys typed ahead, clicks, pastes); a request to end the program stays.
    void dropTypedAhead();

    bool quitRequested() const { return quit_; }
    void present() { terminal_.present(screen_); }
    bool inputPending() { return terminal_.inputPending(); }

  private:
    Terminal& terminal_;
    Screen& screen_;
    std::function<void()> idle_;
    std::function<void()> atNextEvent_;
    bool quit_ = false;
};

}  // namespace q4
