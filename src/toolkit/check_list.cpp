/*
 * The marks live only in the caller's bit mask, which is changed at once and read again at each
 * draw. Arrow keys and typed letters move a 1-based cursor, while space and a left press toggle an
 * item. An empty list is allowed: the cursor may then drop to 0 until the next draw.
 */
#include <algorithm>

#include "toolkit/controls.h"

namespace q4 {

CheckList::CheckList(HotKeyText label, int labelRow, int labelCol, int row, int col,
                     std::vector<std::string> items, int itemWidth, int& marks)
    : Control(std::move(label), labelRow, labelCol),
      row_(row),
      col_(col),
      items_(std::move(items)),
      itemWidth_(std::max(0, itemWidth)),
      marks_(marks) {}

Area CheckList::body() const {
    return {row_, col_, count(), markWidth + itemWidth_};
}

void CheckList::toggle(int item) {
    // Item 3 flips bit value 4, so marks of 5 become 1. The limit of 31 keeps the shift off the
    // sign bit of a 32-bit int, and the lower bound covers cursor 0 of an empty list.
    if (item >= 1 && item <= count() && item <= 31) marks_ ^= 1 << (item - 1);
}

Reaction CheckList::onKey(KeyCode key) {
    const int n = count();
    switch (key) {
        case key::left:
            return Reaction::previousControl;
        case key::right:
            return Reaction::nextControl;
        case key::space:
            toggle(cursor_);
            return Reaction::handled;
        case key::up:
            cursor_ = std::max(1, cursor_ - 1);
            return Reaction::handled;
        case key::down:
            cursor_ = std::min(n, cursor_ + 1);
            return Reaction::handled;
        case key::home:
        case key::pageUp:
            cursor_ = 1;
            return Reaction::handled;
        case key::end:
        case key::pageDown:
            cursor_ = n;
            return Reaction::handled;
        default:
            return Reaction::ignored;
    }
}

Reaction CheckList::onLetter(std::uint8_t typed, Terminal::Clock::time_point when) {
    const int item = typeAhead_.find(typed, when, count(), cursor_, [this](int i) {
        return std::string_view(items_[static_cast<std::size_t>(i - 1)]);
    });
    // Without a match the cursor stays, yet the letter still counts as handled and never reaches
    // the hot keys.
    if (item != 0) cursor_ = item;
    return Reaction::handled;
}

Reaction CheckList::onMouse(const MouseEvent& mouse, int row, int, bool) {
    if (mouse.button == MouseEvent::Button::left && mouse.action == MouseEvent::Action::press) {
        // Both rows are relative to the window: with row_ at 4, a press on row 6 is item 3.
        cursor_ = row - row_ + 1;
        toggle(cursor_);
    }
    return Reaction::handled;
}

void CheckList::draw(const ControlView& view) {
    // The upper bound is at least 1, since std::clamp is undefined when it lies below the lower
    // one.
    cursor_ = std::clamp(cursor_, 1, std::max(1, count()));
    drawLabel(view);
    const DialogColours& c = view.colours;
    for (int i = 1; i <= count(); ++i) {
        const std::uint8_t attr = !view.enabled                  ? c.disabled
                                  : view.focused && i == cursor_ ? c.checkCursor
                                                                 : c.checkItem;
        // Items past 31 have no bit and show as unmarked.
        const bool marked = i <= 31 && (marks_ & (1 << (i - 1))) != 0;
        const int row = view.originRow + row_ + i - 1;
        const int col = view.originCol + col_;
        view.screen.put(row, col, marked ? "[X] " : "[ ] ", attr);
        view.screen.fill(row, col + markWidth, 1, itemWidth_, ' ', attr);
        HotKeyText::literal(items_[static_cast<std::size_t>(i - 1)])
            .draw(view.screen, row, col + markWidth, attr, attr, itemWidth_);
    }
}

}  // namespace q4
