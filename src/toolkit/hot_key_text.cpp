#include "toolkit/hot_key_text.h"

#include <algorithm>

#include "screen/cp437.h"

namespace q4 {

HotKeyText HotKeyText::parse(std::string_view marked) {
    HotKeyText t;
    t.shown.reserve(marked.size());
    for (std::size_t i = 0; i < marked.size(); ++i) {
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
    return hot != 0 && typed > ' ' && cp437ToUpper(typed) == cp437ToUpper(hot);
}

bool isAltHotKey(std::uint8_t hot, KeyCode key) {
    if (hot == 0 || typedChar(key) != 0) return false;
    const KeyCode alt = altKey(hot);
    return alt != 0 && alt == key;
}

}  // namespace q4
