#pragma once
// How paths are written on a system: the DOS style (drive letters, "\", upper case,
// 8 + 3 names, 65 characters) or the POSIX style ("/", no drive, case kept, the
// limits of the file system). The file dialog runs one algorithm over either.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace q4 {

struct PathStyle {
    char separator = '\\';
    bool drives = true;               // paths may begin with a drive, a letter followed by ":"
    bool upperCase = true;            // typed paths are upper-cased before use
    bool utf8Names = false;           // names on the system are UTF-8 (else code page 437)
    bool dotNamesHidden = false;      // a name beginning with "." counts as hidden
    std::size_t maxPath = 65;         // longest path that can be split
    std::size_t maxName = 12;         // longest name part
    std::size_t maxBase = 8;          // longest name before the first "."; 0: no own limit
    std::size_t maxExtension = 3;     // longest text after the first "."; 0: no own limit
    std::size_t maxListed = 200;      // most entries a list takes (further ones are not read)
    bool typedFoldersBrowse = false;  // a typed name of a directory shows that directory
    bool homeFolder = false;          // a leading "~" means the user's home directory

    static PathStyle dos();
    static PathStyle posix();

    std::string sep() const { return std::string(1, separator); }
    std::string parentStep() const { return {'.', '.', separator}; }  // "..\" or "../"
    std::string currentStep() const { return {'.', separator}; }      // ".\" or "./"
};

enum class SplitError {
    none,
    pathTooLong,
    badDrive,  // a ":" anywhere but after a leading drive letter
    nameTooLong,
    baseTooLong,
    extensionTooLong,
    nulCharacter,  // a path the system cannot take (it would end at the 0 byte)
};

struct PathParts {
    std::string drive;      // "C:" or empty
    std::string directory;  // up to and including the last separator, or empty
    std::string name;       // the rest; may hold wildcards
};

struct SplitResult {
    PathParts parts;
    SplitError error = SplitError::none;
    bool ok() const { return error == SplitError::none; }
};

SplitResult splitPath(const PathStyle& style, std::string_view path);

// Wildcard match of one name in the style's encoding: "*" any run, "?" one
// character, letters without regard to case (a..z and every letter code page 437
// has in both cases, such as ä/Ä). A pattern ending in ".*" also matches names
// without a ".", so "*.*" matches every name, as on DOS.
bool matchesPattern(const PathStyle& style, std::string_view name, std::string_view pattern);

bool equalsIgnoringCase(const PathStyle& style, std::string_view a, std::string_view b);

// The text up to and including the last separator (or a lone drive such as "C:"),
// and the name after it.
std::string_view directoryOf(const PathStyle& style, std::string_view path);
std::string_view nameOf(const PathStyle& style, std::string_view path);

}  // namespace q4
