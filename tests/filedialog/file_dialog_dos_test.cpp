/*
 * Plays scripted keys, clicks and quit requests through the whole dialog on an in-memory DOS drive
 * and checks what the user would see and get back. runDialog first takes in the script, then runs
 * selectFile until a file is chosen or the dialog is cancelled; the tests then read the path, the
 * new-file flag and the recorded screens from DialogRun. A pause() leaves a screen to look at, so
 * it has to stand before the keys that close the dialog. Rows and columns are relative to the
 * window, and the harness adds the window's place on the screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_harness.h"
#include "dos_fixture.h"
#include "toolkit/dialog_colours.h"

namespace q4 {
namespace {

using testing::DialogRun;
using testing::listRow;
using Script = std::function<void(ScriptedTerminal&)>;

// One scripted run and its expected outcome. newFileFlagIn goes into runDialog, where 0 enables
// the name field and -1 disables it. For a cancelled run, path is the untouched start path and
// newFileFlag is not compared.
struct Case {
    const char* behaviour;
    Script script;
    int newFileFlagIn;
    bool accepted;
    const char* path;  // out
    int newFileFlag;   // out
};

TEST(DosFileDialog, KeysChooseCancelOrKeepTheDialogOpen) {
    const Case cases[] = {
        {"Esc cancels whatever was typed", [](auto& t) { t.type("spiel1.sav").key(key::escape); },
         0, false, "*.sav", 0},
        {"Abbrechen cancels", [](auto& t) { t.type("spiel1.sav").alt('a'); }, 0, false, "*.sav", 0},
        {"a quit request cancels", [](auto& t) { t.quit(); }, 0, false, "*.sav", 0},
        {"Enter in the file list chooses the highlighted file",
         [](auto& t) { t.alt('d').key(key::down).key(key::enter); }, 0, true,
         "C:\\SPIELE\\SPIEL2.SAV", 0},
        {"Ok chooses the highlighted file", [](auto& t) { t.alt('o'); }, 0, true,
         "C:\\SPIELE\\SPIEL1.SAV", 0},
        {"a double click chooses a file",
         [](auto& t) { t.doubleClick(testing::screenRow(7), testing::screenCol(5)); }, 0, true,
         "C:\\SPIELE\\SPIEL2.SAV", 0},
        {"double clicks open a directory, then choose a file in it",
         [](auto& t) {
             // List entry n sits on window row 5 + n, so row 7 is the second directory, after
             // "..\" on row 6. Column 22 falls in the directory list, which starts at column 20.
             t.doubleClick(testing::screenRow(7), testing::screenCol(22));  // the entry ALT
             // The first double click has refreshed the lists, so row 6 is now the first file of
             // ALT.
             t.doubleClick(testing::screenRow(6), testing::screenCol(5));   // ALT1.SAV
         },
         0, true, "C:\\SPIELE\\ALT\\ALT1.SAV", 0},
        {"a typed existing name is accepted as it is",
         [](auto& t) { t.type("spiel2.sav").key(key::enter); }, 0, true, "C:\\SPIELE\\SPIEL2.SAV",
         0},
        {"a typed new name gets the extension and counts as new",
         [](auto& t) { t.type("neu").key(key::enter); }, 0, true, "C:\\SPIELE\\NEU.SAV", -1},
        {"a new name in an existing subdirectory",
         [](auto& t) { t.type("alt\\neu").key(key::enter); }, 0, true, "C:\\SPIELE\\ALT\\NEU.SAV",
         -1},
        {"a new name in a missing directory is not accepted",
         [](auto& t) { t.type("fehlt\\neu").key(key::enter).key(key::escape); }, 0, false, "*.sav",
         0},
        {"a pattern is not accepted as a new file",
         [](auto& t) { t.type("*.dat").key(key::enter).key(key::escape); }, 0, false, "*.sav", 0},
        {"a refused path cannot be accepted with Ok either",
         [](auto& t) { t.type("zugrosser.sav").key(key::enter).alt('o').key(key::escape); }, 0,
         false, "*.sav", 0},
        {"a typed subdirectory is shown, then a file chosen from it",
         [](auto& t) { t.type("alt\\").key(key::enter).alt('d').key(key::enter); }, 0, true,
         "C:\\SPIELE\\ALT\\ALT1.SAV", 0},
        {"into a subdirectory and back through the directory list",
         [](auto& t) {
             t.alt('v').key(key::down).key(key::enter);  // ALT\ -> only "..\" is listed
             // A refresh puts the highlight back on the first entry, which is "..\" here, so Enter
             // alone climbs up again.
             t.key(key::enter);                          // "..\" back to \SPIELE\ (focus kept)
             t.alt('d').key(key::down).key(key::enter);
         },
         0, true, "C:\\SPIELE\\SPIEL2.SAV", 0},
        {"a name typed while a subdirectory is shown means a file there",
         [](auto& t) {
             // The drive's current directory is still C:\SPIELE while ALT is shown. If the name
             // were resolved against it, the result would be a new C:\SPIELE\ALT1.SAV with flag
             // -1.
             t.alt('v').key(key::down).key(key::enter);  // ALT\ (the current directory stays)
             t.alt('n').type("alt1.sav").key(key::enter);
         },
         0, true, "C:\\SPIELE\\ALT\\ALT1.SAV", 0},
        {"a typed \"..\" shows the parent of the directory shown",
         [](auto& t) {
             // Taken from the current directory C:\SPIELE, ".." would lead to C:\, which has no
             // .SAV file to choose. Getting SPIEL1.SAV shows that the step starts from ALT.
             t.alt('v').key(key::down).key(key::enter);
             t.alt('n').type("..").key(key::enter).alt('d').key(key::enter);
         },
         0, true, "C:\\SPIELE\\SPIEL1.SAV", 0},
        {"Down, Right and Tab in the file list move on without choosing",
         [](auto& t) {
             // The closing Escape must still find the dialog open; a choice made by one of the
             // earlier keys would show up as accepted.
             t.alt('d').key(key::down).key(key::right).alt('d').key(key::tab).key(key::escape);
         },
         0, false, "*.sav", 0},
        {"a disabled name field leaves the keys to the file list",
         [](auto& t) { t.type("neu").key(key::enter); }, -1, true, "C:\\SPIELE\\SPIEL1.SAV", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A new drive for each case keeps directory changes and results of one script out of the
        // next.
        auto fs = testing::dosDrive();
        DialogRun run;
        testing::runDialog(run, *fs, c.script, "*.sav", c.newFileFlagIn);
        EXPECT_EQ(run.accepted, c.accepted);
        EXPECT_EQ(run.path, c.path);
        // On cancel, runDialog returns before it works out the flag, so the value passed in must
        // still be there.
        EXPECT_EQ(run.newFileFlag, c.accepted ? c.newFileFlag : c.newFileFlagIn);
    }
}

// Of the five files in C:\SPIELE two are listed: NOTIZ.TXT has another extension, GEHEIM.SAV is
// hidden and SYSTEM.SAV is a system file.
TEST(DosFileDialog, OpensWithTheCurrentDirectoryAndThePatternUpperCased) {
    auto fs = testing::dosDrive();
    DialogRun run;
    testing::runDialog(run, *fs, [](auto& t) { t.pause().key(key::escape); });
    // Screen cells hold code page 437 bytes, so the UTF-8 literal has to be converted before the
    // comparison.
    EXPECT_EQ(run.text(0, 20, 14), toCp437(" Datei Öffnen "));
    EXPECT_EQ(run.text(2, 3, 9), "Dateiname");
    EXPECT_EQ(run.text(3, 3, 32), testing::padded("C:\\SPIELE\\*.SAV", 32));
    EXPECT_EQ(run.text(5, 3, 7), "Dateien");
    EXPECT_EQ(run.text(5, 20, 13), "Verzeichnisse");
    EXPECT_EQ(run.fileRow(1), listRow("SPIEL1.SAV"));
    EXPECT_EQ(run.fileRow(2), listRow("SPIEL2.SAV"));
    EXPECT_EQ(run.fileRow(3), listRow(""));
    EXPECT_EQ(run.directoryRow(1), listRow("..\\"));
    EXPECT_EQ(run.directoryRow(2), listRow("ALT\\"));
    EXPECT_EQ(run.directoryRow(3), listRow("LEER\\"));
    EXPECT_EQ(run.text(6, 38, 6), "  Ok  ");
    EXPECT_EQ(run.text(9, 38, 11), " Abbrechen ");  // below the shadow of "Ok"
    // Frames: file list, directory list, path field (bottom-right corners).
    EXPECT_EQ(run.text(15, 18, 1), "\xD9");
    EXPECT_EQ(run.text(15, 35, 1), "\xD9");
    EXPECT_EQ(run.text(4, 41, 1), "\xD9");
}

// With shadowed buttons the same label stands on row 9, because the shadow of "Ok" takes up a row
// between them.
TEST(DosFileDialog, AbbrechenSitsRightBelowOkWhenButtonsHaveNoShadow) {
    auto fs = testing::dosDrive();
    DialogRun run;
    testing::runDialog(
        run, *fs, [](auto& t) { t.pause().key(key::escape); }, "*.sav", 0, DialogPalette::plain);
    EXPECT_EQ(run.text(8, 38, 11), " Abbrechen ");
}

TEST(DosFileDialog, TheInformationLineDescribesTheHighlightedFile) {
    auto fs = testing::dosDrive();
    DialogRun run;
    // The first pause catches SPIEL1.SAV highlighted, the second SPIEL2.SAV after Down.
    testing::runDialog(run, *fs,
                       [](auto& t) { t.alt('d').pause().key(key::down).pause().key(key::escape); });
    // Screens are counted from the end, so extra ones recorded earlier would not shift the two of
    // interest.
    const auto& screens = run.terminal.screens();
    ASSERT_GE(screens.size(), 2u);
    const auto line = [](const Screen& s) {
        // Columns 1 to 52 are the inside of the 54-column window, without its left and right
        // border.
        return s.text(testing::screenRow(16), testing::screenCol(1), 52);
    };
    const std::string spiel1 = line(screens[screens.size() - 2]);
    const std::string spiel2 = line(screens.back());
    //                         name 2..13     size 15..28       date 31..38  time 41..46  48..51
    EXPECT_EQ(spiel1, " SPIEL1.SAV       13,843 byt  07.03.94  09:05h ...A ");
    // From fileOf: size 13843 is grouped as 13,843, the year 1994 is cut to 94, 9:05 gets a
    // leading zero, and the archive flag puts A in the last of the four attribute places.
    EXPECT_EQ(spiel2, " SPIEL2.SAV       13,843 byt  07.03.94  09:05h ...A ");
    for (int col = 1; col <= 52; ++col) EXPECT_EQ(run.attr(16, col), 0x17) << col;
}

// Looks a file up only when the highlighted file changed: not at every idle moment.
class CountingFiles : public MemoryFileSystem {
  public:
    CountingFiles() : MemoryFileSystem(PathStyle::dos()) {}
    // Counts the call and passes it on, so the dialog gets the same answers as from the plain
    // memory drive.
    std::optional<FileInfo> findFile(const std::string& path) override {
        ++lookUps;
        return MemoryFileSystem::findFile(path);
    }
    int lookUps = 0;
};

TEST(DosFileDialog, TheInformationLineIsRebuiltOnlyWhenTheHighlightedFileChanges) {
    CountingFiles fs;
    fs.addFile("C:\\A.SAV", testing::fileOf(1));
    fs.addFile("C:\\B.SAV", testing::fileOf(2));
    fs.addFile("C:\\SUB\\C.SAV", testing::fileOf(3));
    DialogRun run;
    testing::runDialog(run, fs, [](auto& t) {
        // F1 leaves the highlight where it is and merely gives the dialog another round between
        // two pauses.
        t.alt('d').pause().key(key::f1).pause().key(key::f1).pause();  // A.SAV, idle thrice
        t.key(key::down).pause().key(key::up).pause();                 // B.SAV, A.SAV
        t.alt('v').key(key::enter).pause().key(key::escape);           // SUB\: C.SAV
    });
    // One look-up each for A.SAV, B.SAV, A.SAV again and C.SAV. Going back to A.SAV costs a new
    // one, since just the last described file is remembered; the idle rounds add none.
    EXPECT_EQ(fs.lookUps, 4);
    EXPECT_EQ(run.text(16, 2, 12), "C.SAV       ");
}

TEST(DosFileDialog, ChoosingADirectoryKeepsTheNamePart) {
    auto fs = testing::dosDrive();
    DialogRun run;
    testing::runDialog(run, *fs, [](auto& t) {
        // Enter turns the field into C:\SPIELE\*.TXT. Down then moves from "..\" to ALT\, and
        // opening it must replace the directory part but keep *.TXT.
        t.type("*.txt")
            .key(key::enter)
            .alt('v')
            .key(key::down)
            .key(key::enter)
            .pause()
            .key(key::escape);
    });
    EXPECT_EQ(run.text(3, 3, 32), testing::padded("C:\\SPIELE\\ALT\\*.TXT", 32));
}

TEST(DosFileDialog, ADirectoryWithoutFilesShowsKeineAndDisablesTheListAndOk) {
    auto fs = testing::dosDrive();
    DialogRun run;
    testing::runDialog(run, *fs, [](auto& t) {
        // Alt+O and Alt+D address disabled controls here. Neither they nor the Enter after them
        // may close the dialog, which the final Escape then cancels.
        t.type("leer\\")
            .key(key::enter)
            .pause()
            .alt('o')
            .alt('d')
            .key(key::enter)
            .pause()
            .key(key::escape);
    });
    EXPECT_FALSE(run.accepted);
    const DialogColours& colours = dialogColours(DialogPalette::shadowedButtons);
    EXPECT_EQ(run.text(3, 3, 21), "C:\\SPIELE\\LEER\\*.SAV ");
    EXPECT_EQ(run.fileRow(1), listRow("(keine)"));
    EXPECT_EQ(run.attr(6, 3), colours.listDisabled);
    // Column 40 lies within the "Ok" label, which starts at column 38.
    EXPECT_EQ(run.attr(6, 40), colours.buttonDisabled);
    EXPECT_EQ(run.directoryRow(1), listRow("..\\"));
    // With no file highlighted there is nothing to describe, and the line must not keep the text
    // of SPIEL1.SAV.
    EXPECT_EQ(run.text(16, 1, 52), std::string(52, ' '));
}

TEST(DosFileDialog, APathBeyondTheLimitsLeavesTheListsAsTheyWere) {
    // In order: a name of nine characters, an extension of four, and a full path that is too long
    // once .SAV is added.
    const char* refused[] = {
        "zugrosser.sav", "spiel.save",
        "c:\\spiele\\aaaaaaaa\\bbbbbbbb\\cccccccc\\dddddddd\\eeeeeeee\\spiel12",  // +.SAV: 66
    };
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        auto fs = testing::dosDrive();
        DialogRun run;
        testing::runDialog(
            run, *fs, [&](auto& t) { t.type(typed).key(key::enter).pause().key(key::escape); });
        EXPECT_FALSE(run.accepted);
        EXPECT_EQ(run.fileRow(1), listRow("SPIEL1.SAV"));
        EXPECT_EQ(run.fileRow(2), listRow("SPIEL2.SAV"));
        EXPECT_EQ(run.directoryRow(2), listRow("ALT\\"));
    }
}

TEST(DosFileDialog, APatternSwitchesTheExtensionOfTheFileList) {
    auto fs = testing::dosDrive();
    DialogRun run;
    testing::runDialog(run, *fs, [](auto& t) {
        // Enter on a typed pattern also changes the default extension, which is what the file list
        // filters by. NOTIZ.TXT is then the sole match and already highlighted.
        t.type("*.txt").key(key::enter).pause().alt('d').key(key::enter);
    });
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.path, "C:\\SPIELE\\NOTIZ.TXT");
}

}  // namespace
}  // namespace q4

namespace q4 {
namespace {

TEST(DosFileDialog, ADirectoryWhosePathWouldBeTooLongLeavesFieldAndListsAsTheyWere) {
    auto fs = testing::dosDrive();
    const std::string deep = "C:\\SPIELE\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\E\\";
    fs->addFile(deep + "TIEF.SAV", testing::fileOf(1));
    fs->addDirectory(deep + "FFFFFFFF.FFF");
    // Guards the test data: the directory itself can exist, but its path with the pattern is 48 +
    // 12 + 1 + 5 = 66 characters, a length the dialog refuses.
    ASSERT_EQ((deep + "FFFFFFFF.FFF\\*.SAV").size(), 66u);
    DialogRun run;
    testing::runDialog(run, *fs, [&](auto& t) {
        t.type(deep).key(key::enter).pause();
        // Down passes "..\" and Enter tries to open FFFFFFFF.FFF, which must be refused.
        t.alt('v').key(key::down).key(key::enter).pause();
        t.alt('d').key(key::enter);
    });
    const auto& screens = run.terminal.screens();
    ASSERT_GE(screens.size(), 2u);
    const auto lists = [](const Screen& screen) {
        std::string shown;
        // Rows 6 to 14 are the list rows inside the frames, and 31 columns from column 3 span both
        // lists.
        for (int row = 6; row <= 14; ++row) {
            shown += screen.text(testing::screenRow(row), testing::screenCol(3), 31) + "\n";
        }
        return shown;
    };
    EXPECT_EQ(lists(screens.back()), lists(screens[screens.size() - 2]));
    // The path is longer than the 32 columns of the field, so the test looks for the refused name
    // instead of comparing the whole text.
    EXPECT_EQ(run.text(3, 3, 32).find("FFFFFFFF"), std::string::npos);
    EXPECT_EQ(run.directoryRow(2), testing::listRow("FFFFFFFF.FFF\\"));
    EXPECT_TRUE(run.accepted);
    // Choosing a file after the refusal shows that the directory behind the lists is unchanged
    // too, not just their text.
    EXPECT_EQ(run.path, deep + "TIEF.SAV");
}

}  // namespace
}  // namespace q4
