#pragma once
// PC key codes: scan code * 256 + character code, as the DOS keyboard reports them.
#include <cstdint>

namespace q4 {

using KeyCode = std::uint16_t;

namespace key {
inline constexpr KeyCode enter = 0x1C0D;  // the keypad Enter reports the same code
inline constexpr KeyCode escape = 0x011B;
inline constexpr KeyCode tab = 0x0F09;
inline constexpr KeyCode shiftTab = 0x0F00;
inline constexpr KeyCode backspace = 0x0E08;
inline constexpr KeyCode space = 0x3920;
inline constexpr KeyCode up = 0x4800;
inline constexpr KeyCode down = 0x5000;
inline constexpr KeyCode left = 0x4B00;
inline constexpr KeyCode right = 0x4D00;
inline constexpr KeyCode home = 0x4700;
inline constexpr KeyCode end = 0x4F00;
inline constexpr KeyCode pageUp = 0x4900;
inline constexpr KeyCode pageDown = 0x5100;
inline constexpr KeyCode insert = 0x5200;
inline constexpr KeyCode del = 0x5300;
inline constexpr KeyCode f1 = 0x3B00;
inline constexpr KeyCode f2 = 0x3C00;
inline constexpr KeyCode f3 = 0x3D00;
inline constexpr KeyCode f4 = 0x3E00;
inline constexpr KeyCode f5 = 0x3F00;
inline constexpr KeyCode f6 = 0x4000;
inline constexpr KeyCode f7 = 0x4100;
inline constexpr KeyCode f8 = 0x4200;
inline constexpr KeyCode f9 = 0x4300;
inline constexpr KeyCode f10 = 0x4400;
inline constexpr KeyCode f11 = 0x8500;
inline constexpr KeyCode f12 = 0x8600;
}  // namespace key

// Scan code of the key that types this code page 437 character on a German
// PC keyboard (letters by their US scan codes, umlauts and ß by their keys);
// 0 when the character has no key of its own.
std::uint8_t scanCodeOf(std::uint8_t cp437Char);

// Alt + the key of this character: character code 0 and the key's scan code.
// 0 when the character has no key (Alt cannot be combined with it).
KeyCode altKey(std::uint8_t cp437Char);

// The key code of typing this code page 437 character without modifiers.
KeyCode typedKey(std::uint8_t cp437Char);

// The character a key code types, 0 for keys that type nothing.
inline std::uint8_t typedChar(KeyCode code) {
    return static_cast<std::uint8_t>(code & 0xFF);
}

}  // namespace q4
