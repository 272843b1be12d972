/*
 * Checks how numbers are written as text, read back from typed text, rounded and held within a
 * range. Reading keeps the exact decimal value, so that rounding to a whole number and comparing
 * with a limit can give separate answers. Doubles go through exactNumber and must round as the
 * text of the same value does. The last test joins the pieces: a typed text is read, compared with
 * the limits of its range and then left alone or replaced by a fixed limit text.
 */
#include "names/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace q4 {
namespace {

// The place for the sign is used even when there is none, so 15 takes three characters. The
// smallest 64-bit value is included because its magnitude does not fit a signed 64-bit number, and
// simply negating it would overflow.
TEST(NumberText, ShowsOneBlankBeforeZeroAndPositiveValuesAndMinusBeforeNegativeOnes) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {15, " 15"},
        {-3, "-3"},
        {0, " 0"},
        {255, " 255"},
        {-32768, "-32768"},
        {4294967295LL, " 4294967295"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

// The width is a minimum: 0 in 4 columns gets three blanks, while 12345 in 3 columns keeps its
// five digits.
TEST(NumberText, RightAlignedFillsTheFieldWidthWithLeadingBlanks) {
    EXPECT_EQ(rightAligned(255, 4), " 255");
    EXPECT_EQ(rightAligned(0, 4), "   0");
    EXPECT_EQ(rightAligned(-32768, 6), "-32768");
    EXPECT_EQ(rightAligned(0, 11), "          0");
    EXPECT_EQ(rightAligned(4294967295LL, 11), " 4294967295");
    EXPECT_EQ(rightAligned(12345, 3), "12345");  // never cut
}

// rounded and comparison are kept apart because they can disagree: "12.5" rounds to 12 and still
// compares greater than 12.
struct ReadCase {
    const char* text;
    std::int64_t rounded;
    std::int64_t comparedTo;
    int comparison;  // sign of readNumber(text) - comparedTo
};

// Reading stops at the first character that does not continue the number, so "1e3" is 1 and " 1 2"
// is 1. Text without a usable number, such as "- 3" or "--3", counts as 0. Values too large for 64
// bits round to the nearest limit of the type instead of wrapping.
TEST(ReadNumber, ReadsTheLeadingNumberAndRoundsHalfToEven) {
    const ReadCase cases[] = {
        {" 15", 15, 15, 0},
        {"-3", -3, -3, 0},
        {"", 0, 0, 0},
        {"   ", 0, 0, 0},
        {".", 0, 0, 0},
        {"-", 0, 0, 0},
        {"12.5", 12, 12, 1},
        {"12.5", 12, 13, -1},
        {"13.5", 14, 13, 1},
        {"255.5", 256, 255, 1},
        {"-0", 0, 0, 0},
        {"-0.0", 0, 0, 0},
        {"1e3", 1, 1, 0},
        {" 7x", 7, 7, 0},
        {"+8", 8, 8, 0},
        {"5.", 5, 5, 0},
        {".5", 0, 0, 1},
        {"1.5", 2, 1, 1},
        {"2.50001", 3, 2, 1},
        {"2.49999", 2, 2, 1},
        {"2.000", 2, 2, 0},
        {"-0.5", 0, 0, -1},
        {"-2.5", -2, -2, -1},
        {"-2.5", -2, -3, 1},
        {"-3.5", -4, -3, -1},
        {"-3.51", -4, -4, 1},
        {"- 3", 0, 0, 0},
        {"--3", 0, 0, 0},
        {"3-", 3, 3, 0},
        {" 1 2", 1, 1, 0},
        {"-40000", -40000, -32768, -1},
        {"4294967295", 4294967295LL, 4294967295LL, 0},
        {"4294967295.5", 4294967296LL, 4294967295LL, 1},
        {"4294967294.5", 4294967294LL, 4294967295LL, -1},
        {"4294967296", 4294967296LL, 4294967295LL, 1},
        {"99999999999999999999999", std::numeric_limits<std::int64_t>::max(), 4294967295LL, 1},
        {"-99999999999999999999999", std::numeric_limits<std::int64_t>::min(), -32768, -1},
    };
    for (const ReadCase& c : cases) {
        const TextNumber number = readNumber(c.text);
        EXPECT_EQ(number.rounded(), c.rounded) << '"' << c.text << '"';
        EXPECT_EQ(readRounded(c.text), c.rounded) << '"' << c.text << '"';
        const int comparison = number.compare(c.comparedTo);
        // Reduces the result to -1, 0 or 1, so compare is held only to its sign and not to a
        // certain magnitude.
        EXPECT_EQ((comparison > 0) - (comparison < 0), c.comparison)
            << '"' << c.text << "\" against " << c.comparedTo;
    }
}

// A minus before zero, or before no digits at all, is dropped, but "-0.1" keeps it although it
// rounds to 0. This is what lets a range starting at 0 refuse "-0.1" and accept "-0".
TEST(ReadNumber, ZeroIsNeverNegative) {
    EXPECT_FALSE(readNumber("-0").negative);
    EXPECT_FALSE(readNumber("-.").negative);
    EXPECT_TRUE(readNumber("-0.1").negative);
}

// Halves alternate in direction: 1.5 and 2.5 both give 2, and -32767.5 goes to -32768 because
// -32767 is odd. Anything off the half, like 0.51, goes to the nearer number.
TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbourOnBothSidesOfZero) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"0.5", 0},           {"1.5", 2},           {"2.5", 2},         {"3.5", 4},
        {"-0.5", 0},          {"-1.5", -2},         {"-2.5", -2},       {"0.49", 0},
        {"0.51", 1},          {"65534.5", 65534},   {"65535.5", 65536}, {"32767.5", 32768},
        {"-32768.5", -32768}, {"-32767.5", -32768},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(readRounded(text), expected) << text;
}

