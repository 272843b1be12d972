/*
 * Makes text printable by turning control characters into visible escapes and invalid UTF-8 into a
 * replacement. Both public functions walk the text with eachCharacter and differ in their rules:
 * escaped also escapes line breaks and tabs, while forTerminal keeps them and can reduce the rest
 * to ASCII.
 */
#include "cli/terminal_text.h"

#include <cstdio>

#include "screen/cp437.h"
#include "screen/utf8.h"

namespace q4::cli {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Covers C0, DEL and C1. C1 matters because some terminals read U+009B as the start of a control
// sequence, just like ESC [.
bool isControl(char32_t u) {
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

std::string escapeOf(char32_t u) {
    char buffer[16];
    if (u < 0x80) {
        std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(u));
    } else {
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(u));
    }
    return buffer;
}

bool isPrintableAscii(char c) {
    // Bytes from 0x80 up fail whether char is signed or not.
    return c >= 0x20 && c < 0x7F;
}

// Calls take(character, bytes) for each character, take(0xFFFD, "") for each
// invalid byte; runs of printable ASCII, which every rule keeps as they are,
// go to keep(bytes) whole.
template <class Keep, class Take>
void eachCharacter(std::string_view text, Keep keep, Take take) {
    while (!text.empty()) {
        std::size_t plain = 0;
        while (plain < text.size() && isPrintableAscii(text[plain])) ++plain;
        if (plain > 0) {
            keep(text.substr(0, plain));
            text.remove_prefix(plain);
            continue;
        }
        const utf8::Step step = utf8::decodeFirst(text);
        if (step.status == utf8::Step::Status::ok) {
            take(step.value, text.substr(0, step.length));
            text.remove_prefix(step.length);
        } else {
            // The empty bytes tell an invalid byte from a real U+FFFD in the text. Dropping just
            // one byte lets decoding resume at the next valid character.
            take(U'\uFFFD', std::string_view());
            text.remove_prefix(1);
        }
    }
}

char plainLetter(char32_t u) {
    if (u < 0x80) return static_cast<char>(u);
    const int code = unicodeToCp437(u);
    if (code < 0) return '?';
    const char plain = asciiFallback(static_cast<std::uint8_t>(code));
    // Blanks and unprintable fallbacks become '?', so the character stays noticeable.
    return plain > 0x20 && plain < 0x7F ? plain : '?';
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto keep = [&](std::string_view bytes) { out += bytes; };
    eachCharacter(text, keep, [&](char32_t u, std::string_view bytes) {
        if (bytes.empty()) {
            out += replacementCharacter;
        } else if (isControl(u)) {
            out += escapeOf(u);
        } else {
            out += bytes;
        }
    });
    return out;
}

std::string forTerminal(std::string_view text, Charset charset) {
    std::string out;
    out.reserve(text.size());
    const auto keep = [&](std::string_view bytes) { out += bytes; };
    eachCharacter(text, keep, [&](char32_t u, std::string_view bytes) {
        // Must precede the control test, which would escape both.
        if (u == '\n' || u == '\t') {
            out += static_cast<char>(u);
        } else if (isControl(u)) {
            out += escapeOf(u);
        } else if (charset == Charset::plain) {
            // Comes before the test for invalid bytes, so that plain output does not receive the
            // three-byte replacement character.
            out += plainLetter(u);
        } else if (bytes.empty()) {
            out += replacementCharacter;
        } else {
            out += bytes;
        }
    });
    return out;
}

}  // namespace q4::cli
