#include "toolkit/hot_key_text.h"

#include <algorithm>
#include <utility>

#include "screen/cp437.h"

namespace q4 {

HotKeyText HotKeyText::parse(std::string_view marked) {
    HotKeyText t;
    t.shown.reserve(marked.size());
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // Only the first "^" sets the hot key; later ones still vanish, and a "^" at the very end
        // is shown. "a^^b" gives "a^b" with hotIndex 1.
        if (marked[i] == '^' && i + 1 < marked.size()) {
            if (t.hotIndex < 0) t.hotIndex = static_cast<int>(t.shown.size());
            t.shown.push_back(marked[++i]);
        } else {
            t.shown.push_back(marked[i]);
        }
    }
    return t;
}

HotKeyText HotKeyText::literal(std::string_view text) {
    HotKeyText t;
    t.shown = std::string(text);
    return t;
}

void HotKeyText::draw(Screen& screen, int row, int col, std::uint8_t attr, std::uint8_t hotAttr,
                      int maxWidth) const {
    const int n = maxWidth < 0 ? width() : std::min(maxWidth, width());
    for (int i = 0; i < n; ++i) {
        std::uint8_t ch = static_cast<std::uint8_t>(shown[static_cast<std::size_t>(i)]);
        if (ch == 0) ch = ' ';  // raw names pad with 0 bytes
        screen.setCell(row, col + i, Cell{ch, i == hotIndex ? hotAttr : attr});
    }
}

bool isTypedHotKey(std::uint8_t hot, KeyCode key) {
    const std::uint8_t typed = typedChar(key);
    // Requiring more than a blank also rules out 0, which typedChar gives for keys that type no
    // character.
    return hot != 0 && typed > ' ' && cp437ToUpper(typed) == cp437ToUpper(hot);
}

bool isAltHotKey(std::uint8_t hot, KeyCode key) {
    if (hot == 0 || typedChar(key) != 0) return false;
    const KeyCode alt = altKey(hot);
    return alt != 0 && alt == key;
}

namespace {

// The letter an umlaut is written as without one, 0 for other characters.
std::uint8_t plainLetterOf(std::uint8_t c) {
    switch (cp437ToUpper(c)) {
        case 0x8E:  // Ä
            return 'A';
        case 0x99:  // Ö
            return 'O';
        case 0x9A:  // Ü
            return 'U';
        default:
            return 0;
    }
}

}  // namespace

HotKeyGroup::HotKeyGroup(std::vector<std::uint8_t> hotKeys)
    : hot_(std::move(hotKeys)), plain_(hot_.size(), 0) {
    for (std::size_t i = 0; i < hot_.size(); ++i) {
        const std::uint8_t plain = plainLetterOf(hot_[i]);
        const bool taken = std::any_of(hot_.begin(), hot_.end(), [plain](std::uint8_t other) {
            return other != 0 && cp437ToUpper(other) == plain;
        });
        if (plain != 0 && !taken) plain_[i] = plain;
    }
}

bool HotKeyGroup::typed(std::size_t index, KeyCode key) const {
    return isTypedHotKey(hot_[index], key) || isTypedHotKey(plain_[index], key);
}

bool HotKeyGroup::withAlt(std::size_t index, KeyCode key) const {
    return isAltHotKey(hot_[index], key) || isAltHotKey(plain_[index], key);
}

}  // namespace q4
