#pragma once
// Code page 437, the character set of the DOS screen, in both directions.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace q4 {

// The Unicode character that code page 437 code `c` shows (0 shows as a blank,
// 0x01..0x1F as the graphic symbols of the PC screen).
char32_t cp437ToUnicode(std::uint8_t c);

// The code page 437 code of a Unicode character, or -1 when it has none.
int unicodeToCp437(char32_t u);

// Converts a UTF-8 literal to code page 437. Throws std::invalid_argument for
// invalid UTF-8 or a character code page 437 lacks, so a bad literal fails the tests.
std::string toCp437(std::string_view utf8);

// Converts any UTF-8 text (a file name, a system message) for the screen: what
// code page 437 cannot show, and every invalid byte, becomes `replacement`.
std::string toCp437Shown(std::string_view utf8, char replacement = '?');

// Converts code page 437 bytes to UTF-8 (for messages on standard output and tests).
std::string cp437ToUtf8(std::string_view cp437);

// Plain-letter fallback for terminals without UTF-8: ä -> a, ß -> s, box drawing
// characters -> 0 (meaning: draw with the terminal's line-drawing set).
char asciiFallback(std::uint8_t c);

// Upper case of a code page 437 letter (a..z and ä ö ü é å ç ñ); others unchanged.
std::uint8_t cp437ToUpper(std::uint8_t c);

}  // namespace q4
