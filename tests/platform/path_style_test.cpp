/*
 * Checks splitting of paths and matching of file names under the two path styles. The DOS style
 * knows drives, backslashes, 8.3 names and code page 437 bytes; the POSIX style has only slashes,
 * its own length limits and UTF-8 names. Cases run from tables through the same functions, with
 * the style as the first argument. Splitting reports an error code beside the parts, and the parts
 * are compared only when there is no error.
 */
#include "platform/path_style.h"

#include <gtest/gtest.h>

#include <string>

namespace q4 {
namespace {

// For a refused path only the error counts; its three parts are left empty and are not compared.
struct SplitCase {
    const char* path;
    SplitError error;
    const char* drive;
    const char* directory;
    const char* name;
};

void expectSplits(const PathStyle& style, const SplitCase& c) {
    SCOPED_TRACE(c.path);
    const SplitResult result = splitPath(style, c.path);
    EXPECT_EQ(result.error, c.error);
    // Nothing is expected of the parts after an error, so a test cannot come to rely on them.
    if (c.error != SplitError::none) return;
    EXPECT_EQ(result.parts.drive, c.drive);
    EXPECT_EQ(result.parts.directory, c.directory);
    EXPECT_EQ(result.parts.name, c.name);
}

TEST(SplitPath, DosPathsSplitIntoDriveDirectoryAndNameWithinTheDosLimits) {
    // The last cases show the order of the limits. A name of 13 letters is over the 12 characters
    // of 8.3 and is reported as a whole, while "ABCDEFGHI.SA" has 12 in total and fails only for
    // its base of 9. A colon is accepted only directly after a drive letter, so "1:" and "A:B"
    // inside a path are both bad drives.
    const SplitCase cases[] = {
        {"C:\\SPIELE\\*.SAV", SplitError::none, "C:", "\\SPIELE\\", "*.SAV"},
        {"*.SAV", SplitError::none, "", "", "*.SAV"},
        {"SPIELE\\", SplitError::none, "", "SPIELE\\", ""},
        {"c:", SplitError::none, "c:", "", ""},
        {"D:NEU.SAV", SplitError::none, "D:", "", "NEU.SAV"},
        {"C:\\A\\B\\ABCDEFGH.SAV", SplitError::none, "C:", "\\A\\B\\", "ABCDEFGH.SAV"},
        {"1:\\SPIEL.SAV", SplitError::badDrive, "", "", ""},
        {"C:\\A:B", SplitError::badDrive, "", "", ""},
        {"C:\\ABCDEFGHIJKLM", SplitError::nameTooLong, "", "", ""},
        {"C:\\ABCDEFGHI.SA", SplitError::baseTooLong, "", "", ""},
        {"C:\\ABCDEFGHI", SplitError::baseTooLong, "", "", ""},
        {"C:\\SPIEL.SAVE", SplitError::extensionTooLong, "", "", ""},
    };
    for (const SplitCase& c : cases) expectSplits(PathStyle::dos(), c);
}

TEST(SplitPath, DosPathsOfMoreThan65CharactersAreRefused) {
    // Three characters in front and six behind, so 56 letters make 3 + 56 + 6 = 65, the longest
    // path accepted. The long directory keeps the file name short, so only the path limit can
    // refuse it.
    const auto path = [](int letters) {
        return std::string("C:\\").append(letters, 'A') + "\\X.SAV";
    };
    ASSERT_EQ(path(56).size(), 65u);
    EXPECT_TRUE(splitPath(PathStyle::dos(), path(56)).ok());
    EXPECT_EQ(splitPath(PathStyle::dos(), path(57)).error, SplitError::pathTooLong);
}

TEST(SplitPath, PosixPathsHaveNoDriveAndTheFileSystemLimits) {
    // Here backslash and colon are ordinary characters, so "C:\\x" is a plain file name, and
    // several dots in a name are allowed.
    const PathStyle posix = PathStyle::posix();
    const SplitCase cases[] = {
        {"/home/anna/*.sav", SplitError::none, "", "/home/anna/", "*.sav"},
        {"C:\\x", SplitError::none, "", "", "C:\\x"},
        {"spiele/lange.name.mit.punkten", SplitError::none, "", "spiele/",
         "lange.name.mit.punkten"},
        {"/", SplitError::none, "", "/", ""},
    };
    for (const SplitCase& c : cases) expectSplits(posix, c);
    // The slash is not part of the name, so exactly maxName letters pass and one more fails.
    EXPECT_TRUE(splitPath(posix, std::string("/").append(posix.maxName, 'a')).ok());
    EXPECT_EQ(splitPath(posix, std::string("/").append(posix.maxName + 1, 'a')).error,
              SplitError::nameTooLong);
    // A path of slashes alone has an empty name, so only the length of the path can be the cause
    // of the error.
    EXPECT_EQ(splitPath(posix, std::string(posix.maxPath + 1, '/')).error, SplitError::pathTooLong);
}

TEST(SplitPath, APathWithAZeroByteIsRefusedInBothStyles) {
    // The length is given because the constructor would otherwise stop at the zero byte and keep
    // only "A". A system call would cut the path there as well and reach another file than the one
    // named.
    const std::string path("A\0B.SAV", 7);
    EXPECT_EQ(splitPath(PathStyle::dos(), path).error, SplitError::nulCharacter);
    EXPECT_EQ(splitPath(PathStyle::posix(), path).error, SplitError::nulCharacter);
}

// "*.*" matches "README" although it has no dot, but in "*.SAV" the dot is required, so "SAV"
// fails. "?" takes exactly one character. The long rows of A need a star to be tried at several
// positions before the match is found or ruled out.
TEST(MatchesPattern, WildcardsMatchWithoutRegardToCaseAndStarDotStarMatchesEveryName) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"SPIEL1.SAV", "*.SAV", true},
        {"spiel1.sav", "*.SAV", true},
        {"Spiel1.Sav", "*.sav", true},
        {"SPIEL1.SAVE", "*.SAV", false},
        {"SAV", "*.SAV", false},
        {"README", "*.*", true},
        {"A.B", "*.*", true},
        {"..", "*.*", true},
        {"ABC", "A?C", true},
        {"AC", "A?C", false},
        {"a.tar.gz", "*.gz", true},
        {"X", "", false},
        {"AAAAAAAAAAAAB", "*A*A*A*B", true},
        {"AAAAAAAAAAAAA", "*A*A*A*B", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesPattern(PathStyle::dos(), c.name, c.pattern), c.matches)
            << c.name << " ~ " << c.pattern;
    }
}

