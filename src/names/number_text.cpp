/*
 * Converts between integers and the texts of edit fields without losing precision. A typed text or
 * a double first becomes a TextNumber, which keeps sign, whole part and the fraction's relation to
 * one half; comparing and rounding then work on integers alone. normalise compares this exact form
 * with the limits before any rounding, and readRounded gives the integer to store.
 */
#include "names/number_text.h"

#include <limits>

namespace q4 {

namespace {

constexpr std::uint64_t uint64Max = std::numeric_limits<std::uint64_t>::max();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The magnitude of a (possibly most negative) int64 without overflow.
std::uint64_t magnitude(std::int64_t value) {
    // Negating the lowest int64 directly would overflow. Adding 1 first avoids that:
    // -9223372036854775808 becomes 9223372036854775807 after negation, and the last +1 is done
    // unsigned.
    return value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1
                     : static_cast<std::uint64_t>(value);
}

int compareWhole(std::uint64_t a, std::uint64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

std::string numberText(std::int64_t value) {
    std::string digits = std::to_string(magnitude(value));
    return (value < 0 ? "-" : " ") + digits;
}

// A text longer than the width is returned whole, never cut: 1000 in width 3 stays "1000".
std::string rightAligned(std::int64_t value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

NumberRange rightAlignedRange(std::int64_t lowest, std::int64_t highest, int width) {
    return NumberRange{lowest, highest, rightAligned(highest, width), rightAligned(lowest, width)};
}

int TextNumber::compare(std::int64_t value) const {
    // A negative flag on a zero value is ignored here, so that such a number still equals 0.
    const bool isZero = whole == 0 && fraction == Fraction::none;
    if (!negative || isZero) {
        if (value < 0) return 1;
        const int byWhole = compareWhole(whole, static_cast<std::uint64_t>(value));
        if (byWhole != 0) return byWhole;
        return fraction == Fraction::none ? 0 : 1;
    }
    // This number is negative: -(whole + fraction).
    if (value >= 0) return -1;
    // Among negative numbers the larger magnitude is the smaller number, hence the reversed signs:
    // -3.5 against -3 has equal whole parts, and the fraction makes it less.
    const int byWhole = compareWhole(whole, magnitude(value));
    if (byWhole != 0) return -byWhole;
    return fraction == Fraction::none ? 0 : -1;
}

std::int64_t TextNumber::rounded() const {
    std::uint64_t result = whole;
    // A half goes up only from an odd whole part: 2.5 gives 2, 3.5 gives 4. The sign is applied
    // afterwards, so -2.5 gives -2.
    const bool up =
        fraction == Fraction::aboveHalf || (fraction == Fraction::half && whole % 2 == 1);
    if (up && result != uint64Max) ++result;
    constexpr std::uint64_t int64Max = std::numeric_limits<std::int64_t>::max();
    if (!negative) return static_cast<std::int64_t>(result > int64Max ? int64Max : result);
    if (result > int64Max) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(result);
}

TextNumber readNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    TextNumber number;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    bool anyDigit = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        anyDigit = true;
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. After
        // 1844674407370955161 a digit 5 still fits, while a 6 saturates; once saturated, further
        // digits leave the value there.
        if (number.whole > (uint64Max - digit) / 10) {
            number.whole = uint64Max;
        } else {
            number.whole = number.whole * 10 + digit;
        }
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Only the first fraction digit and whether anything non-zero follows matter.
        int first = -1;
        bool nonZeroAfterFirst = false;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            anyDigit = true;
            if (first < 0) {
                first = text[at] - '0';
            } else if (text[at] != '0') {
                nonZeroAfterFirst = true;
            }
        }
        using Fraction = TextNumber::Fraction;
        // "2.5" and "2.500" are exact halves, "2.501" is above. "2.05" has first digit 0 but
        // something non-zero after it, so it counts as below half.
        if (first > 5 || (first == 5 && nonZeroAfterFirst)) {
            number.fraction = Fraction::aboveHalf;
        } else if (first == 5) {
            number.fraction = Fraction::half;
        } else if (first > 0 || nonZeroAfterFirst) {
            number.fraction = Fraction::belowHalf;
        }
    }
    // A lone sign or point leaves no digit behind and reads as plain zero, while ".5" and "3." are
    // accepted.
    if (!anyDigit) return TextNumber{};
    number.negative =
        negative && (number.whole != 0 || number.fraction != TextNumber::Fraction::none);
    return number;
}

std::int64_t readRounded(std::string_view text) {
    return readNumber(text).rounded();
}

TextNumber exactNumber(double value) {
    constexpr double twoTo64 = 18446744073709551616.0;
    TextNumber number;
    const double magnitude = value < 0 ? -value : value;
    // Written as a negated comparison because each comparison with NaN is false. It also keeps
    // values too large for uint64 away from the cast below, where they would be undefined
    // behaviour.
    if (!(magnitude < twoTo64)) {  // NaN too
        number.whole = uint64Max;
    } else {
        // Both exact: below 2^53 the whole part and the rest are doubles
        // without rounding, above it a double has no fraction.
        number.whole = static_cast<std::uint64_t>(magnitude);
        const double fraction = magnitude - static_cast<double>(number.whole);
        using Fraction = TextNumber::Fraction;
        number.fraction = fraction == 0     ? Fraction::none
                          : fraction < 0.5  ? Fraction::belowHalf
                          : fraction == 0.5 ? Fraction::half
                                            : Fraction::aboveHalf;
    }
    number.negative =
        value < 0 && (number.whole != 0 || number.fraction != TextNumber::Fraction::none);
    return number;
}

// A fraction counts: "255.4" exceeds a highest value of 255 and is replaced. A text without a
// number reads as 0, so an empty field stays empty if 0 is in range and otherwise becomes a limit
// text.
bool normalise(std::string& text, const NumberRange& range) {
    const TextNumber number = readNumber(text);
    if (number.compare(range.highest) > 0) {
        text = range.highestText;
        return true;
    }
    if (number.compare(range.lowest) < 0) {
        text = range.lowestText;
        return true;
    }
    return false;
}

}  // namespace q4