// A document's numbers come as doubles: they round as the text of the same
// value does, and as the rounding of the floating-point library did before.
TEST(RoundHalfToEven, ADoubleRoundsAsTheTextOfItsExactValue) {
    // The long texts spell out the binary value of the double beside them. The one just below a
    // half must give 0; adding 0.5 and cutting off would give 1, because that sum is itself
    // rounded up to 1.0.
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5"},
        {2.5, "2.5"},
        {3.5, "3.5"},
        {-2.5, "-2.5"},
        {-0.0, "-0"},
        {-0.25, "-0.25"},
        {0.49999999999999994, "0.49999999999999994448884876874217"},  // the double below a half
        {0.5000000000000001, "0.50000000000000011102230246251565"},
        {4294967295.5, "4294967295.5"},
        {4503599627370495.5, "4503599627370495.5"},  // the last doubles with halves
        {4503599627370496.5, "4503599627370496"},    // no such double: it is the even one
        {9007199254740993.0, "9007199254740992"},
        {1e19, "10000000000000000000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(exactNumber(value).rounded(), readRounded(text)) << text;
        // Converting a double outside the 64-bit range to an integer is undefined, so 1e19 is
        // compared only with its text.
        if (value > -9.2e18 && value < 9.2e18) {
            EXPECT_EQ(exactNumber(value).rounded(),
                      static_cast<std::int64_t>(std::nearbyint(value)))
                << text;
        }
    }
    // Steps of a quarter from -25000 to 25000 are exact in binary, so true halves are met on both
    // sides of zero. nearbyint follows the current rounding mode, which by default takes halves to
    // the even neighbour.
    for (int quarters = -100000; quarters <= 100000; ++quarters) {
        const double value = quarters / 4.0;
        ASSERT_EQ(exactNumber(value).rounded(), static_cast<std::int64_t>(std::nearbyint(value)))
            << value;
    }
    // Values beyond the 64-bit range, infinity included, end at the limit on their side; a NaN has
    // no side and gives the upper limit.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(exactNumber(1e300).rounded(), most);
    EXPECT_EQ(exactNumber(-1e300).rounded(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(exactNumber(std::numeric_limits<double>::infinity()).rounded(), most);
    EXPECT_EQ(exactNumber(std::numeric_limits<double>::quiet_NaN()).rounded(), most);
}

// typed is the text before the call and shown the text after it; when they are equal, the call
// must report that nothing was replaced.
struct NormaliseCase {
    const char* what;
    NumberRange range;
    const char* typed;
    const char* shown;
};

// The exact value is judged, not the rounded one: "255.4" rounds to 255 but is above it and
// becomes " 255". Text within the range stays as typed, even "12abc". An empty text reads as 0, so
// it stays empty for a byte and becomes "  18" for an age starting at 18.
TEST(Normalise, ReplacesOutOfRangeTextsByTheirLimitTextAndKeepsOthersAsTyped) {
    // After the two limits come the text for a value too high and then the one for a value too
    // low.
    const NumberRange byte{0, 255, " 255", "   0"};
    const NumberRange naturalAge{18, 254, " 254", "  18"};
    const NumberRange armourClass{0, 255, "   255", "     0"};
    const NumberRange hitPoints{-32768, 32767, " 32767", "-32768"};
    const NumberRange spellPoints{0, 32767, " 32767", "     0"};
    const NumberRange money{0, 4294967295LL, " 4294967295", "          0"};
    const NumberRange food{0, 65535, " 65535", "     0"};
    // The upper text has its blank behind the number; limit texts are taken as written, not built
    // from the limit.
    const NumberRange counter{0, 255, "255 ", "   0"};
    const NormaliseCase cases[] = {
        {"byte", byte, "256", " 255"},
        {"byte", byte, "-1", "   0"},
        {"byte", byte, "300", " 255"},
        {"byte", byte, "999", " 255"},
        {"byte", byte, "255", "255"},
        {"byte", byte, "255.4", " 255"},
        {"byte", byte, "-0", "-0"},
        {"byte", byte, "-0.1", "   0"},
        {"byte", byte, "", ""},
        {"byte", byte, "12abc", "12abc"},
        {"byte", byte, " 7", " 7"},
        {"natural age", naturalAge, "10", "  18"},
        {"natural age", naturalAge, "", "  18"},
        {"natural age", naturalAge, "300", " 254"},
        {"natural age", naturalAge, "18", "18"},
        {"natural age", naturalAge, "254", "254"},
        {"armour class", armourClass, "300", "   255"},
        {"armour class", armourClass, "-2", "     0"},
        {"hit points", hitPoints, "-5", "-5"},
        {"hit points", hitPoints, "-40000", "-32768"},
        {"hit points", hitPoints, "40000", " 32767"},
        {"spell points", spellPoints, "-5", "     0"},
        {"spell points", spellPoints, "32768", " 32767"},
        {"gold", money, "4294967296", " 4294967295"},
        {"gold", money, "99999999999", " 4294967295"},
        {"gold", money, "-7", "          0"},
        {"gold", money, "4294967295", "4294967295"},
        {"food", food, "70000", " 65535"},
        {"food", food, "-1", "     0"},
        {"counter", counter, "300", "255 "},
        {"counter", counter, "-3", "   0"},
    };
    for (const NormaliseCase& c : cases) {
        std::string text = c.typed;
        const bool replaced = normalise(text, c.range);
        EXPECT_EQ(text, c.shown) << c.what << " typed \"" << c.typed << '"';
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        EXPECT_EQ(replaced, std::string(c.typed) != c.shown) << c.what << " \"" << c.typed << '"';
    }
}

}  // namespace
}  // namespace q4
