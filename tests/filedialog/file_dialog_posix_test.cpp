/*
 * Runs the dialog through PosixFileServices on real temporary directories, to check what a memory
 * drive cannot: names as bytes on disk, permissions, file times and large directories. The fixture
 * fills a new directory for each test. Expected screen text is in code page 437, while expected
 * paths are in the bytes the system uses, so a name may look different in the two. Most tests go
 * through runDialog; the test of row 25 builds its own Toolkit because it needs the screen before
 * and after the dialog, and the hidden-file test calls informationLine directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dialog_harness.h"
#include "filedialog/file_information_line.h"
#include "platform/posix_file_services.h"
#include "support/temp_directory.h"

namespace q4 {
namespace {

using testing::DialogRun;
using testing::listRow;
using Script = std::function<void(ScriptedTerminal&)>;

const std::string umlautName = "Spielst\xC3\xA4nde.sav";  // UTF-8 on disk

// A directory whose names differ in case, encoding, length, extension and leading dot. GoogleTest
// builds a new fixture object for each test, so no test sees files left by another.
class PosixFileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.file("spiel1.sav");
        dir.file("SPIEL2.SAV");
        dir.file("notiz.txt");
        dir.file(".versteckt.sav");
        dir.file(umlautName);
        dir.file("\xFF.sav");  // not UTF-8: shown as "?", opened as it is
        dir.file("ein_sehr_langer_name.sav");
        dir.directory("sub");
        dir.file("sub/x.sav");
        dir.directory(".verborgen");
    }

    testing::TempDirectory dir;
    PosixFileServices files;
};

TEST_F(PosixFileDialogTest, ListsSavedGamesOfAnyCaseAndNoHiddenEntries) {
    DialogRun run;
    testing::runDialog(
        run, files, [](auto& t) { t.pause().key(key::escape); }, dir / "*.sav");
    EXPECT_EQ(run.text(3, 3, 32), testing::padded(dir / "*.sav", 32));
    // Sorting goes by the shown bytes: "?" comes before the letters, although the real first byte
    // of this name, 0xFF, would put it last. Upper case likewise comes before lower case.
    EXPECT_EQ(run.fileRow(1), listRow("?.sav"));
    EXPECT_EQ(run.fileRow(2), listRow("SPIEL2.SAV"));
    EXPECT_EQ(run.fileRow(3), listRow("Spielst\x84nde.sav"));        // code page 437 ä
    EXPECT_EQ(run.fileRow(4), listRow("ein_sehr_langer_name.sav"));  // clipped to 14 columns
    EXPECT_EQ(run.fileRow(5), listRow("spiel1.sav"));
    // The blank row shows that notiz.txt and .versteckt.sav are left out.
    EXPECT_EQ(run.fileRow(6), listRow(""));
    EXPECT_EQ(run.directoryRow(1), listRow("../"));
    EXPECT_EQ(run.directoryRow(2), listRow("sub/"));
    EXPECT_EQ(run.directoryRow(3), listRow(""));
}

TEST_F(PosixFileDialogTest, KeysChooseFilesAcrossDirectories) {
    // There is no field for acceptance, since each of these scripts ends by choosing a path.
    struct Case {
        const char* behaviour;
        Script script;
        std::string path;
        int newFileFlag;
    };
    const std::string start = dir / "*.sav";
    const Case cases[] = {
        {"into a subdirectory and back, then a file from the list",
         [](auto& t) {
             t.alt('v').key(key::down).key(key::enter).pause();  // sub/
             // The refresh has put the highlight on "../", so Enter leads back up.
             t.key(key::enter).pause();                          // ../
             // End goes to the last file in byte order, spiel1.sav.
             t.alt('d').key(key::end).key(key::enter);
         },
         dir / "spiel1.sav", 0},
        {"a file of the subdirectory",
         [](auto& t) { t.alt('v').key(key::down).key(key::enter).alt('d').key(key::enter); },
         dir / "sub/x.sav", 0},
        {"a typed lower-case name finds the upper-case file",
         [&](auto& t) { t.type(dir / "spiel2.sav").key(key::enter); }, dir / "SPIEL2.SAV", 0},
        {"a typed name without a directory means one in the directory shown",
         [&](auto& t) { t.type(dir / "sub/").key(key::enter).type("X.SAV").key(key::enter); },
         dir / "sub/x.sav", 0},
        {"a name with an umlaut comes back as the system writes it",
         [](auto& t) { t.alt('d').key(key::down).key(key::down).key(key::enter); },
         dir / umlautName, 0},
        {"a name shown with \"?\" comes back as the system writes it",
         [](auto& t) { t.alt('d').key(key::enter); }, dir / "\xFF.sav", 0},
        {"a typed new name", [&](auto& t) { t.type(dir / "neu").key(key::enter); }, dir / "neu.SAV",
         -1},
    };
    // The cases can share one directory because the dialog returns a path without creating the
    // file; the flag -1 for neu.SAV confirms that it does not exist afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        DialogRun run;
        testing::runDialog(run, files, c.script, start);
        EXPECT_TRUE(run.accepted);
        EXPECT_EQ(run.path, c.path);
        EXPECT_EQ(run.newFileFlag, c.newFileFlag);
    }
}

TEST_F(PosixFileDialogTest, TheParentStepShowsTheParentDirectory) {
    DialogRun run;
    testing::runDialog(
        run, files, [](auto& t) { t.alt('v').key(key::enter).pause().key(key::escape); },
        dir / "*.sav");
    // dir.path() has no trailing separator; with one, parent_path() would return the same
    // directory instead of its parent.
    const std::string parent = std::filesystem::path(dir.path()).parent_path().string();
    EXPECT_EQ(run.text(3, 3, 32), testing::padded(parent + "/*.sav", 32));
}

TEST_F(PosixFileDialogTest, TheInformationLineShowsGroupedSizeLocalTimeAndReadOnly) {
    testing::TempDirectory own;
    own.file("gross.sav", 12345678);
    own.touch("gross.sav", 2024, 2, 29, 23, 59);
    // Mode 0444 takes away write permission, which is to appear as R in the third attribute place.
    ASSERT_EQ(chmod((own / "gross.sav").c_str(), 0444), 0);
    own.file("ein_sehr_langer_name.sav", 999);
    own.touch("ein_sehr_langer_name.sav", 1999, 12, 31, 0, 7);
    ASSERT_EQ(chmod((own / "ein_sehr_langer_name.sav").c_str(), 0666), 0);
    // Root can write to a file whatever its mode says, so the read-only mark is checked as an
    // ordinary user.
    const std::string lines = testing::asOrdinaryUser([&] {
        PosixFileServices ownFiles;
        DialogRun run;
        testing::runDialog(
            run, ownFiles,
            [](auto& t) { t.alt('d').pause().key(key::down).pause().key(key::escape); },
            own / "*.sav");
        const auto& screens = run.terminal.screens();
        const auto line = [](const Screen& s) {
            return s.text(testing::screenRow(16), testing::screenCol(1), 52);
        };
        // Both lines are joined into one string because the callback hands back a single result.
        return line(screens[screens.size() - 2]) + "|" + line(screens.back());
    });
    // "ein_..." sorts before "gross.sav" and so comes first. Its name is cut to the 12 columns of
    // the name field, and 12345678 is grouped into 12,345,678.
    EXPECT_EQ(lines,
              " ein_sehr_lan        999 byt  31.12.99  00:07h .... |"
              " gross.sav    12,345,678 byt  29.02.24  23:59h ..R. ");
}

TEST_F(PosixFileDialogTest, Row25NamesTheHighlightedEntryInFullAndIsRestoredAfterwards) {
    ScriptedTerminal t;
    t.pause();
    // The highlight starts on "?.sav", so two steps pass SPIEL2.SAV and reach the umlaut name.
    t.alt('d').key(key::down).key(key::down).pause();  // the umlaut name
    t.key(key::down).pause();                          // the long name
    t.alt('v').key(key::down).pause();                 // "sub/"
    t.key(key::up).pause();                            // "../"
    t.key(key::escape);
    Toolkit toolkit(t);
    toolkit.setDialogPalette(DialogPalette::shadowedButtons);
    // Put on the screen before the dialog opens, so that its return can be checked after the
    // dialog has closed.
    toolkit.screen().put(Screen::rows, 1, "die Statuszeile", 0x30);
    EXPECT_FALSE(selectFile(toolkit, files, toCp437(" Datei Öffnen "), dir / "*.sav", ".SAV"));
    // Shows the screen once more after the dialog has closed; this becomes the last recorded one,
    // read as row25(1).
    toolkit.present();

    const auto& screens = t.screens();
    ASSERT_GE(screens.size(), 6u);
    // Counts from the end: 6 to 2 are the five pauses in script order, 1 is the screen after the
    // dialog.
    const auto row25 = [&](std::size_t fromEnd) {
        return screens[screens.size() - fromEnd].text(Screen::rows, 1, Screen::cols);
    };
    const auto shown = [](const std::string& path) {
        return testing::padded(std::string(" ").append(path), Screen::cols);
    };
    const std::string parent = std::filesystem::path(dir.path()).parent_path().string();
    EXPECT_EQ(row25(6), shown(dir / "?.sav"));  // at first the first file
    EXPECT_EQ(row25(5), shown(dir / "Spielst\x84nde.sav"));
    EXPECT_EQ(row25(4), shown(dir / "ein_sehr_langer_name.sav"));
    EXPECT_EQ(row25(3), shown(dir / "sub/"));
    // The parent step is shown as the directory it leads to, not as "../".
    EXPECT_EQ(row25(2), shown(parent + "/"));
    EXPECT_EQ(screens[screens.size() - 2].attr(Screen::rows, 1), 0x30);
    EXPECT_EQ(row25(1), testing::padded("die Statuszeile", Screen::cols));
}

TEST_F(PosixFileDialogTest, AnEntryFarBeyondTheFirst200IsListedAndChosen) {
    testing::TempDirectory many;
    // Numbers from 1000 to 1999 have four digits each, so byte order is number order and End lands
    // on f1999.
    for (int i = 1000; i < 2000; ++i)
        many.file(std::string("f").append(std::to_string(i)) + ".sav");
    DialogRun run;
    // Typed, so the lists grow while the window is open.
    testing::runDialog(
        run, files,
        [&](auto& t) { t.type(many / "").key(key::enter).alt('d').key(key::end).key(key::enter); },
        dir / "*.sav");
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.path, many / "f1999.sav");
}

// The lists leave hidden files out, so the state is filled by hand. fileCount has to be set as
// well, because adding a name to the list does not change it.
TEST_F(PosixFileDialogTest, AHiddenFileShowsH) {
    FileDialogState state;
    state.nativeDirectory = dir.path() + "/";
    state.fileNames.add(".versteckt.sav", ".versteckt.sav");
    state.fileCount = 1;
    // The line starts at window column 1, so index 47 is column 48, the first of the four
    // attribute places.
    EXPECT_EQ(informationLine(state, files).substr(47, 4), "H...");
}

}  // namespace
}  // namespace q4
