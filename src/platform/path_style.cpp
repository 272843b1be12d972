/*
 * Splits paths into drive, directory and name, and compares names with patterns or with each
 * other, following the limits and encoding of a PathStyle. Pure ASCII names are compared byte by
 * byte; others are first decoded into upper-case characters, so that "?" covers one character
 * rather than one byte. Both ways run through the same wildcard loop. The functions keep no state,
 * but directoryOf and nameOf return views into the caller's path.
 */
#include "platform/path_style.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace q4 {

namespace {

#ifdef PATH_MAX
constexpr std::size_t systemPathMax = PATH_MAX;
#else
// POSIX lets a system leave PATH_MAX undefined, so a fallback is needed.
constexpr std::size_t systemPathMax = 4096;
#endif
#ifdef NAME_MAX
constexpr std::size_t systemNameMax = NAME_MAX;
#else
constexpr std::size_t systemNameMax = 255;
#endif

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The letters code page 437 has in both cases, beyond a..z: each pair as code page
// 437 bytes and as Unicode.
struct CasePair {
    std::uint8_t cp437Lower, cp437Upper;
    char32_t lower, upper;
};
// Both fold functions read this table, so a new pair takes effect in both encodings. The array
// size must grow with it.
constexpr std::array<CasePair, 10> casePairs = {{
    {0x84, 0x8E, U'ä', U'Ä'},
    {0x94, 0x99, U'ö', U'Ö'},
    {0x81, 0x9A, U'ü', U'Ü'},
    {0x82, 0x90, U'é', U'É'},
    {0x86, 0x8F, U'å', U'Å'},
    {0x87, 0x80, U'ç', U'Ç'},
    {0xA4, 0xA5, U'ñ', U'Ñ'},
    {0x91, 0x92, U'æ', U'Æ'},
    {0xE5, 0xE4, U'σ', U'Σ'},
    {0xED, 0xE8, U'φ', U'Φ'},
}};

// A byte that does not begin a character of its own in UTF-8 stands for itself,
// apart from every character.
constexpr char32_t strayByte = 0x110000;

// Letters without a pair in the table stay as they are: "à" and "À" remain different.
char32_t foldUnicode(char32_t u) {
    if (u >= 'a' && u <= 'z') return u - 'a' + 'A';
    for (const CasePair& p : casePairs)
        if (u == p.lower) return p.upper;
    return u;
}

std::uint8_t foldCp437(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
    for (const CasePair& p : casePairs)
        if (c == p.cp437Lower) return p.cp437Upper;
    return c;
}

// The length of the UTF-8 sequence at `at`, leniently: a lead byte and the
// continuation bytes it announces; anything else is one stray byte (0).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // A sequence cut off by the end of the text counts as stray. This must come before the loop,
    // which would otherwise read past the end.
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = at + 1; i < at + length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

// A name as the characters that matching compares, each in upper case.
std::u32string foldedCharacters(const PathStyle& style, std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is always enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (!style.utf8Names) {
            out += foldCp437(lead);
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(text, i);
        if (length == 0) {
            // Lands above U+10FFFF, the last Unicode code point: a lone 0xE4 becomes 0x1100E4 and
            // is not taken for "ä".
            out += strayByte + lead;
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For "ä", 0xC3 0xA4, that is 3, then 3 * 64 + 0x24 = 0xE4, which folds to 0xC4,
        // "Ä".
        char32_t u = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) u = (u << 6) | (text[i + k] & 0x3F);
        out += foldUnicode(u);
        i += length;
    }
    return out;
}

// Iterative wildcard match; a "*" remembers where to resume, so there is no recursion
// and the work stays within name length times pattern length.
template <typename Char, typename Same>
bool globMatch(std::basic_string_view<Char> name, std::basic_string_view<Char> pattern, Same same) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = pattern.npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, so a "*" in the name cannot use up the
        // pattern's star as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            // The star starts out covering nothing; each later mismatch lengthens its run by one
            // character.
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != pattern.npos) {
            // Matching "aab" with "*ab" first pairs "a" with "a", fails on "a" against "b", and
            // comes back here to retry from the second "a", which succeeds. Only the latest star
            // has to be remembered, because earlier ones have already matched as little as they
            // could.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so anything but stars left in the pattern means failure: "a?" does not
    // match "a".
    return p == pattern.size();
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Plain ASCII names, nearly all of them, match without decoding.
bool asciiMatch(std::string_view name, std::string_view pattern) {
    return globMatch(name, pattern, [](char a, char b) {
        // The code page 437 fold serves UTF-8 names here as well, because its table holds only
        // bytes above 0x7F and the two encodings agree below that.
        return foldCp437(static_cast<std::uint8_t>(a)) == foldCp437(static_cast<std::uint8_t>(b));
    });
}

bool foldedMatch(std::u32string_view name, std::u32string_view pattern) {
    return globMatch(name, pattern, [](char32_t a, char32_t b) { return a == b; });
}

}  // namespace

PathStyle PathStyle::dos() {
    // The member defaults of PathStyle are the DOS values, so changing a default there changes
    // this style.
    return PathStyle{};
}

