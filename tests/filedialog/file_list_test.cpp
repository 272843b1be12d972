/*
 * Checks the dialog's logic without a window: how a typed path is completed, normalised and turned
 * into the two lists. As when Enter is pressed, applyEnterRules comes first and settles pattern,
 * extension and what a name refers to; refreshLists then resolves the path and reads the
 * directory. Both work on one FileDialogState, which holds the shown path, the real directory and
 * the lists. removeDotSteps is tested by itself as a function on text. DOS and POSIX rules are
 * selected by the PathStyle of the memory file system.
 */
#include "filedialog/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_fixture.h"

namespace q4 {
namespace {

// Collects shown names up to the first empty one, relying on the list returning "" past its end.
// An empty list shows "(keine)" at index 0, so it yields that one name and not an empty vector.
std::vector<std::string> entries(const EntryList& list) {
    std::vector<std::string> shown;
    for (std::size_t i = 0; !list[i].empty(); ++i) shown.emplace_back(list[i]);
    return shown;
}

// Sets just the two inputs of a refresh, as they are before the dialog has listed anything.
FileDialogState stateFor(const std::string& path) {
    FileDialogState state;
    state.pathText = path;
    state.defaultExtension = ".SAV";
    return state;
}

using Names = std::vector<std::string>;

TEST(ListRefresh, NormalisesThePathAndListsMatchingFilesAndSubdirectories) {
    struct Case {
        const char* path;
        const char* shownPath;
        Names files;
        Names directories;
    };
    // One path traced: in C:\SPIELE\ALT\.\..\..\X.SAV the "." is dropped, the first ".." removes
    // ALT and the second removes SPIELE, leaving C:\X.SAV and the lists of the root.
    const Case cases[] = {
        // Opening: the current directory with the upper-cased pattern, files by name;
        // no hidden or system entries; ".." first and no "." in a subdirectory.
        {"*.sav", "C:\\SPIELE\\*.SAV", {"SPIEL1.SAV", "SPIEL2.SAV"}, {"..\\", "ALT\\", "LEER\\"}},
        {"", "C:\\SPIELE\\*.SAV", {"SPIEL1.SAV", "SPIEL2.SAV"}, {"..\\", "ALT\\", "LEER\\"}},
        {".", "C:\\SPIELE\\*.SAV", {"SPIEL1.SAV", "SPIEL2.SAV"}, {"..\\", "ALT\\", "LEER\\"}},
        {"c:.sav", "C:\\SPIELE\\*.SAV", {"SPIEL1.SAV", "SPIEL2.SAV"}, {"..\\", "ALT\\", "LEER\\"}},
        // The root shows neither ".." nor ".".
        {"\\", "C:\\*.SAV", {"(keine)"}, {"DOS\\", "SPIELE\\"}},
        {"..\\*.SAV", "C:\\*.SAV", {"(keine)"}, {"DOS\\", "SPIELE\\"}},
        {"alt\\*.sav", "C:\\SPIELE\\ALT\\*.SAV", {"ALT1.SAV"}, {"..\\"}},
        {"C:\\SPIELE\\LEER\\*.SAV", "C:\\SPIELE\\LEER\\*.SAV", {"(keine)"}, {"..\\"}},
        // The file list follows the default extension, not the name typed.
        {"*.TXT", "C:\\SPIELE\\*.TXT", {"SPIEL1.SAV", "SPIEL2.SAV"}, {"..\\", "ALT\\", "LEER\\"}},
        // ".." and "." steps.
        {"C:\\SPIELE\\ALT\\..\\*.SAV",
         "C:\\SPIELE\\*.SAV",
         {"SPIEL1.SAV", "SPIEL2.SAV"},
         {"..\\", "ALT\\", "LEER\\"}},
        {"C:\\SPIELE\\ALT\\.\\..\\..\\X.SAV", "C:\\X.SAV", {"(keine)"}, {"DOS\\", "SPIELE\\"}},
        {"C:\\..\\SPIELE\\ALT\\*.SAV", "C:\\SPIELE\\ALT\\*.SAV", {"ALT1.SAV"}, {"..\\"}},
        // A ".." that does not follow a separator is a name: the refresh ends, and the
        // directory does not exist.
        {"C:\\SPIELE\\ALT..\\*.SAV", "C:\\SPIELE\\ALT..\\*.SAV", {"(keine)"}, {"(keine)"}},
        {"C:\\SPIELE\\...\\X\\..\\*.SAV", "C:\\SPIELE\\...\\*.SAV", {"(keine)"}, {"(keine)"}},
        // A drive that cannot be read.
        {"D:*.SAV", "D:*.SAV", {"(keine)"}, {"(keine)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto fs = testing::dosDrive();
        FileDialogState state = stateFor(c.path);
        // Set away from 1 so that the reset by the refresh can be seen below.
        state.selectedFile = state.selectedDirectory = 2;
        // A missing directory or an unreadable drive is no refusal: the refresh still returns true
        // and leaves both lists empty.
        ASSERT_TRUE(refreshLists(state, *fs));
        EXPECT_EQ(state.pathText, c.shownPath);
        EXPECT_EQ(entries(state.fileNames), c.files);
        EXPECT_EQ(entries(state.directoryNames), c.directories);
        // "(keine)" is display text for an empty list and not an entry, so the count has to be 0
        // there.
        EXPECT_EQ(state.fileCount, c.files == Names{"(keine)"} ? 0 : int(c.files.size()));
        EXPECT_EQ(state.directoryCount,
                  c.directories == Names{"(keine)"} ? 0 : int(c.directories.size()));
        EXPECT_EQ(state.selectedFile, 1);
        EXPECT_EQ(state.selectedDirectory, 1);
    }
}

TEST(ListRefresh, APathBeyondTheDosLimitsChangesNothing) {
    const char* refused[] = {
        "C:\\SPIELE\\ZUGROSSER.SAV",  // 9 + 3
        "C:\\SPIELE\\SPIEL.SAVE",     // 8 + 4
        "C:\\SPIELE\\ABCDEFGHIJKLM",  // 13
        "1:\\SPIEL.SAV",              // no drive letter
        "C:\\SPIELE\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\SPIEL12.SAV",  // 66
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        auto fs = testing::dosDrive();
        FileDialogState state = stateFor("*.sav");
        // A successful refresh first, so that there are filled lists which the refused path could
        // damage.
        ASSERT_TRUE(refreshLists(state, *fs));
        state.selectedFile = 2;
        // The copy is independent of the state, so later changes to the lists cannot reach it.
        const FileDialogState before = state;
        state.pathText = path;
        EXPECT_FALSE(refreshLists(state, *fs));
        // The refused text stays in the field, while directory, lists and highlight keep their
        // earlier values.
        EXPECT_EQ(state.pathText, path);
        EXPECT_EQ(state.directoryPart, before.directoryPart);
        EXPECT_EQ(state.fileNames, before.fileNames);
        EXPECT_EQ(state.directoryNames, before.directoryNames);
        EXPECT_EQ(state.selectedFile, 2);
    }
}

TEST(ListRefresh, ListsTheFirst200FilesTheDirectoryReturnsThenSortsThem) {
    auto fs = testing::dosDrive();
    // Added in falling order, F1249 down to F1000. The first 200 returned are F1249 to F1050, and
    // sorting those puts F1050 first. Sorting before the cut would have kept F1000 to F1199
    // instead.
    for (int i = 249; i >= 0; --i) {
        fs->addFile("C:\\VIELE\\F" + std::to_string(1000 + i) + ".SAV", testing::fileOf(1));
    }
    FileDialogState state = stateFor("C:\\VIELE\\*.SAV");
    ASSERT_TRUE(refreshLists(state, *fs));
    EXPECT_EQ(state.fileCount, 200);
    EXPECT_EQ(state.fileNames[0], "F1050.SAV");
    EXPECT_EQ(state.fileNames[199], "F1249.SAV");
    EXPECT_EQ(state.fileNames[200], "");
}

TEST(ListRefresh, ParentStepComesFirstEvenWhenNamesSortBeforeIt) {
    auto fs = testing::dosDrive();
    // "(" and "-" both have lower codes than ".", so a plain sort would put these two names ahead
    // of the parent step.
    fs->addDirectory("C:\\SPIELE\\ALT\\(ALT)");
    fs->addDirectory("C:\\SPIELE\\ALT\\-NEU-");
    FileDialogState state = stateFor("C:\\SPIELE\\ALT\\");
    ASSERT_TRUE(refreshLists(state, *fs));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(entries(state.directoryNames), (Names{"..\\", "(ALT)\\", "-NEU-\\"}));
}

TEST(EnterRules, CompleteATypedPathWithPatternOrExtension) {
    struct Case {
        const char* typed;
        const char* path;
        const char* extension;
    };
    // The rules complete the text but do not resolve it: "ALT\.." keeps its step and just gains a
    // pattern, which refreshLists resolves later. A typed extension becomes the default one, as
    // .DAT does, and a name without an extension gets .SAV.
    const Case cases[] = {
        {"", "*.SAV", ".SAV"},
        {"..", "..\\*.SAV", ".SAV"},
        {"ALT\\..", "ALT\\..\\*.SAV", ".SAV"},
        {".", ".\\*.SAV", ".SAV"},
        {"ALT\\", "ALT\\*.SAV", ".SAV"},
        {"NEU", "NEU.SAV", ".SAV"},
        {"*.DAT", "*.DAT", ".DAT"},
        {"SPIEL1.SAV", "SPIEL1.SAV", ".SAV"},
        {"C:", "C:.SAV", ".SAV"},
        // Only the name brings an extension, not a directory with a "." in it.
        {"C:\\SPIELE.ALT\\NEU", "C:\\SPIELE.ALT\\NEU.SAV", ".SAV"},
        {"..\\NEU", "..\\NEU.SAV", ".SAV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto fs = testing::dosDrive();
        FileDialogState state = stateFor(c.typed);
        applyEnterRules(state, *fs);
        EXPECT_EQ(state.pathText, c.path);
        EXPECT_EQ(state.defaultExtension, c.extension);
    }
}

TEST(RemoveDotSteps, ResolvesParentStepsAndEndsOnEveryInput) {
    struct Case {
        const char* directory;
        const char* result;
    };
    // Traced: in "A\..\..\" the first ".." cancels A, and the second has nothing left to cancel
    // and stays. After a leading separator it is dropped instead, because nothing lies above the
    // root. Names such as "A.." and "..." are ordinary names.
    const Case cases[] = {
        {"\\A\\B\\..\\C\\", "\\A\\C\\"},
        {"\\A\\B\\..\\..\\C\\", "\\C\\"},
        {"\\A\\..\\B\\..\\", "\\"},
        {"\\..\\", "\\"},
        {"\\..\\X\\", "\\X\\"},
        {"\\A\\.\\B\\", "\\A\\B\\"},
        {"\\A\\.\\..\\", "\\"},
        {"\\A..\\B\\..\\", "\\A..\\"},
        {"\\...\\", "\\...\\"},
        {"\\A.\\B\\", "\\A.\\B\\"},
        {"\\A\\\\B\\", "\\A\\B\\"},
        {"..\\X\\", "..\\X\\"},
        {"A\\..\\..\\", "..\\"},
        // A ".." the part cannot resolve stays; a second one does not cancel it.
        {"..\\..\\", "..\\..\\"},
        {"..\\..\\X\\..\\", "..\\..\\"},
        {"", ""},
        {"\\", "\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(removeDotSteps(c.directory, PathStyle::dos()), c.result) << c.directory;
    }
    // The same rules with "/" as separator: ".." removes anna and "." disappears.
    EXPECT_EQ(removeDotSteps("/home/anna/../bert/./", PathStyle::posix()), "/home/bert/");
}

}  // namespace
}  // namespace q4

namespace q4 {
namespace {

TEST(ListRefresh, ThePosixRootListsNoParentStep) {
    MemoryFileSystem fs(PathStyle::posix());
    fs.addFile("/home/anna/spiel.sav");
    fs.addDirectory("/tmp");
    FileDialogState state;
    state.defaultExtension = ".SAV";
    // Three ways to write the root. They must be recognised after the dot steps are resolved, or
    // the last two would still list "../".
    for (const char* path : {"/", "/home/../", "/../"}) {
        state.pathText = path;
        ASSERT_TRUE(refreshLists(state, fs));
        EXPECT_EQ(entries(state.directoryNames), (Names{"home/", "tmp/"})) << path;
    }
    // The same state one level down, where the parent step has to appear again.
    state.pathText = "/home/";
    ASSERT_TRUE(refreshLists(state, fs));
    EXPECT_EQ(entries(state.directoryNames), (Names{"../", "anna/"}));
}

TEST(ListRefresh, TypedNamesReachDirectoriesHiddenEntriesAndTheHomeDirectory) {
    MemoryFileSystem fs(PathStyle::posix());
    // Apart from this file, /spiele has no visible .sav file: dir.sav is a directory and .alt.sav
    // is hidden. It is therefore the first file in each case that stays in /spiele.
    fs.addFile("/spiele/spiel \xC3\xA4.sav");  // UTF-8 ä
    fs.addFile("/spiele/sub1/a.sav");
    fs.addFile("/spiele/dir.sav/b.sav");
    fs.addFile("/spiele/.dosbox/c.sav");
    fs.addFile("/spiele/.alt.sav");
    fs.addFile("/home/anna/d.sav");
    fs.setHomeDirectory("/home/anna/");
    fs.setCurrentDirectory("/spiele");
    struct Case {
        const char* typed;  // code page 437, as typed
        const char* shownPath;
        const char* firstFile;
    };
    // Names are matched without regard to case, umlauts included: typed 0x8E finds the name shown
    // with 0x84. The path then takes the spelling on disk. An existing directory is browsed and an
    // existing file named; otherwise ".sav" counts as a pattern.
    const Case cases[] = {
        {"sub1", "/spiele/sub1/*.SAV", "a.sav"},
        {"SUB1", "/spiele/sub1/*.SAV", "a.sav"},
        {"dir.sav", "/spiele/dir.sav/*.SAV", "b.sav"},
        {".dosbox", "/spiele/.dosbox/*.SAV", "c.sav"},
        {".dosbox/", "/spiele/.dosbox/*.SAV", "c.sav"},
        {".alt.sav", "/spiele/.alt.sav", "spiel \x84.sav"},  // the hidden file itself
        {".ALT.SAV", "/spiele/.alt.sav", "spiel \x84.sav"},
        {".sav", "/spiele/*.sav", "spiel \x84.sav"},  // no such file: a pattern
        {"SPIEL \x8E.SAV", "/spiele/spiel \x84.sav", "spiel \x84.sav"},
        {"sub1*", "/spiele/sub1*.SAV", "spiel \x84.sav"},  // a pattern never browses
        {"~", "/home/anna/*.SAV", "d.sav"},
        {"~/", "/home/anna/*.SAV", "d.sav"},
        {"~/D.SAV", "/home/anna/d.sav", "d.sav"},
        {"sub1/~", "/spiele/sub1/~.SAV", "a.sav"},  // only a leading "~" is the home
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FileDialogState state;
        state.pathText = "*.sav";
        state.defaultExtension = ".SAV";
        // Makes /spiele the directory on show, which the bare names typed next are resolved
        // against.
        ASSERT_TRUE(refreshLists(state, fs));
        state.pathText = c.typed;
        // Has to run before the refresh: it finds out whether the typed text names a directory, a
        // file or a pattern, and rewrites pathText to match.
        applyEnterRules(state, fs);
        ASSERT_TRUE(refreshLists(state, fs));
        EXPECT_EQ(state.pathText, c.shownPath);
        EXPECT_EQ(state.fileNames[0], c.firstFile);
    }
}

TEST(ListRefresh, APosixDirectoryListsEveryMatchingEntrySorted) {
    MemoryFileSystem fs(PathStyle::posix());
    // 250 files are more than the 200 a DOS directory lists; they are added in falling order so
    // that the sorting shows.
    for (int i = 1249; i >= 1000; --i) fs.addFile("/viele/f" + std::to_string(i) + ".sav");
    for (int i = 0; i < 250; ++i) fs.addDirectory("/viele/d" + std::to_string(100 + i));
    FileDialogState state;
    state.pathText = "/viele/*.sav";
    state.defaultExtension = ".SAV";
    ASSERT_TRUE(refreshLists(state, fs));
    ASSERT_EQ(state.fileCount, 250);
    EXPECT_EQ(state.fileNames[0], "f1000.sav");
    EXPECT_EQ(state.fileNames[249], "f1249.sav");
    EXPECT_EQ(state.fileNames[250], "");
    // The 250 directories d100 to d349 and the parent step, which moves d349 to index 250.
    EXPECT_EQ(state.directoryCount, 251);
    EXPECT_EQ(state.directoryNames[250], "d349/");
    // Back in a small directory the lists end where its entries end.
    fs.addFile("/klein/k.sav");
    state.pathText = "/klein/";
    applyEnterRules(state, fs);
    ASSERT_TRUE(refreshLists(state, fs));
    // The big directory left 250 names in this list; none of them may remain behind the single new
    // one.
    EXPECT_EQ(entries(state.fileNames), (Names{"k.sav"}));
    EXPECT_EQ(entries(state.directoryNames), (Names{"../"}));
}

TEST(ListRefresh, ADirectoryCodePage437CannotShowIsShownWithQuestionMarksAndUsedAsItIs) {
    MemoryFileSystem fs(PathStyle::posix());
    // Six bytes of UTF-8 for two characters, each of which is shown as one "?".
    const std::string unshowable = "/home/\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters
    fs.addFile(unshowable + "/spiel.sav");
    fs.addDirectory(unshowable + "/unter");
    fs.addFile("/home/oben.sav");
    fs.setCurrentDirectory(unshowable);
    FileDialogState state;
    state.pathText = "*.sav";
    state.defaultExtension = ".SAV";
    ASSERT_TRUE(refreshLists(state, fs));
    EXPECT_EQ(state.pathText,
              "/home/?"
              "?/*.sav");
    // The real bytes are kept beside the shown text, since the question marks could not lead back
    // to the directory.
    EXPECT_EQ(state.nativeDirectory, unshowable + "/");
    EXPECT_EQ(state.fileNames[0], "spiel.sav");
    EXPECT_EQ(state.highlightedFilePath(), unshowable + "/spiel.sav");
    // The shown text of the directory on show, typed on, still means that directory.
    for (const char* typed : {"/home/?"
                              "?/unter/",
                              "unter/"}) {
        SCOPED_TRACE(typed);
        // Starts each round from the unshowable directory again, given by its real bytes, because
        // the previous round ended in its subdirectory.
        ASSERT_TRUE(refreshListsFor(state, fs, unshowable + "/*.sav"));
        state.pathText = typed;
        applyEnterRules(state, fs);
        ASSERT_TRUE(refreshLists(state, fs));
        EXPECT_EQ(state.nativeDirectory, unshowable + "/unter/");
        EXPECT_EQ(state.pathText,
                  "/home/?"
                  "?/unter/*.SAV");
    }
    // Two steps up from .../unter/ reach /home/, which needs the real directory and not its shown
    // text.
    state.pathText = "../../";
    applyEnterRules(state, fs);
    ASSERT_TRUE(refreshLists(state, fs));
    EXPECT_EQ(state.pathText, "/home/*.SAV");
    EXPECT_EQ(state.fileNames[0], "oben.sav");
}

}  // namespace
}  // namespace q4
