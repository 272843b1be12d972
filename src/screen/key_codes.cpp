#include "screen/key_codes.h"

#include <array>
#include <string_view>

namespace q4 {
namespace {

// Scan codes of the keys, indexed by the character they type.
constexpr std::array<std::uint8_t, 256> scanCodes = [] {
    std::array<std::uint8_t, 256> t{};
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr std::uint8_t firstScan[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const auto scan = static_cast<std::uint8_t>(firstScan[r] + i);
            t[static_cast<std::uint8_t>(rows[r][i])] = scan;
            t[static_cast<std::uint8_t>(rows[r][i] - 'a' + 'A')] = scan;
        }
    }
    for (int d = 1; d <= 9; ++d) t['0' + d] = static_cast<std::uint8_t>(0x01 + d);
    t['0'] = 0x0B;
    // The German keys beside the letters.
    t[0x84] = t[0x8E] = 0x28;  // ä Ä
    t[0x94] = t[0x99] = 0x27;  // ö Ö
    t[0x81] = t[0x9A] = 0x1A;  // ü Ü
    t[0xE1] = 0x0C;            // ß
    // Keys that number fields take, where the German keyboard has them.
    t['+'] = 0x1B;
    t['-'] = 0x35;
    t['.'] = 0x34;
    t[','] = 0x33;
    t[' '] = 0x39;
    // The control characters that have a key of their own.
    t[0x08] = 0x0E;  // Backspace
    t[0x09] = 0x0F;  // Tab
    t[0x0D] = 0x1C;  // Enter
    t[0x1B] = 0x01;  // Esc
    return t;
}();

}  // namespace

std::uint8_t scanCodeOf(std::uint8_t cp437Char) {
    return scanCodes[cp437Char];
}

KeyCode altKey(std::uint8_t cp437Char) {
    return static_cast<KeyCode>(scanCodeOf(cp437Char) << 8);
}

KeyCode typedKey(std::uint8_t cp437Char) {
    return static_cast<KeyCode>((scanCodeOf(cp437Char) << 8) | cp437Char);
}

}  // namespace q4