PathStyle PathStyle::posix() {
    PathStyle style;
    style.separator = '/';
    style.drives = false;
    style.upperCase = false;
    style.utf8Names = true;
    style.dotNamesHidden = true;
    style.maxPath = systemPathMax - 1;  // PATH_MAX counts the terminating 0
    style.maxName = systemNameMax;
    // Zero switches off the separate checks in splitPath, leaving only the limit on the whole
    // name.
    style.maxBase = 0;
    style.maxExtension = 0;
    style.maxListed = std::numeric_limits<std::size_t>::max();
    style.typedFoldersBrowse = true;
    style.homeFolder = true;
    return style;
}

// The checks run in a fixed order and the first failure is reported. On an error the parts hold
// only what was split off before it, so callers should test ok() first.
SplitResult splitPath(const PathStyle& style, std::string_view path) {
    SplitResult result;
    if (path.find('\0') != std::string_view::npos) {
        result.error = SplitError::nulCharacter;
        return result;
    }
    // Counts bytes and includes the drive.
    if (path.size() > style.maxPath) {
        result.error = SplitError::pathTooLong;
        return result;
    }
    std::string_view rest = path;
    if (style.drives) {
        if (rest.size() >= 2 && rest[1] == ':') {
            if (!isAsciiLetter(rest[0])) {
                result.error = SplitError::badDrive;
                return result;
            }
            result.parts.drive = std::string(rest.substr(0, 2));
            rest.remove_prefix(2);
        }
        // The drive's own colon is already removed, so any colon left is misplaced, as in "C:A:B".
        // Styles without drives allow colons in names.
        if (rest.find(':') != std::string_view::npos) {
            result.error = SplitError::badDrive;
            return result;
        }
    }
    const std::size_t lastSep = rest.rfind(style.separator);
    // "C:\TEMP\A.TXT" gives the drive "C:", the directory "\TEMP\" and the name "A.TXT". Without a
    // separator the directory is empty and the whole rest is the name.
    const std::size_t nameStart = lastSep == std::string_view::npos ? 0 : lastSep + 1;
    result.parts.directory = std::string(rest.substr(0, nameStart));
    result.parts.name = std::string(rest.substr(nameStart));

    const std::string& name = result.parts.name;
    if (name.size() > style.maxName) {
        result.error = SplitError::nameTooLong;
        return result;
    }
    // The first dot divides the name, so "A.TAR.GZ" has a base of 1 and an extension of 6
    // characters, too long for the DOS style.
    const std::size_t dot = name.find('.');
    const std::size_t baseLength = dot == std::string::npos ? name.size() : dot;
    const std::size_t extensionLength = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (style.maxBase != 0 && baseLength > style.maxBase) {
        result.error = SplitError::baseTooLong;
    } else if (style.maxExtension != 0 && extensionLength > style.maxExtension) {
        result.error = SplitError::extensionTooLong;
    }
    return result;
}

bool matchesPattern(const PathStyle& style, std::string_view name, std::string_view pattern) {
    const bool noDotIn = name.find('.') == std::string_view::npos;
    const bool starDotStar = pattern.size() >= 2 && pattern.ends_with(".*");
    if (isAscii(name) && isAscii(pattern)) {
        // "README" fails against "*.*" as written, then matches once the ending ".*" is cut off. A
        // name that has a dot must match the whole pattern.
        return asciiMatch(name, pattern) ||
               (starDotStar && noDotIn && asciiMatch(name, pattern.substr(0, pattern.size() - 2)));
    }
    const std::u32string folded = foldedCharacters(style, name);
    // Folding leaves "*", "?" and "." unchanged, so the wildcards still work, and the ending ".*"
    // is still exactly two characters to cut.
    const std::u32string wanted = foldedCharacters(style, pattern);
    return foldedMatch(folded, wanted) ||
           (starDotStar && noDotIn &&
            foldedMatch(folded, std::u32string_view(wanted).substr(0, wanted.size() - 2)));
}

bool equalsIgnoringCase(const PathStyle& style, std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isAscii(a) && isAscii(b)) {
        // The sizes must be compared first, because std::equal reads as many characters from b as
        // a has.
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return foldCp437(static_cast<std::uint8_t>(x)) ==
                          foldCp437(static_cast<std::uint8_t>(y));
               });
    }
    return foldedCharacters(style, a) == foldedCharacters(style, b);
}

std::string_view directoryOf(const PathStyle& style, std::string_view path) {
    const std::size_t lastSep = path.rfind(style.separator);
    // A separator takes precedence over the drive: "C:\A" gives "C:\", while "C:A" falls through
    // to give "C:".
    if (lastSep != std::string_view::npos) return path.substr(0, lastSep + 1);
    if (style.drives && path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    // An empty view that still points at the start of the path.
    return path.substr(0, 0);
}

std::string_view nameOf(const PathStyle& style, std::string_view path) {
    // Whatever directoryOf leaves is the name, so the two results joined always give back the
    // path.
    return path.substr(directoryOf(style, path).size());
}

}  // namespace q4