// Folding is limited to pairs with both letters in code page 437: ä and Ä are there, but à has no
// capital in it, so à and À stay different. A byte that is not valid UTF-8 still counts as one
// character for "?", yet it equals only itself.
TEST(MatchesPattern, CaseFoldingTakesEveryLetterCodePage437HasInBothCases) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // POSIX names are UTF-8; "?" is one character, however many bytes it takes.
    const Case utf8Cases[] = {
        {"q.d\xC3\xA4t", "*.D\xC3\x84T", true},              // ä / Ä
        {"spiel \xC3\xA4.sav", "SPIEL \xC3\x84.SAV", true},  // ä / Ä
        {"\xC3\xB6\xC3\xBC\xC3\xA9\xC3\xA5\xC3\xA7\xC3\xB1\xC3\xA6",
         "\xC3\x96\xC3\x9C\xC3\x89\xC3\x85\xC3\x87\xC3\x91\xC3\x86", true},  // öüéåçñæ
        {"\xCF\x83\xCF\x86", "\xCE\xA3\xCE\xA6", true},                      // σφ / ΣΦ
        {"stra\xC3\x9F"
         "e",
         "STRASSE", false},               // ß has no capital here
        {"\xC3\xA0", "\xC3\x80", false},  // à: not in both cases
        {"caf\xC3\xA9.sav", "caf?.sav", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC.sav", "??.sav", true},
        {"caf\xE9.sav", "caf?.sav", true},      // a Latin-1 byte counts as one character
        {"caf\xE9.sav", "CAF\xC9.SAV", false},  // but folds to nothing
        {"\xC3", "\xC3\x83", false},
    };
    for (const Case& c : utf8Cases) {
        EXPECT_EQ(matchesPattern(PathStyle::posix(), c.name, c.pattern), c.matches)
            << c.name << " ~ " << c.pattern;
    }
    // The DOS style's names are code page 437 bytes.
    EXPECT_TRUE(matchesPattern(PathStyle::dos(), "\x84\x94\x81.SAV", "\x8E\x99\x9A.sav"));
    // The Greek pairs sigma and phi in their code page 437 bytes; the line after it keeps ß from
    // matching "SS".
    EXPECT_TRUE(matchesPattern(PathStyle::dos(), "\xE5\xED", "\xE4\xE8"));
    EXPECT_FALSE(matchesPattern(PathStyle::dos(), "\xE1", "SS"));
    EXPECT_TRUE(equalsIgnoringCase(PathStyle::posix(), "SPIEL \xC3\x84.SAV", "spiel \xC3\xA4.sav"));
    // ä and å differ only in the last of their two bytes, so folding must not treat neighbouring
    // letters as equal.
    EXPECT_FALSE(equalsIgnoringCase(PathStyle::posix(), "\xC3\xA4", "\xC3\xA5"));
}

}  // namespace
}  // namespace q4
