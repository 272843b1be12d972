/*
 * Checks how a path is cut into drive, directory and name, and how file names are matched against
 * wildcard patterns. The rules come from a PathStyle value, so the same functions run under DOS
 * limits and under POSIX ones. Split cases are kept in tables that one helper walks through,
 * comparing the error first and the parts when there is none. Length limits are tested on both
 * sides of the boundary where the exact length matters.
 */
#include "platform/path_style.h"

#include <gtest/gtest.h>

#include <string>

namespace q4 {
namespace {

// One path with its expected outcome. The three parts count when `error` is none; for a refused
// path they are left empty and not compared.
struct SplitCase {
    const char* path;
    SplitError error;
    const char* drive;
    const char* directory;
    const char* name;
};

void expectSplits(const PathStyle& style, const SplitCase& c) {
    // Adds the path to each failure message, since the cases run in a loop and share the same
    // lines.
    SCOPED_TRACE(c.path);
    const SplitResult result = splitPath(style, c.path);
    EXPECT_EQ(result.error, c.error);
    if (c.error != SplitError::none) return;
    EXPECT_EQ(result.parts.drive, c.drive);
    EXPECT_EQ(result.parts.directory, c.directory);
    EXPECT_EQ(result.parts.name, c.name);
}

TEST(SplitPath, DosPathsSplitIntoDriveDirectoryAndNameWithinTheDosLimits) {
    // The drive keeps its colon and the directory its closing backslash, so joining the three
    // parts gives the path again. Thirteen letters without a dot break the limit of the whole
    // name, nine break that of the part before the dot, and a second colon counts as a bad drive.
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
    // Three characters in front and six behind: 56 letters give exactly 65, the longest path
    // accepted, and 57 give 66.
    const auto path = [](int letters) {
        return std::string("C:\\").append(letters, 'A') + "\\X.SAV";
    };
    // Stops the test if the arithmetic of the helper is off, as the two checks below would then
    // miss the boundary.
    ASSERT_EQ(path(56).size(), 65u);
    EXPECT_TRUE(splitPath(PathStyle::dos(), path(56)).ok());
    EXPECT_EQ(splitPath(PathStyle::dos(), path(57)).error, SplitError::pathTooLong);
}

TEST(SplitPath, PosixPathsHaveNoDriveAndTheFileSystemLimits) {
    // Backslash and colon are ordinary characters here, so "C:\\x" is one name without drive or
    // directory.
    const PathStyle posix = PathStyle::posix();
    const SplitCase cases[] = {
        {"/home/anna/*.sav", SplitError::none, "", "/home/anna/", "*.sav"},
        {"C:\\x", SplitError::none, "", "", "C:\\x"},
        {"spiele/lange.name.mit.punkten", SplitError::none, "", "spiele/",
         "lange.name.mit.punkten"},
        {"/", SplitError::none, "", "/", ""},
    };
    for (const SplitCase& c : cases) expectSplits(posix, c);
    EXPECT_TRUE(splitPath(posix, std::string("/").append(posix.maxName, 'a')).ok());
    EXPECT_EQ(splitPath(posix, std::string("/").append(posix.maxName + 1, 'a')).error,
              SplitError::nameTooLong);
    // Made of slashes alone, so there is no long name in it and the error can come from the path
    // length.
    EXPECT_EQ(splitPath(posix, std::string(posix.maxPath + 1, '/')).error, SplitError::pathTooLong);
}

TEST(SplitPath, APathWithAZeroByteIsRefusedInBothStyles) {
    // The explicit length of 7 keeps the zero byte and what follows. Built from the literal alone,
    // the string would end after "A".
    const std::string path("A\0B.SAV", 7);
    EXPECT_EQ(splitPath(PathStyle::dos(), path).error, SplitError::nulCharacter);
    EXPECT_EQ(splitPath(PathStyle::posix(), path).error, SplitError::nulCharacter);
}

TEST(MatchesPattern, WildcardsMatchWithoutRegardToCaseAndStarDotStarMatchesEveryName) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "SAV" fails against "*.SAV" for want of a dot, yet "*.*" accepts "README", which has none.
    // The last two patterns have several stars, so a first attempt that fails must be retried at
    // later positions.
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
        EXPECT_EQ(matchesPattern(PathStyle::dos(), c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

}  // namespace
}  // namespace q4
