/*
 * Runs the file services against a real temporary directory holding files in mixed case, hidden
 * entries, symbolic links and a named pipe. The fixture builds that directory anew for each of its
 * tests, which then list it, look up single names and read file details. Listings are sorted
 * before a comparison, because a directory has no order to rely on. The speed test stands outside
 * the fixture and makes its own directory of 100,002 entries.
 */
#include "platform/posix_file_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "filedialog/file_list.h"
#include "support/temp_directory.h"

namespace q4 {
namespace {

using Names = std::vector<std::string>;

// Sorts by byte value: capitals come before small letters, and "../" before "./" because a dot is
// smaller than a slash.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

class PosixFileServicesTest : public ::testing::Test {
  protected:
    // Apart from notiz.txt, the files and links ending in .sav all fit the pattern the tests list
    // by, so an entry missing from a result was left out for its kind or its leading dot.
    void SetUp() override {
        dir.file("spiel1.sav");
        dir.file("SPIEL2.SAV");
        dir.file("Spiel3.Sav");
        dir.file("notiz.txt");
        dir.file(".versteckt.sav");
        dir.directory("sub");
        dir.directory(".verborgen");
        // Relative link targets are resolved from the link's own directory, so the links work
        // wherever the temporary directory lies. fehlt.sav is never made, which leaves kaputt.sav
        // pointing at nothing.
        ASSERT_EQ(symlink("spiel1.sav", (dir / "verweis.sav").c_str()), 0);
        ASSERT_EQ(symlink("fehlt.sav", (dir / "kaputt.sav").c_str()), 0);
        ASSERT_EQ(symlink("sub", (dir / "zu-sub").c_str()), 0);
        // A pipe has a matching name but is no regular file; opening one to read can block until a
        // writer comes.
        ASSERT_EQ(mkfifo((dir / "rohr.sav").c_str(), 0644), 0);
    }

