#pragma once
// Numbers as the dialogs' edit texts hold them: the text of a value, reading a
// typed text back exactly (with the rounding every integer field applies), and
// keeping a text within its field's range. Pure functions: no toolkit, no model.
// The editors use them through editors/editor_cycle.h.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace q4 {

// A value as an edit text: one blank before zero and positive values, "-" before
// negative ones, no other padding (" 15", "-3", " 0", " 4294967295").
std::string numberText(std::int64_t value);

// `value` right-aligned in `width` columns (" 255" for width 4, "     0" for 6).
std::string rightAligned(std::int64_t value, int width);

// The leading number of a text, kept exactly: the whole part and where the
// fraction lies relative to one half, so that comparisons and rounding are exact
// over the whole range of the fields (up to 4294967295 and beyond).
struct TextNumber {
    enum class Fraction { none, belowHalf, half, aboveHalf };

    bool negative = false;    // never set for a value that is zero
    std::uint64_t whole = 0;  // saturates at the largest uint64 for absurdly long texts
    Fraction fraction = Fraction::none;

    // <0, 0 or >0 as this number is less than, equal to or greater than `value`.
    int compare(std::int64_t value) const;
    // The nearest integer, a half to the even neighbour; saturated to int64.
    std::int64_t rounded() const;
};

// Reads a text as a number: leading blanks are skipped, then an optional sign,
// digits and an optional decimal fraction; reading stops at the first character
// that does not continue the number. A text that does not begin with a number
// reads as 0 (so "", "   " and "." read 0, "1e3" reads 1, " 7x" reads 7).
TextNumber readNumber(std::string_view text);

// readNumber(text).rounded(): the value an integer field stores.
std::int64_t readRounded(std::string_view text);

// The exact value of a number that comes as a double (a JSON document's), so
// that it rounds by the one rule of the fields, TextNumber::rounded; no
// floating-point library call is involved. Infinities and NaN read as the
// largest whole part, as an absurdly long text does.
TextNumber exactNumber(double value);

// The range of a numeric field with the texts that replace an entry beyond it.
struct NumberRange {
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    std::string highestText;  // replaces a number above `highest`
    std::string lowestText;   // replaces a number below `lowest`
};

// The range with both limits right-aligned in the field's width, as most
// fields show them (" 255" and "   0" in four columns).
NumberRange rightAlignedRange(std::int64_t lowest, std::int64_t highest, int width);

// Range normalisation: a number above the range becomes the upper limit text,
// one below it the lower limit text (the upper limit is tested first); a text
// within the range is left exactly as typed. Returns true when it replaced the text.
bool normalise(std::string& text, const NumberRange& range);

}  // namespace q4
