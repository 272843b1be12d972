#pragma once
// Texts with a hot key: "^" marks the next character as the hot key and is not
// shown ("^Öffnen" shows "Öffnen" with hot key Ö).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/key_codes.h"
#include "screen/screen.h"

namespace q4 {

struct HotKeyText {
    std::string shown;  // the text without the "^"
    int hotIndex = -1;  // position of the hot key in `shown`, -1 when there is none

    static HotKeyText parse(std::string_view marked);
    // A text without hot key, shown exactly as given.
    static HotKeyText literal(std::string_view text);

    bool hasHotKey() const { return hotIndex >= 0; }
    std::uint8_t hotChar() const {
        return hasHotKey() ? static_cast<std::uint8_t>(shown[static_cast<std::size_t>(hotIndex)])
                           : 0;
    }
    int width() const { return static_cast<int>(shown.size()); }

    // Writes the text at (row, col), the hot key in `hotAttr`; at most `maxWidth`
    // columns when given.
    void draw(Screen& screen, int row, int col, std::uint8_t attr, std::uint8_t hotAttr,
              int maxWidth = -1) const;
};

// The typed character `c` names the hot key `hot` (case does not matter, umlauts included).
bool isTypedHotKey(std::uint8_t hot, KeyCode key);
// The key is Alt + the key of the hot key `hot`.
bool isAltHotKey(std::uint8_t hot, KeyCode key);

// The hot keys of one menu's entries or one dialog's controls. On a keyboard
// without umlauts an umlaut hot key (ä, ö, ü) cannot be typed, so it also answers
// to its plain letter (a, o, u), unless another member has that letter as its own.
class HotKeyGroup {
  public:
    explicit HotKeyGroup(std::vector<std::uint8_t> hotKeys);

    // The key, typed alone / with Alt, names the hot key of member `index` (from 0).
    bool typed(std::size_t index, KeyCode key) const;
    bool withAlt(std::size_t index, KeyCode key) const;

  private:
    std::vector<std::uint8_t> hot_;
    std::vector<std::uint8_t> plain_;  // the stand-in letter, 0 for none
};

}  // namespace q4
