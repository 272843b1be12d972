/*
 * Shows a scrolling window onto a ListItems source and keeps the chosen item's number in the
 * caller's selection variable. Keys, typed letters and clicks end in moveTo, which stores the
 * choice and scrolls it into view. The wheel shifts only top_, so the chosen item may be out of
 * view until the next move. draw compares the current item with lastCurrent_ to notice a selection
 * changed from outside, and scrolls to it.
 */
#include <algorithm>

#include "toolkit/controls.h"

namespace q4 {
namespace {

constexpr int wheelStep = 3;
constexpr std::uint8_t scrollTrack = 0xB0;
constexpr std::uint8_t scrollThumb = 0xDB;

}  // namespace

ListBox::ListBox(HotKeyText label, int labelRow, int labelCol, int row, int col, int width,
                 int height, std::span<const std::string> items, int& selection, bool moveEndsRun)
    : ListBox(std::move(label), labelRow, labelCol, row, col, width, height,
              std::make_unique<TextItems>(items), nullptr, selection, moveEndsRun) {}

ListBox::ListBox(HotKeyText label, int labelRow, int labelCol, int row, int col, int width,
                 int height, const ListItems& items, int& selection, bool moveEndsRun)
    : ListBox(std::move(label), labelRow, labelCol, row, col, width, height, nullptr, &items,
              selection, moveEndsRun) {}

// Either `own` or `items` must be set. items_ may refer to the object ownItems_ holds, so
// ownItems_ has to be declared, and thus initialised, before items_.
ListBox::ListBox(HotKeyText label, int labelRow, int labelCol, int row, int col, int width,
                 int height, std::unique_ptr<const ListItems> own, const ListItems* items,
                 int& selection, bool moveEndsRun)
    : Control(std::move(label), labelRow, labelCol),
      row_(row),
      col_(col),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      ownItems_(std::move(own)),
      items_(items != nullptr ? *items : *ownItems_),
      selection_(selection),
      moveEndsRun_(moveEndsRun) {
    keepCurrentVisible();
}

// Clamps on reading and leaves the caller's variable alone: with 5 items a selection of 9 counts
// as 5. An empty list gives 0.
int ListBox::current() const {
    const int n = count();
    return n == 0 ? 0 : std::clamp(selection_, 1, n);
}

Area ListBox::body() const {
    return {row_, col_, height_, width_ + (hasScrollBar() ? 1 : 0)};
}

void ListBox::keepCurrentVisible() {
    const int cur = current();
    if (cur < top_) top_ = cur;
    // With height 5 and top 1, item 8 moves top to 4, so items 4 to 8 show. The clamp below also
    // lifts the 0 of an empty list back to 1.
    if (cur >= top_ + height_) top_ = cur - height_ + 1;
    top_ = std::clamp(top_, 1, std::max(1, count() - height_ + 1));
    lastCurrent_ = cur;
}

void ListBox::choose(int item) {
    const int n = count();
    if (n == 0) return;
    selection_ = std::clamp(item, 1, n);
    keepCurrentVisible();
}

Reaction ListBox::moveTo(int item) {
    const int before = current();
    choose(item);
    // Compares clamped positions, so Down on the last item never ends the run.
    return moveEndsRun_ && current() != before ? Reaction::press : Reaction::handled;
}

Reaction ListBox::onKey(KeyCode key) {
    const int cur = current();
    switch (key) {
        case key::left:
            return Reaction::previousControl;
        case key::right:
            return Reaction::nextControl;
        case key::up:
            return moveTo(cur - 1);
        case key::down:
            return moveTo(cur + 1);
        case key::pageUp:
            return moveTo(cur - height_);
        case key::pageDown:
            return moveTo(cur + height_);
        case key::home:
            return moveTo(1);
        case key::end:
            return moveTo(count());
        default:
            return Reaction::ignored;
    }
}

Reaction ListBox::onLetter(std::uint8_t typed, Terminal::Clock::time_point when) {
    const int item = typeAhead_.find(typed, when, items_, current());
    return item == 0 ? Reaction::handled : moveTo(item);
}

Reaction ListBox::onMouse(const MouseEvent& mouse, int row, int col, bool) {
    using Button = MouseEvent::Button;
    if (mouse.button == Button::wheelUp || mouse.button == Button::wheelDown) {
        top_ += mouse.button == Button::wheelUp ? -wheelStep : wheelStep;
        top_ = std::clamp(top_, 1, std::max(1, count() - height_ + 1));
        return Reaction::handled;
    }
    if (mouse.button != Button::left || mouse.action == MouseEvent::Action::release)
        return Reaction::handled;
    if (col >= col_ + width_) {  // the scroll bar: a page towards the click
        // In a bar of 10 rows, clicks on rows 0 to 4 page up and the others page down.
        return moveTo(current() + (row - row_ < height_ / 2 ? -height_ : height_));
    }
    const int item = top_ + (row - row_);
    if (item > count()) return Reaction::handled;
    // The move comes before the double click is looked at, so a press is reported with the clicked
    // item already chosen.
    const Reaction moved = moveTo(item);
    return mouse.action == MouseEvent::Action::doubleClick ? Reaction::press : moved;
}

// The thumb's row (0 .. height - 1) shows where the view stands: at the top
// row only while the first item is in view, at the bottom row only while the
// last one is, and in between otherwise, so any scrolling moves it off an end.
int ListBox::thumbRow() const {
    const int lastTop = std::max(1, count() - height_ + 1);
    if (top_ <= 1 || height_ == 1) return 0;
    if (top_ >= lastTop) return height_ - 1;
    // Two rows leave none in between, so the thumb takes the nearer end: with lastTop 11, top 5
    // gives row 0 and top 6 gives row 1.
    if (height_ == 2) return (2 * (top_ - 1) >= lastTop - 1) ? 1 : 0;
    // Spreads tops 2 to lastTop - 1 over the inner rows. For 20 items in 10 rows lastTop is 11:
    // top 2 gives row 1 and top 10 gives 1 + 64 / 9 = 8, leaving rows 0 and 9 to the ends.
    return 1 + (top_ - 2) * (height_ - 2) / std::max(1, lastTop - 2);
}

void ListBox::drawScrollBar(const ControlView& view, std::uint8_t attr) const {
    const int thumb = thumbRow();
    for (int i = 0; i < height_; ++i) {
        view.screen.setCell(view.originRow + row_ + i, view.originCol + col_ + width_,
                            Cell{i == thumb ? scrollThumb : scrollTrack, attr});
    }
}

void ListBox::draw(const ControlView& view) {
    if (current() != lastCurrent_) keepCurrentVisible();
    // The source may have shrunk while the current item stayed the same, so top_ is limited again
    // even without a move.
    top_ = std::clamp(top_, 1, std::max(1, count() - height_ + 1));
    drawLabel(view);
    const DialogColours& c = view.colours;
    const int n = count();
    const int cur = current();
    const std::uint8_t plain = view.enabled ? c.list : c.listDisabled;
    const std::uint8_t highlight = !view.enabled  ? c.listDisabled
                                   : view.focused ? c.listHighlight
                                                  : c.listHighlightUnfocused;
    for (int i = 0; i < height_; ++i) {
        const int item = top_ + i;
        const std::uint8_t attr = item == cur ? highlight : plain;
        const std::string_view text = item <= n ? items_.item(item) : std::string_view();
        HotKeyText::literal(text).draw(view.screen, view.originRow + row_ + i,
                                       view.originCol + col_, attr, attr, width_);
        const int shown = std::min(width_, static_cast<int>(text.size()));
        // Fills the rest of the row, which carries the highlight across the full width and wipes
        // longer text from an earlier draw.
        view.screen.fill(view.originRow + row_ + i, view.originCol + col_ + shown, 1,
                         width_ - shown, ' ', attr);
    }
    if (hasScrollBar()) {
        drawScrollBar(view, view.enabled ? c.scrollBar : c.listDisabled);
    } else if (scrollBarShown_) {  // the items got fewer: the bar goes
        // The bar's column lies outside width_, so the row loop above never clears it.
        view.screen.fill(view.originRow + row_, view.originCol + col_ + width_, height_, 1, ' ',
                         c.window);
    }
    scrollBarShown_ = hasScrollBar();
}

}  // namespace q4
