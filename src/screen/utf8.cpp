/*
 * Decodes and encodes one UTF-8 character per call, keeping no state between calls. The lead byte
 * fixes the length and the smallest value allowed for it; continuation bytes then add six bits
 * each.
 */
#include "screen/utf8.h"

namespace q4::utf8 {

Step decodeFirst(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {Step::Status::ok, lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {Step::Status::invalid, 0, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // E2 82 alone is incomplete with length 2; E2 41 is invalid with length 1, which leaves 41
        // to be decoded on its own.
        if (i >= bytes.size()) return {Step::Status::incomplete, 0, i};
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) return {Step::Status::invalid, 0, i};
        value = (value << 6) | (b & 0x3F);
    }
    // C0 80 yields 0, below the two-byte minimum 0x80, so it is refused although its bit patterns
    // fit.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {Step::Status::invalid, 0, length};
    }
    return {Step::Status::ok, value, length};
}

// Precondition: u is no surrogate and at most U+10FFFF; the ranges below only pick the length.
void append(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace q4::utf8
