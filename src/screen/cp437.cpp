#include "screen/cp437.h"

#include <algorithm>
#include <array>

#include "screen/utf8.h"

namespace q4 {
namespace {

// What each code shows on the PC screen. Code 0 is kept as U+0000 here so that
// the reverse table maps it back; it is shown as a blank.
constexpr std::array<char32_t, 256> unicodeOf = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Plain letters for terminals without UTF-8; 0 = a line-drawing or block character
// (0xB0..0xDF), which the terminal draws with its own line-drawing set.
constexpr std::array<char, 256> plainOf = [] {
    std::array<char, 256> t{};
    constexpr std::string_view controls = " oo******oo*****><|!PS-|^v><L-^v";
    constexpr std::string_view latin = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";
    constexpr std::string_view greekAndMaths = "asGpSsutFOOd8fen=+><()/~o..vn2# ";
    for (int c = 0; c < 0x20; ++c) t[c] = controls[c];
    for (int c = 0x20; c < 0x7F; ++c) t[c] = static_cast<char>(c);
    t[0x7F] = '^';
    for (int c = 0x80; c < 0xB0; ++c) t[c] = latin[c - 0x80];
    for (int c = 0xE0; c < 0x100; ++c) t[c] = greekAndMaths[c - 0xE0];
    return t;
}();

// Unicode to code page 437 for the characters beyond ASCII, sorted by
// character, made when the program is compiled: every command converts
// names, and building a hash map at run time cost more than the converting.
struct Reverse {
    char32_t unicode;
    std::uint8_t code;
    constexpr bool operator<(const Reverse& other) const {
        return unicode != other.unicode ? unicode < other.unicode : code < other.code;
    }
};

constexpr auto reverseTable = [] {
    std::array<Reverse, 0x1F + 0x81 + 3> t{};
    std::size_t n = 0;
    for (int c = 0x01; c < 0x20; ++c) t[n++] = {unicodeOf[c], static_cast<std::uint8_t>(c)};
    for (int c = 0x7F; c < 0x100; ++c) t[n++] = {unicodeOf[c], static_cast<std::uint8_t>(c)};
    // Look-alikes that texts write for the same glyph.
    t[n++] = {0x03B2, 0xE1};  // Greek beta for sharp s
    t[n++] = {0x03BC, 0xE6};  // Greek mu for micro sign
    t[n++] = {0x2126, 0xEA};  // ohm sign for omega
    std::sort(t.begin(), t.end());
    return t;
}();

static_assert(std::adjacent_find(reverseTable.begin(), reverseTable.end(),
                                 [](const Reverse& a, const Reverse& b) {
                                     return a.unicode == b.unicode;
                                 }) == reverseTable.end(),
              "every character stands for one code");
static_assert(reverseTable.front().unicode >= 0x80, "ASCII is not in the table");

}  // namespace

char32_t cp437ToUnicode(std::uint8_t c) {
    return c == 0 ? U' ' : unicodeOf[c];
}

int unicodeToCp437(char32_t u) {
    // ASCII, control characters and DEL keep their byte: literals may carry them.
    if (u < 0x80) return static_cast<int>(u);
    const auto it = std::lower_bound(reverseTable.begin(), reverseTable.end(), Reverse{u, 0});
    return it != reverseTable.end() && it->unicode == u ? it->code : -1;
}

namespace {

// Without a replacement, invalid UTF-8 and characters code page 437 lacks throw.
std::string convertToCp437(std::string_view utf8, const char* replacement) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {  // ASCII keeps its byte
            out += utf8[pos++];
            continue;
        }
        const utf8::Step step = utf8::decodeFirst(utf8.substr(pos));
        pos += step.length;
        const int c = step.status == utf8::Step::Status::ok ? unicodeToCp437(step.value) : -1;
        if (c >= 0) {
            out += static_cast<char>(c);
        } else if (replacement != nullptr) {
            out += *replacement;
        } else if (step.status != utf8::Step::Status::ok) {
            throw std::invalid_argument("invalid UTF-8 in text: " + std::string(utf8));
        } else {
            throw std::invalid_argument("character not in code page 437 in text: " +
                                        std::string(utf8));
        }
    }
    return out;
}

}  // namespace

std::string toCp437(std::string_view utf8) {
    return convertToCp437(utf8, nullptr);
}

std::string toCp437Shown(std::string_view utf8, char replacement) {
    return convertToCp437(utf8, &replacement);
}

std::string cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() * 2);
    for (char c : cp437) {
        if (c >= 0x20 && c < 0x7F) {  // printable ASCII is the same in both
            out += c;
        } else {
            utf8::append(out, cp437ToUnicode(static_cast<std::uint8_t>(c)));
        }
    }
    return out;
}

char asciiFallback(std::uint8_t c) {
    return plainOf[c];
}

std::uint8_t cp437ToUpper(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
    switch (c) {
        case 0x84:
            return 0x8E;  // ä
        case 0x94:
            return 0x99;  // ö
        case 0x81:
            return 0x9A;  // ü
        case 0x82:
            return 0x90;  // é
        case 0x86:
            return 0x8F;  // å
        case 0x87:
            return 0x80;  // ç
        case 0xA4:
            return 0xA5;  // ñ
        default:
            return c;
    }
}

}  // namespace q4
