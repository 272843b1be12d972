#include <algorithm>

#include "toolkit/controls.h"

namespace q4 {

EntryField::EntryField(HotKeyText label, int labelRow, int labelCol, int row, int col,
                       int shownWidth, int maxLength, bool numeric, std::string& text)
    : Control(std::move(label), labelRow, labelCol),
      row_(row),
      col_(col),
      shownWidth_(std::max(1, shownWidth)),
      maxLength_(std::max(1, maxLength)),
      numeric_(numeric),
      text_(text) {}

bool EntryField::accepts(std::uint8_t c) const {
    if (numeric_) return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ' ';
    return c >= 0x20 && c != 0x7F;  // everything code page 437 shows as a character
}

void EntryField::settle() {
    const int length = static_cast<int>(text_.size());
    caret_ = std::clamp(caret_, 0, length);
    // A full field keeps its caret on the last character, so a field exactly as
    // wide as its text never scrolls away from the text's start.
    const int shown = std::min(caret_, maxLength_ - 1);
    if (shown < scroll_) scroll_ = shown;
    if (shown >= scroll_ + shownWidth_) scroll_ = shown - shownWidth_ + 1;
    scroll_ = std::clamp(scroll_, 0, std::max(0, length - shownWidth_ + 1));
    if (length <= shownWidth_ && caret_ < shownWidth_) scroll_ = 0;
}

void EntryField::gainFocus() {
    caret_ = static_cast<int>(text_.size());
    replacePending_ = true;
    settle();
}

bool EntryField::type(std::uint8_t c) {
    if (!accepts(c)) return false;
    if (replacePending_) {
        text_.assign(1, static_cast<char>(c));
        caret_ = 1;
        replacePending_ = false;
    } else if (static_cast<int>(text_.size()) < maxLength_) {
        text_.insert(static_cast<std::size_t>(caret_), 1, static_cast<char>(c));
        ++caret_;
    } else {
        return false;  // full
    }
    return true;
}

// Pasted text goes in as if typed; whatever the field refuses is left out, and
// the bell rings once for the whole paste.
Reaction EntryField::onPaste(std::string_view text) {
    settle();
    bool refused = false;
    for (const char c : text) refused |= !type(static_cast<std::uint8_t>(c));
    settle();
    return refused ? Reaction::refused : Reaction::handled;
}

Reaction EntryField::onKey(KeyCode key) {
    settle();
    const int length = static_cast<int>(text_.size());
    switch (key) {
        case key::up:
            return Reaction::previousControl;
        case key::down:
            return Reaction::nextControl;
        case key::left:
            if (caret_ > 0) --caret_;
            break;
        case key::right:
            if (caret_ < length) ++caret_;
            break;
        case key::home:
            caret_ = 0;
            break;
        case key::end:
            caret_ = length;
            break;
        case key::backspace:
            if (replacePending_) {
                text_.clear();
            } else if (caret_ > 0) {
                text_.erase(static_cast<std::size_t>(--caret_), 1);
            }
            break;
        case key::del:
            if (replacePending_) {
                text_.clear();
            } else if (caret_ < length) {
                text_.erase(static_cast<std::size_t>(caret_), 1);
            }
            break;
        default: {
            const std::uint8_t c = typedChar(key);
            if (c == 0) return Reaction::ignored;  // Alt and function keys
            const bool typed = type(c);
            settle();
            return typed ? Reaction::handled : Reaction::refused;
        }
    }
    replacePending_ = false;  // every editing or moving key drops the selection
    settle();
    return Reaction::handled;
}

Reaction EntryField::onMouse(const MouseEvent& mouse, int, int col, bool justFocused) {
    if (mouse.button != MouseEvent::Button::left || mouse.action != MouseEvent::Action::press)
        return Reaction::handled;
    if (!justFocused) {  // a second click places the caret
        replacePending_ = false;
        caret_ = scroll_ + (col - col_);
        settle();
    }
    return Reaction::handled;
}

void EntryField::draw(const ControlView& view) {
    settle();
    drawLabel(view);
    const DialogColours& c = view.colours;
    const std::uint8_t attr = !view.enabled     ? c.fieldDisabled
                              : !view.focused   ? c.field
                              : replacePending_ ? c.fieldSelected
                                                : c.fieldFocused;
    int first = view.focused ? scroll_ : 0;  // a field without focus shows its start
    const int length = static_cast<int>(text_.size());
    if (numeric_ && length > shownWidth_ && (!view.focused || replacePending_)) {
        // A stored number longer than its field drops the leading blanks that do
        // not fit, so " 100" in three columns reads "100" rather than " 10".
        const int blanks = static_cast<int>(text_.find_first_not_of(' '));
        first = std::min(blanks < 0 ? length : blanks, length - shownWidth_);
    }
    for (int i = 0; i < shownWidth_; ++i) {
        const std::size_t at = static_cast<std::size_t>(first + i);
        std::uint8_t ch = at < text_.size() ? static_cast<std::uint8_t>(text_[at]) : ' ';
        if (ch == 0) ch = ' ';
        view.screen.setCell(view.originRow + row_, view.originCol + col_ + i, Cell{ch, attr});
    }
}

std::optional<Caret> EntryField::caret() const {
    const int shown = std::min({caret_, maxLength_ - 1, scroll_ + shownWidth_ - 1});
    return Caret{row_, col_ + std::max(0, shown - scroll_)};
}

}  // namespace q4