    testing::TempDirectory dir;
    PosixFileServices files;
};

TEST_F(PosixFileServicesTest, ListsFilesOfAnyCaseButNoHiddenOrSpecialOnes) {
    // Links are followed: verweis.sav counts as the file it points to, while kaputt.sav has no
    // target and drops out along with the pipe.
    EXPECT_EQ(sorted(files.listDirectory(dir / "*.SAV", EntryFilter::normalFiles, 200)),
              (Names{"SPIEL2.SAV", "Spiel3.Sav", "spiel1.sav", "verweis.sav"}));
    EXPECT_EQ(sorted(files.listDirectory(dir / "*.sav", EntryFilter::normalFiles, 200)),
              (Names{"SPIEL2.SAV", "Spiel3.Sav", "spiel1.sav", "verweis.sav"}));
}

TEST_F(PosixFileServicesTest, ListsDirectoriesWithTheSeparatorAndWithoutHiddenOnes) {
    // "./" and "../" are kept although they begin with a dot; .verborgen is dropped. The link to a
    // directory is listed like a directory.
    EXPECT_EQ(sorted(files.listDirectory(dir / "*.*", EntryFilter::directories, 200)),
              (Names{"../", "./", "sub/", "zu-sub/"}));
}

TEST_F(PosixFileServicesTest, StopsListingAtTheMaximumCount) {
    // Five files would fit, so a result of two comes from the limit.
    EXPECT_EQ(files.listDirectory(dir / "*.*", EntryFilter::normalFiles, 2).size(), 2u);
}

TEST_F(PosixFileServicesTest, TestsDirectoriesWithoutChangingTheCurrentOne) {
    const auto before = std::filesystem::current_path();
    EXPECT_TRUE(files.directoryExists(dir / "sub"));
    EXPECT_TRUE(files.directoryExists(dir / "sub/"));
    EXPECT_TRUE(files.directoryExists("/"));
    EXPECT_FALSE(files.directoryExists(dir / "spiel1.sav"));
    EXPECT_FALSE(files.directoryExists(dir / "fehlt"));
    EXPECT_EQ(std::filesystem::current_path(), before);
    // The current directory is returned with a slash at its end, so a name can be added directly;
    // the drive is empty in this style.
    EXPECT_EQ(files.currentDirectory(""), before.string() + "/");
    EXPECT_EQ(files.currentDrive(), "");
}

TEST_F(PosixFileServicesTest, FileExistsOnlyForReadableRegularFilesOfThatExactName) {
    EXPECT_TRUE(files.fileExists(dir / "SPIEL2.SAV"));
    EXPECT_TRUE(files.fileExists(dir / "verweis.sav"));
    // The file on disk is SPIEL2.SAV. Existence is tested by exact name, and matchCase is the call
    // that bridges a difference in case.
    EXPECT_FALSE(files.fileExists(dir / "spiel2.sav"));
    EXPECT_FALSE(files.fileExists(dir / "rohr.sav"));
    EXPECT_FALSE(files.fileExists(dir / "sub"));
    EXPECT_FALSE(files.fileExists(dir / "kaputt.sav"));
}

// Each part of the path is matched in turn: "SUB/x.sav" becomes "sub/x.sav" although x.sav does
// not exist. A part without a counterpart stays as typed, and under the missing FEHLT nothing is
// changed. A pattern comes back as it is.
TEST_F(PosixFileServicesTest, MatchCaseFindsTheNameThatDiffersOnlyInCase) {
    EXPECT_EQ(files.matchCase(dir / "spiel2.sav"), dir / "SPIEL2.SAV");
    EXPECT_EQ(files.matchCase(dir / "SUB/x.sav"), dir / "sub/x.sav");
    EXPECT_EQ(files.matchCase(dir / "spiel1.sav"), dir / "spiel1.sav");
    EXPECT_EQ(files.matchCase(dir / "neu.sav"), dir / "neu.sav");
    EXPECT_EQ(files.matchCase(dir / "FEHLT/SPIEL2.SAV"), dir / "FEHLT/SPIEL2.SAV");
    EXPECT_EQ(files.matchCase(dir / "*.SAV"), dir / "*.SAV");
}

TEST_F(PosixFileServicesTest, FindFileReportsSizeLocalTimeAndAttributes) {
    dir.file("gross.sav", 123456);
    // Set after the file is written, since writing would move the time again. Day, month and hour
    // are all different numbers, so swapped fields would show.
    dir.touch("gross.sav", 2024, 2, 29, 23, 59);
    const auto info = files.findFile(dir / "gross.sav");
    // Must hold before info is dereferenced below.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->size, 123456u);
    EXPECT_EQ(info->day, 29);
    EXPECT_EQ(info->month, 2);
    EXPECT_EQ(info->year, 2024);
    EXPECT_EQ(info->hour, 23);
    EXPECT_EQ(info->minute, 59);
    EXPECT_FALSE(info->hidden);
    // A hidden file is left out of listings but can still be asked for by its path, and then
    // carries the hidden mark.
    EXPECT_TRUE(files.findFile(dir / ".versteckt.sav")->hidden);
    EXPECT_FALSE(files.findFile(dir / "sub").has_value());
    EXPECT_FALSE(files.findFile(dir / "fehlt.sav").has_value());
}

TEST_F(PosixFileServicesTest, AFileTheUserCannotWriteIsReadOnly) {
    ASSERT_EQ(chmod((dir / "spiel1.sav").c_str(), 0444), 0);
    ASSERT_EQ(chmod((dir / "SPIEL2.SAV").c_str(), 0666), 0);
    // The superuser may write to a file whatever its mode, so the check runs as an ordinary user.
    // The callback hands its findings back as a string, one character for each file.
    const std::string flags = testing::asOrdinaryUser([&] {
        PosixFileServices own;
        const auto readOnly = own.findFile(dir / "spiel1.sav");
        const auto writable = own.findFile(dir / "SPIEL2.SAV");
        return std::string{readOnly && readOnly->readOnly ? 'R' : '.',
                           writable && writable->readOnly ? 'R' : '.'};
    });
    EXPECT_EQ(flags, "R.");
}

// The bound of the full refresh is for the release build; unoptimised and
// instrumented code under the sanitizers sorts several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__) || !defined(NDEBUG)
constexpr long long slowdown = 5;
#else
// Applies to the full refresh alone: its limit is 500 ms here and 2500 ms with the factor 5. The
// capped listings keep 500 ms in every build.
constexpr long long slowdown = 1;
#endif

// The cap of 200 limits the names returned, while the directory itself stays at full size; the
// refresh then lists and sorts without that cap.
TEST(PosixFileServicesSpeed, ADirectoryOf100000EntriesListsAndSortsWellUnderASecond) {
    testing::TempDirectory dir;
    dir.file("spiel.sav");
    dir.file("notiz.txt");
    // Hard links are the quickest entries to make; a file takes some 50,000 of them.
    // Every other one is a saved game, so the listing has 50,001 to sort.
    for (int i = 0; i < 100000; ++i) {
        // Even numbers become saves: 50,000 links and spiel.sav itself make the 50,001 expected
        // later.
        const bool save = i % 2 == 0;
        const std::string original = dir / (save ? "spiel.sav" : "notiz.txt");
        const std::string name = std::to_string(i) + (save ? ".sav" : "");
        ASSERT_EQ(link(original.c_str(), (dir / name).c_str()), 0);
    }
    PosixFileServices files;
    // The clock starts after the links are made, so their creation is not counted.
    const auto start = std::chrono::steady_clock::now();
    const auto saves = files.listDirectory(dir / "*.SAV", EntryFilter::normalFiles, 200);
    const auto directories = files.listDirectory(dir / "*.*", EntryFilter::directories, 200);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(saves.size(), 200u);
    // The directory has no subdirectories, so only the two dot entries remain, far below the cap.
    EXPECT_EQ(sorted(directories), (Names{"../", "./"}));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    std::printf("listing 100,002 entries twice, at most 200: %lld ms\n",
                static_cast<long long>(ms));
    EXPECT_LT(ms, 500);

    // The whole refresh of the dialog: both listings in full, the sort and the
    // case lookup of the name.
    FileDialogState state;
    state.pathText = dir / "*.sav";
    state.defaultExtension = ".SAV";
    const auto refreshStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(refreshLists(state, files));
    const auto refreshMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - refreshStart)
                               .count();
    std::printf("list refresh of 100,002 entries, 50,001 listed: %lld ms\n",
                static_cast<long long>(refreshMs));
    // Asserted, as the lines below index the names up to 50000.
    ASSERT_EQ(state.fileCount, 50001);
    EXPECT_EQ(state.fileNames[0], "0.sav");
    // Names sort as text and not as numbers: "10.sav" comes before "2.sav", and also before
    // "100.sav" because a dot is smaller than a digit. Digits come before letters, which puts
    // spiel.sav last.
    EXPECT_EQ(state.fileNames[1], "10.sav");
    EXPECT_EQ(state.fileNames[50000], "spiel.sav");
    EXPECT_LT(refreshMs, 500 * slowdown);
}

}  // namespace
}  // namespace q4
