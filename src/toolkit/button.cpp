/*
 * A button keeps no state of its own and only reports what an event means, leaving the dialog to
 * move the focus or end the run. Its caption is the label of the base class, so the label position
 * is also the place of its body.
 */
#include "toolkit/controls.h"

namespace q4 {
namespace {

constexpr std::uint8_t shadowRight = 0xDC;  // lower half block
constexpr std::uint8_t shadowBelow = 0xDF;  // upper half block

}  // namespace

Button::Button(HotKeyText caption, int row, int col) : Control(std::move(caption), row, col) {}

Reaction Button::onKey(KeyCode key) {
    switch (key) {
        case key::space:
            return Reaction::press;
        case key::up:
        case key::left:
            return Reaction::previousControl;
        case key::down:
        case key::right:
            return Reaction::nextControl;
        default:
            return Reaction::ignored;
    }
}

// A doubleClick action or another mouse button is handled without effect; only the left press ends
// the run.
Reaction Button::onMouse(const MouseEvent& mouse, int, int, bool) {
    const bool press =
        mouse.button == MouseEvent::Button::left && mouse.action == MouseEvent::Action::press;
    return press ? Reaction::press : Reaction::handled;
}

void Button::draw(const ControlView& view) {
    const DialogColours& c = view.colours;
    const std::uint8_t attr = !view.enabled  ? c.buttonDisabled
                              : view.focused ? c.buttonFocused
                                             : c.button;
    const std::uint8_t hot = !view.enabled  ? c.buttonDisabled
                             : view.focused ? c.buttonFocusedHotKey
                                            : c.buttonHotKey;
    const int row = view.originRow + labelRow_;
    const int col = view.originCol + labelCol_;
    label_.draw(view.screen, row, col, attr, hot);
    if (c.buttonShadow) {
        // The mask keeps the background half: 0x7E becomes 0x70.
        const std::uint8_t shadow = c.window & 0xF0;  // black on the window's background
        // An 8 wide caption at column 10 gets its side shadow at column 18 and the lower one at
        // columns 11 to 18, all outside body().
        view.screen.setCell(row, col + label_.width(), Cell{shadowRight, shadow});
        view.screen.fill(row + 1, col + 1, 1, label_.width(), shadowBelow, shadow);
    }
}

}  // namespace q4
