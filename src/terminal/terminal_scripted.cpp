/*
 * Builder calls append steps to one queue and waitEvent() takes them off the front, so events
 * arrive in the order they were scripted. A pause is a step without an event: while it is at the
 * front, inputPending() is false, and waitEvent() removes it and moves the clock. Presented
 * screens are copied into a list that the inspection methods read.
 */
#include "terminal/terminal_scripted.h"

#include "screen/cp437.h"

namespace q4 {

ScriptedTerminal& ScriptedTerminal::key(KeyCode k) {
    script_.push_back({false, InputEvent::ofKey(k)});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::keys(std::initializer_list<KeyCode> ks) {
    for (KeyCode k : ks) key(k);
    return *this;
}

ScriptedTerminal& ScriptedTerminal::type(std::string_view cp437Text) {
    // The cast keeps characters from 0x80 up from turning negative where char is signed.
    for (char c : cp437Text) key(typedKey(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::typeUtf8(std::string_view utf8Text) {
    return type(toCp437(utf8Text));
}

ScriptedTerminal& ScriptedTerminal::alt(char letter) {
    return key(altKey(static_cast<std::uint8_t>(letter)));
}

ScriptedTerminal& ScriptedTerminal::click(int row, int col) {
    mouse({row, col, MouseEvent::Button::left, MouseEvent::Action::press});
    return mouse({row, col, MouseEvent::Button::left, MouseEvent::Action::release});
}

// Three events in all: press, release and doubleClick, with no release after the last.
ScriptedTerminal& ScriptedTerminal::doubleClick(int row, int col) {
    click(row, col);
    return mouse({row, col, MouseEvent::Button::left, MouseEvent::Action::doubleClick});
}

ScriptedTerminal& ScriptedTerminal::wheel(int row, int col, bool up) {
    return mouse({row, col, up ? MouseEvent::Button::wheelUp : MouseEvent::Button::wheelDown,
                  MouseEvent::Action::press});
}

ScriptedTerminal& ScriptedTerminal::mouse(MouseEvent m) {
    script_.push_back({false, InputEvent::ofMouse(m)});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::paste(std::string_view cp437Text) {
    script_.push_back({false, InputEvent::ofPaste(std::string(cp437Text))});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::pasteUtf8(std::string_view utf8Text) {
    return paste(toCp437(utf8Text));
}

ScriptedTerminal& ScriptedTerminal::quit() {
    script_.push_back({false, InputEvent::ofQuit()});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::pause(std::chrono::milliseconds lasting) {
    script_.push_back({true, {}, lasting});
    return *this;
}

std::size_t ScriptedTerminal::remaining() const {
    std::size_t n = 0;
    for (const Step& s : script_) n += s.pause ? 0 : 1;
    return n;
}

void ScriptedTerminal::present(const Screen& screen) {
    screens_.push_back(screen);
}

InputEvent ScriptedTerminal::waitEvent() {
    // Pauses in a row add up: 200 ms and 300 ms before a key move now() by 500 ms.
    while (!script_.empty() && script_.front().pause) {
        now_ += script_.front().lasting;
        script_.pop_front();
    }
    // Tested after the loop, because a script that ends in pauses is emptied there and front()
    // needs an element.
    if (script_.empty()) throw ScriptExhausted();
    InputEvent e = script_.front().event;
    script_.pop_front();
    return e;
}

// The reference lasts only until the next present(), which may move the stored screens.
const Screen& ScriptedTerminal::lastScreen() const {
    return screens_.empty() ? empty_ : screens_.back();
}

std::string ScriptedTerminal::textUtf8(int row, int col, int length) const {
    return cp437ToUtf8(lastScreen().text(row, col, length));
}

}  // namespace q4
