#include "platform/path_style.h"

#include <climits>

namespace q4 {

namespace {

#ifdef PATH_MAX
constexpr std::size_t systemPathMax = PATH_MAX;
#else
constexpr std::size_t systemPathMax = 4096;
#endif
#ifdef NAME_MAX
constexpr std::size_t systemNameMax = NAME_MAX;
#else
constexpr std::size_t systemNameMax = 255;
#endif

char foldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Iterative wildcard match; a "*" remembers where to resume, so there is no recursion
// and the work stays within name length times pattern length.
bool globMatch(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

PathStyle PathStyle::dos() {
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
    style.maxBase = 0;
    style.maxExtension = 0;
    return style;
}

SplitResult splitPath(const PathStyle& style, std::string_view path) {
    SplitResult result;
    if (path.find('\0') != std::string_view::npos) {
        result.error = SplitError::nulCharacter;
        return result;
    }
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
        if (rest.find(':') != std::string_view::npos) {
            result.error = SplitError::badDrive;
            return result;
        }
    }
    const std::size_t lastSep = rest.rfind(style.separator);
    const std::size_t nameStart = lastSep == std::string_view::npos ? 0 : lastSep + 1;
    result.parts.directory = std::string(rest.substr(0, nameStart));
    result.parts.name = std::string(rest.substr(nameStart));

    const std::string& name = result.parts.name;
    if (name.size() > style.maxName) {
        result.error = SplitError::nameTooLong;
        return result;
    }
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

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (globMatch(name, pattern)) return true;
    return pattern.size() >= 2 && pattern.ends_with(".*") &&
           name.find('.') == std::string_view::npos &&
           globMatch(name, pattern.substr(0, pattern.size() - 2));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}

std::string_view directoryOf(const PathStyle& style, std::string_view path) {
    const std::size_t lastSep = path.rfind(style.separator);
    if (lastSep != std::string_view::npos) return path.substr(0, lastSep + 1);
    if (style.drives && path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return path.substr(0, 0);
}

std::string_view nameOf(const PathStyle& style, std::string_view path) {
    return path.substr(directoryOf(style, path).size());
}

}  // namespace q4
