/*
 * Checks the conversions between code page 437 bytes, Unicode characters and UTF-8, along with
 * upper-casing and the reduction of a code to plain ASCII. The functions under test are free
 * functions and the tests share no state, so their order does not matter. Two ways into the code
 * page are kept apart: toCp437 throws on text it cannot hold, while toCp437Shown puts a
 * replacement character there and goes on.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace q4 {
namespace {

TEST(Cp437, EveryCodeSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    // Code 0 is left out because it becomes a space, which comes back as 0x20 and not as 0.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(toCp437(cp437ToUtf8(all)), all);
}

TEST(Cp437, EveryCodeShowsADistinctCharacter) {
    std::set<char32_t> seen;
    for (int c = 1; c < 256; ++c) {
        const char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(c));
        // insert reports false for a character already in the set, so two codes sharing one
        // character fail at the second.
        EXPECT_TRUE(seen.insert(u).second) << "code " << c;
        EXPECT_EQ(unicodeToCp437(u), c);
    }
}

TEST(Cp437, CodeZeroShowsAsBlank) {
    EXPECT_EQ(cp437ToUnicode(0), U' ');
    EXPECT_EQ(cp437ToUtf8(std::string(1, '\0')), " ");
}

TEST(Cp437, ShowsThePcScreenSymbols) {
    struct Case {
        std::uint8_t code;
        char32_t shown;
    };
    const Case cases[] = {
        {0x01, U'☺'}, {0x03, U'♥'}, {0x10, U'►'}, {0x18, U'↑'}, {0x1F, U'▼'},      {0x7F, U'⌂'},
        {0x81, U'ü'}, {0x84, U'ä'}, {0x8E, U'Ä'}, {0x94, U'ö'}, {0x99, U'Ö'},      {0x9A, U'Ü'},
        {0xE1, U'ß'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'},      {0xBC, U'╝'},
        {0xDA, U'┌'}, {0xDB, U'█'}, {0xB0, U'░'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.shown) << int(c.code);
}

TEST(Cp437, ConvertsGermanLiterals) {
    // The expected literal is split because a hex escape takes in all hex digits that follow, and
    // the f of "ffnen" is one.
    EXPECT_EQ(toCp437("Öffnen"),
              "\x99"
              "ffnen");
    EXPECT_EQ(toCp437("Schlüssel ß"),
              "Schl\x81"
              "ssel \xE1");
    EXPECT_EQ(cp437ToUtf8("Gegenst\x84nde"), "Gegenstände");
}

TEST(Cp437, RejectsLiteralsItCannotHold) {
    const char* bad[] = {
        "Euro €",            // not in code page 437
        "\xC3",              // truncated sequence
        "\xC3\x28",          // bad continuation byte
        "\xC0\xAF",          // overlong form
        "\xED\xA0\x80",      // surrogate
        "\xFF",              // no UTF-8 lead byte
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
    };
    for (const char* text : bad) EXPECT_THROW(toCp437(text), std::invalid_argument) << text;
    // The result must be wider than a byte, since -1 has to differ from all codes from 0 to 255.
    EXPECT_EQ(unicodeToCp437(U'€'), -1);
}

TEST(Cp437, ShowsAnyTextReplacingWhatItCannotHold) {
    EXPECT_EQ(toCp437Shown("Spielstände/ä.sav"), toCp437("Spielstände/ä.sav"));
    // One replacement stands for one character, not one byte: both characters take three bytes in
    // UTF-8.
    EXPECT_EQ(toCp437Shown("日本.SAV"), "??.SAV");
    EXPECT_EQ(toCp437Shown("a\xFF\xC3"
                           "b"),
              "a??b")
        << "invalid and unfinished UTF-8";
    // 0xE2 announces three bytes and only two are there; the unfinished sequence gives a single
    // '#'.
    EXPECT_EQ(toCp437Shown("\xE2\x82", '#'), "#");
}

TEST(Cp437, FallsBackToPlainLettersAndLineDrawing) {
    struct Case {
        std::uint8_t code;
        char plain;
    };
    const Case cases[] = {
        {'A', 'A'},  {0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'}, {0x8E, 'A'}, {0x99, 'O'},
        {0x9A, 'U'}, {0xE1, 's'}, {0x82, 'e'}, {0x00, ' '}, {0xFF, ' '}, {0x10, '>'},
        {0xB3, 0},   {0xC4, 0},   {0xC9, 0},   {0xDB, 0},   {0xB0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(asciiFallback(c.code), c.plain) << int(c.code);
    // The result is 0 exactly for 0xB0 to 0xDF; the other codes must give printable ASCII, 0x20 to
    // 0x7E.
    for (int c = 0; c < 256; ++c) {
        const char plain = asciiFallback(static_cast<std::uint8_t>(c));
        const bool lineDrawing = c >= 0xB0 && c <= 0xDF;
        EXPECT_EQ(plain == 0, lineDrawing) << c;
        if (!lineDrawing) {
            EXPECT_TRUE(plain >= 0x20 && plain < 0x7F) << c;
        }
    }
}

TEST(Cp437, UpperCasesLettersAndUmlauts) {
    const std::string lower = toCp437("abcxyzäöüéåçñ");
    const std::string upper = toCp437("ABCXYZÄÖÜÉÅÇÑ");
    // Both lists need the same number of letters, as one index walks both. Each letter is one byte
    // here: ä is 0x84, Ä is 0x8E.
    for (std::size_t i = 0; i < lower.size(); ++i) {
        EXPECT_EQ(cp437ToUpper(static_cast<std::uint8_t>(lower[i])),
                  static_cast<std::uint8_t>(upper[i]));
    }
    for (char c : toCp437("AÄ1-ß ")) {
        EXPECT_EQ(cp437ToUpper(static_cast<std::uint8_t>(c)), static_cast<std::uint8_t>(c));
    }
}

}  // namespace
}  // namespace q4
