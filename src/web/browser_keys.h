#pragma once
// The page's keyboard and clipboard input in the program's terms: a
// KeyboardEvent's `key` and modifiers as a PC key code, pasted text as code
// page 437. Pure functions, so they are tested without a browser.
#include <string>
#include <string_view>

#include "screen/key_codes.h"

namespace q4::web {

// The bits of KeyboardEvent's modifier state that decide the key code.
namespace modifier {
inline constexpr int shift = 1;
inline constexpr int ctrl = 2;
inline constexpr int alt = 4;
inline constexpr int altGraph = 8;  // AltGr: the keyboard's third level (@, {, ...), typed text
inline constexpr int meta = 16;     // Cmd on a Mac, the Windows key: always the browser's
}  // namespace modifier

// The key code of a keydown event (`key` is KeyboardEvent.key, UTF-8, and
// `code` KeyboardEvent.code, the key's place), or 0 for a key the program does
// not take: the browser keeps it (Ctrl+C, Ctrl+V, Ctrl+Tab, Cmd+anything, a
// dead key, a character code page 437 lacks).
KeyCode browserKey(std::string_view key, std::string_view code, int modifiers);

// Pasted text for the focused field: code page 437, without line ends and
// other control characters; what code page 437 cannot show is dropped, as the
// terminal does.
std::string pastedText(std::string_view utf8);

}  // namespace q4::web
