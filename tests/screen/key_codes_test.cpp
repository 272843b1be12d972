/*
 * Checks how code page 437 characters map to keyboard codes: the scan code alone, the code of a
 * key held with Alt, and the code of a typed key. A key code keeps the scan code in its high byte
 * and the character in its low byte, which is zero for Alt keys.
 */
#include "screen/key_codes.h"

#include <gtest/gtest.h>

#include "screen/cp437.h"

namespace q4 {
namespace {

TEST(KeyCodes, LettersDigitsAndGermanKeysHaveTheirScanCodes) {
    struct Case {
        const char* utf8;
        std::uint8_t scan;
    };
    const Case cases[] = {
        {"q", 0x10}, {"p", 0x19},  {"a", 0x1E},  {"l", 0x26},    {"z", 0x2C},    {"m", 0x32},
        {"Q", 0x10}, {"M", 0x32},  {"1", 0x02},  {"9", 0x0A},    {"0", 0x0B},    {"ä", 0x28},
        {"Ä", 0x28}, {"ö", 0x27},  {"Ö", 0x27},  {"ü", 0x1A},    {"Ü", 0x1A},    {"ß", 0x0C},
        {" ", 0x39}, {"\r", 0x1C}, {"\t", 0x0F}, {"\x1B", 0x01}, {"\x08", 0x0E}, {"=", 0},
    };
    for (const Case& c : cases) {
        // The scan code lookup takes code page bytes, so ä must first turn from two UTF-8 bytes
        // into 0x84.
        const auto ch = static_cast<std::uint8_t>(toCp437(c.utf8)[0]);
        EXPECT_EQ(scanCodeOf(ch), c.scan) << c.utf8;
    }
}

TEST(KeyCodes, AltKeysCarryTheScanCodeAndNoCharacter) {
    EXPECT_EQ(altKey('d'), 0x2000);
    EXPECT_EQ(altKey('D'), 0x2000);
    EXPECT_EQ(altKey('x'), 0x2D00);
    EXPECT_EQ(altKey(0x94), 0x2700);  // ö
    EXPECT_EQ(altKey(0x99), 0x2700);  // Ö
    EXPECT_EQ(altKey('='), 0);        // no key of its own
}

TEST(KeyCodes, TypedKeysMatchTheNamedKeys) {
    EXPECT_EQ(typedKey('\r'), key::enter);
    EXPECT_EQ(typedKey(0x1B), key::escape);
    EXPECT_EQ(typedKey('\t'), key::tab);
    EXPECT_EQ(typedKey(0x08), key::backspace);
    EXPECT_EQ(typedKey(' '), key::space);
    // Scan code 0x1E shifted up eight bits, plus the character 0x61.
    EXPECT_EQ(typedKey('a'), 0x1E61);
    EXPECT_EQ(typedKey(0x84), 0x2884);  // ä
    EXPECT_EQ(typedChar(typedKey('7')), '7');
    EXPECT_EQ(typedChar(key::up), 0);
}

}  // namespace
}  // namespace q4
