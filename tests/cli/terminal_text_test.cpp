// Outside text never reaches a terminal as a control sequence.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

namespace q4::cli {
namespace {

TEST(TerminalText, EscapesEveryControlCharacterAndReplacesInvalidUtf8) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"-\x1b]0;pwned\x07.SAV", "-\\x1b]0;pwned\\x07.SAV"},
        {"\x1b]52;c;aGVsbG8=\x1b\\", "\\x1b]52;c;aGVsbG8=\\x1b\\"},
        {"a\nb\tc\rd", "a\\x0ab\\x09c\\x0dd"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xC2\x9B"
         "31m",
         "c1 \\u009b31m"},  // U+009B, the 8-bit CSI
        // Both edges of C1, and the first character after it, which stays.
        {"\xC2\x80|\xC2\x9F|\xC2\xA0|\xC2\x7F", "\\u0080|\\u009f|\xC2\xA0|\xEF\xBF\xBD\\x7f"},
        {"bad \xFF\xC3", "bad \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Glück ß ☺", "Glück ß ☺"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const Case& c : cases) EXPECT_EQ(escaped(c.text), c.expected) << c.text;
}

TEST(TerminalText, PlainLettersForATerminalWithoutUtf8) {
    EXPECT_EQ(forTerminal("Persönlichkeit Größe\n", Charset::plain), "Personlichkeit Grose\n");
    EXPECT_EQ(forTerminal("Zeile\tzwei\n", Charset::utf8), "Zeile\tzwei\n");
    EXPECT_EQ(forTerminal("x\x1b[2J\xFF", Charset::plain), "x\\x1b[2J?");
    EXPECT_EQ(forTerminal("€", Charset::plain), "?");
}

}  // namespace
}  // namespace q4::cli
