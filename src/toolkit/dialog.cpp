/*
 * The dialog owns its controls and draws them on a screen it shares with whatever lies beneath.
 * beginRun() settles the focus, then handle() takes one event at a time: keys and pasted text go
 * to the focused control, mouse events to the one under the pointer. react() turns the control's
 * answer into a focus move, a bell request or an End, which tells the caller that the run is over.
 * Controls are numbered from 1 in the order they were added, and 0 means none.
 */
#include "toolkit/dialog.h"

#include <algorithm>

#include "toolkit/box.h"
#include "toolkit/hot_key_text.h"

namespace q4 {

Dialog::Dialog(Screen& screen, StatusRow& statusRow, const DialogColours& colours,
               WindowPlacement placement, std::string_view title, bool framed, bool shadow)
    : screen_(screen),
      statusRow_(statusRow),
      colours_(colours),
      placement_(placement),
      saved_(placement) {
    const auto [row, col, height, width] = placement;
    // The saved area includes the shadow: a 10 x 40 window keeps 11 x 42 cells, 462 in all.
    if (shadow) {
        saved_.height += shadowRows;
        saved_.width += shadowColumns;
    }
    beneath_.reserve(static_cast<std::size_t>(saved_.height * saved_.width));
    // Must run before the fill below, which overwrites these cells; the order is row by row.
    for (int r = 0; r < saved_.height; ++r)
        for (int c = 0; c < saved_.width; ++c) beneath_.push_back(screen_.cell(row + r, col + c));

    screen_.fill(row, col, height, width, ' ', colours_.window);
    if (framed) {
        drawBox(screen_, row, col, height, width, BoxStyle::double_, colours_.frame);
        // The title is cut to leave both corners visible. With width 20 and 7 characters it starts
        // 6 columns in.
        const int shown = std::min(static_cast<int>(title.size()), std::max(0, width - 2));
        screen_.put(row, col + (width - shown) / 2,
                    title.substr(0, static_cast<std::size_t>(shown)), colours_.title);
    }
    if (shadow) drawWindowShadow(screen_, row, col, height, width);
}

// Reads the cells in the order the constructor stored them. Overlapping dialogs have to be
// restored last opened first, because each saved the screen as it was when it opened.
void Dialog::restoreBeneath() {
    auto cell = beneath_.begin();
    for (int r = 0; r < saved_.height; ++r)
        for (int c = 0; c < saved_.width; ++c)
            screen_.setCell(saved_.row + r, saved_.col + c, *cell++);
}

int Dialog::add(std::unique_ptr<Control> control) {
    controls_.push_back(std::move(control));
    // Grows together with controls_, as both are indexed by number - 1.
    enabled_.push_back(true);
    const int number = controlCount();
    // The first control added takes the focus, even before any run begins.
    if (focused_ == 0) setFocus(number);
    redraw();
    return number;
}

Control* Dialog::control(int number) const {
    return number >= 1 && number <= controlCount()
               ? controls_[static_cast<std::size_t>(number - 1)].get()
               : nullptr;
}

bool Dialog::isEnabled(int number) const {
    return number >= 1 && number <= controlCount() &&
           enabled_[static_cast<std::size_t>(number - 1)];
}

void Dialog::drawFrame(int row, int col, int height, int width) {
    drawBox(screen_, placement_.row + row, placement_.col + col, height, width, BoxStyle::single,
            colours_.frame);
}

void Dialog::drawText(int row, int col, std::string_view text, std::uint8_t attr) {
    HotKeyText::literal(text).draw(screen_, placement_.row + row, placement_.col + col, attr, attr);
}

// The next enabled control after `from` in direction `step`, wrapping; `from`
// itself when it is the only one, 0 when none is enabled.
int Dialog::nextEnabled(int from, int step) const {
    const int n = controlCount();
    if (n == 0) return 0;
    int candidate = from;
    for (int i = 0; i < n; ++i) {
        // Works from 0 and adds n because % can be negative in C++: of 4 controls, stepping back
        // from 1 gives -1, then 3, hence control 4.
        candidate = ((candidate - 1 + step) % n + n) % n + 1;
        if (isEnabled(candidate)) return candidate;
    }
    return 0;
}

// gainFocus() runs even if the control had the focus already, which is how a new run reaches it.
// Number 0 leaves no control focused.
void Dialog::setFocus(int number) {
    focused_ = number;
    if (Control* c = control(number)) c->gainFocus();
}

void Dialog::enable(int number, bool enabled) {
    if (number < 1 || number > controlCount()) return;
    enabled_[static_cast<std::size_t>(number - 1)] = enabled;
    // The flag is cleared first, so the search cannot come back to this control; if no other is
    // enabled, the focus becomes 0.
    if (!enabled && focused_ == number) setFocus(nextEnabled(number, 1));
    redraw();
}

// A disabled control may be given the focus too (the caller may enable it
// before the next run); a run begins on the next enabled control otherwise.
void Dialog::focus(int number) {
    if (!control(number)) return;
    setFocus(number);
    redraw();
}

void Dialog::redraw() {
    for (int i = 1; i <= controlCount(); ++i) {
        control(i)->draw(ControlView{screen_, placement_.row, placement_.col, colours_,
                                     i == focused_, isEnabled(i)});
    }
    // The caret is read after drawing, since draw() may correct a control's state, as CheckList
    // does with its cursor.
    const Control* focusedControl = control(focused_);
    const auto caret = focusedControl ? focusedControl->caret() : std::nullopt;
    screen_.cursor.visible = caret.has_value();
    if (caret) {
        screen_.cursor.row = placement_.row + caret->row;
        screen_.cursor.col = placement_.col + caret->col;
    }
    statusRow_.show(screen_, focusedControl && isEnabled(focused_) ? focusedControl->statusHint()
                                                                   : std::string_view());
}

void Dialog::beginRun() {
    // Without a focus the search starts from the last control and wraps, so control 1 is tried
    // first.
    setFocus(isEnabled(focused_) ? focused_
                                 : nextEnabled(focused_ == 0 ? controlCount() : focused_, 1));
    redraw();
}

std::optional<Dialog::End> Dialog::handle(const InputEvent& event,
                                          Terminal::Clock::time_point when) {
    std::optional<End> end;
    switch (event.type) {
        case InputEvent::Type::key:
            end = handleKey(event.key, when);
            break;
        case InputEvent::Type::mouse:
            end = handleMouse(event.mouse);
            break;
        // The result of react() is dropped, so pasting can move the focus or ask for the bell but
        // cannot end the run.
        case InputEvent::Type::paste:
            // Only a field takes pasted text; anywhere else it must not act as keys.
            if (Control* c = control(focused_)) react(c->onPaste(event.text), 0);
            break;
        case InputEvent::Type::quit:
            break;
    }
    // Covers each way to end as Enter, including a hot key or a click. The focus has already moved
    // by now, so the control that caused the end is confirmed, and before redraw() so that its
    // changes show. Escape skips this.
    if (end && end->key == key::enter) {
        if (Control* c = control(focused_)) c->confirm();
    }
    redraw();
    return end;
}

// The first value says how the run ends, the second what was really pressed, such as space or a
// hot key.
Dialog::End Dialog::endWithEnter(KeyCode pressed) {
    return End{key::enter, pressed};
}

std::optional<Dialog::End> Dialog::react(Reaction reaction, KeyCode pressed) {
    switch (reaction) {
        case Reaction::previousControl:
            setFocus(nextEnabled(focused_, -1));
            break;
        case Reaction::nextControl:
            setFocus(nextEnabled(focused_, 1));
            break;
        case Reaction::press:
            return endWithEnter(pressed);
        case Reaction::refused:
            bell_ = true;
            break;
        case Reaction::ignored:
        case Reaction::handled:
            break;
    }
    return std::nullopt;
}

std::optional<Dialog::End> Dialog::handleKey(KeyCode key, Terminal::Clock::time_point when) {
    // These four keys are taken before the focused control sees them, so no control can give them
    // another meaning.
    switch (key) {
        case key::escape:
            return End{key::escape, key};
        case key::enter:
            return endWithEnter(key);
        case key::tab:
            return react(Reaction::nextControl, key);
        case key::shiftTab:
            return react(Reaction::previousControl, key);
        default:
            break;
    }
    Control* focused = control(focused_);
    Reaction reaction = focused ? focused->onKey(key) : Reaction::ignored;
    // A letter in a list looks for an entry; only a control that takes no
    // letters leaves it to the hot keys.
    if (reaction == Reaction::ignored && focused && searchesList(key))
        reaction = focused->onLetter(typedChar(key), when);
    // A refused character stops here too: it asks for the bell and is not tried as a hot key.
    if (reaction != Reaction::ignored) return react(reaction, key);
    return activateHotKey(key);
}

// Alt + hot key always; the hot key alone where the focused control does not take
// typed text. Several controls with the same hot key are visited in turn.
std::optional<Dialog::End> Dialog::activateHotKey(KeyCode key) {
    const Control* focused = control(focused_);
    const bool plainAllowed = !(focused && focused->takesTypedText());
    const int n = controlCount();
    std::vector<std::uint8_t> hotKeys;
    // Controls without a hot key add their 0 as well, which keeps the index in the group equal to
    // number - 1.
    for (int number = 1; number <= n; ++number) hotKeys.push_back(control(number)->hotChar());
    const HotKeyGroup group(std::move(hotKeys));
    for (int i = 1; i <= n; ++i) {
        // Starts after the focused control and ends with it: with control 2 of 4 focused the order
        // is 3, 4, 1, 2. With no focus it starts at 1.
        const int number = (focused_ + i - 1) % n + 1;
        const Control* c = control(number);
        const auto index = static_cast<std::size_t>(number - 1);
        if (!isEnabled(number) || c->hotChar() == 0) continue;
        if (!group.withAlt(index, key) && !(plainAllowed && group.typed(index, key))) continue;
        setFocus(number);
        // A button is pressed by its hot key, while other controls merely get the focus.
        if (c->isButton()) return endWithEnter(key);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Dialog::End> Dialog::handleMouse(const MouseEvent& mouse) {
    // Controls know only positions relative to the window, so the event is converted once here.
    const int row = mouse.row - placement_.row;
    const int col = mouse.col - placement_.col;
    const bool wheel = mouse.button == MouseEvent::Button::wheelUp ||
                       mouse.button == MouseEvent::Button::wheelDown;
    for (int number = 1; number <= controlCount(); ++number) {
        Control* c = control(number);
        const bool onBody = c->body().contains(row, col);
        // The first enabled match in number order wins. A disabled control does not block one
        // behind it, and the wheel works on bodies only, not on labels.
        if (!isEnabled(number) || !(onBody || (!wheel && c->labelContains(row, col)))) continue;
        if (wheel) {
            // The answer is ignored, so scrolling neither moves the focus nor ends the run.
            c->onMouse(mouse, row, col, false);
            return std::nullopt;
        }
        // The press has already acted, so its release must not act a second time.
        if (mouse.button != MouseEvent::Button::left || mouse.action == MouseEvent::Action::release)
            return std::nullopt;
        const bool justFocused = number != focused_;
        if (justFocused) setFocus(number);
        // A click on a label gives the focus but is not passed on, as onMouse() expects a position
        // inside body().
        if (!onBody) return std::nullopt;
        // A click counts as Enter on a button and a double click as Enter in a
        // list; a click that only moved a list reports no key.
        const bool asEnter = c->isButton() || mouse.action == MouseEvent::Action::doubleClick;
        return react(c->onMouse(mouse, row, col, justFocused), asEnter ? key::enter : 0);
    }
    return std::nullopt;
}

}  // namespace q4
