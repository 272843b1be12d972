#pragma once
// What the toolkit needs of a terminal: show a screen, deliver input events.
// CursesTerminal serves people, ScriptedTerminal serves tests.
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "screen/key_codes.h"
#include "screen/screen.h"

namespace q4 {

struct MouseEvent {
    enum class Button { left, middle, right, wheelUp, wheelDown };
    enum class Action { press, release, doubleClick };
    int row = 1;  // screen cell, counted from 1
    int col = 1;
    Button button = Button::left;
    Action action = Action::press;
    bool operator==(const MouseEvent&) const = default;
};

struct InputEvent {
    enum class Type {
        key,    // `key` holds the PC key code
        mouse,  // `mouse` holds the report
        quit,   // a signal asked the program to end, or the terminal went away
        paste,  // `text` holds pasted text (bracketed paste), never to be read as keys
    };
    Type type = Type::key;
    KeyCode key = 0;
    MouseEvent mouse{};
    std::string text;  // code page 437, line ends dropped

    static InputEvent ofKey(KeyCode k) { return InputEvent{Type::key, k, {}, {}}; }
    static InputEvent ofMouse(MouseEvent m) { return InputEvent{Type::mouse, 0, m, {}}; }
    static InputEvent ofQuit() { return InputEvent{Type::quit, 0, {}, {}}; }
    static InputEvent ofPaste(std::string cp437) {
        return InputEvent{Type::paste, 0, {}, std::move(cp437)};
    }
    bool operator==(const InputEvent&) const = default;
};

class Terminal {
  public:
    virtual ~Terminal() = default;

    // Shows the screen; sends only what changed since the last call.
    virtual void present(const Screen& screen) = 0;

    // Blocks until an event arrives (sleeping in the kernel, no polling).
    virtual InputEvent waitEvent() = 0;

    // True when an event can be read without blocking.
    virtual bool inputPending() = 0;

    // The grey palette of the file dialog: colours 6, 7, 8 and 15 shown as greys.
    virtual void setGreyPalette(bool on) = 0;

    // The terminal's bell: a key was refused.
    virtual void ringBell() = 0;

    // When the last event was read; what tells quick typing from a pause.
    using Clock = std::chrono::steady_clock;
    virtual Clock::time_point now() { return Clock::now(); }
};

}  // namespace q4
