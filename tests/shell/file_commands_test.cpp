// Opening through the dialog, saving, and what a failure leaves behind.
#include "shell/file_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "platform/system_calls.h"
#include "shell/status_line.h"
#include "shell_fixture.h"

namespace q4::testing {
namespace {

// Fails chosen system calls of the saved-game file.
class FailingCalls : public SystemCalls {
  public:
    int writeError = 0;          // pwrite fails with this errno when non-zero
    int flushError = 0;          // fsync fails with this errno when non-zero
    bool refuseWriting = false;  // opening for writing fails with EACCES
    // Counts pread calls, failed ones included. Tests set it back to 0 to measure a single step.
    int reads = 0;
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        // The access mode is a field of several bits and not a flag, so it is masked out and
        // compared. Opening for reading still goes through, which lets a game open read-only.
        if (refuseWriting && (flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return SystemCalls::openat(folder, path, flags, mode);
    }
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        ++reads;
        return SystemCalls::pread(fd, buffer, count, offset);
    }
    int fsync(int fd) override {
        // Only the flush fails: bytes written before it have already gone to the file, so the
        // outcome is unknown, unlike with a failed write.
        if (flushError != 0) {
            errno = flushError;
            return -1;
        }
        return SystemCalls::fsync(fd);
    }
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        // Refuses before a byte is passed on, so the file keeps its old content.
        if (writeError != 0) {
            errno = writeError;
            return -1;
        }
        return SystemCalls::pwrite(fd, buffer, count, offset);
    }
};

// Runs the shell on system calls that can be made to fail. A test sets the fields of calls_ at any
// point, before opening or between two saves, and the next call obeys them.
class FileCommandsTest : public ShellTest {
  protected:
    // The open game uses calls_, which goes before the base class's members.
    ~FileCommandsTest() override { app_.reset(); }

    void startAppWithCalls() {
        // On a second call the new App is built before the assignment destroys the old one, so
        // both exist for a moment on the same toolkit and calls.
        app_ = std::make_unique<App>(toolkit_, files_, calls_);
        startUp(*app_);
        menus_ = commandMenus();
    }
    FailingCalls calls_;
};

TEST_F(FileCommandsTest, ACancelledOpenKeepsTheGameTheSelectionAndUnsavedChanges) {
    startApp();
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    ASSERT_TRUE(openIntoApp(*app_, path));
    choose(2, 1);
    app_->party.character(1).attrFirst[0] = 55;
    // The key must be queued first, because openCommand runs the dialog to its end before it
    // returns.
    terminal_.key(key::escape);
    openCommand(*app_);
    ASSERT_TRUE(app_->game);
    EXPECT_EQ(app_->game->path(), path);
    EXPECT_EQ(app_->currentCharacter, 1);
    // The edit was not saved, so finding it here proves that the model was not loaded again.
    EXPECT_EQ(app_->party.character(1).attrFirst[0], 55);
    // The display settings of the command stay for the rest of the run.
    EXPECT_TRUE(terminal_.greyPalette());
    EXPECT_EQ(toolkit_.dialogPalette(), DialogPalette::shadowedButtons);
}

TEST_F(FileCommandsTest, AnOpenAcceptedInTheDialogLoadsTheTypedFile) {
    startApp();
    ASSERT_TRUE(openIntoApp(*app_, writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"))));
    choose(2, 1);
    std::string second = writeGame("B.SAV", SavedGameBytes().name(1, "Zordan"));
    terminal_.type(second).key(key::enter);
    openCommand(*app_);
    ASSERT_TRUE(app_->game);
    EXPECT_EQ(app_->game->path(), second);
    // Person 1 was chosen in the first game; a newly opened one starts with nobody chosen.
    EXPECT_EQ(app_->currentCharacter, 0);
    // Roster entries count from 0 while characters count from 1, so this is the name of person 1.
    EXPECT_EQ(app_->rosterEntry[0].bytes[0], 'Z');
}

TEST_F(FileCommandsTest, ATypedNameOfAMissingFileIsRefusedAndNothingIsCreated) {
    startApp();
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    ASSERT_TRUE(openIntoApp(*app_, path));
    std::string missing = (dir_ / "NEU.SAV").string();
    // The first Enter accepts the typed name; the second, after the pause, closes the message
    // about it.
    terminal_.type(missing).key(key::enter).pause().key(key::enter);
    openCommand(*app_);
    EXPECT_FALSE(std::filesystem::exists(missing));
    ASSERT_TRUE(app_->game);
    EXPECT_EQ(app_->game->path(), path);
    EXPECT_TRUE(someScreenShowed("NEU.SAV"));
}

TEST_F(FileCommandsTest, AFailedSaveSaysSoKeepsTheModelAndLeavesTheFileAlone) {
    startAppWithCalls();
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    auto before = readFile(path);
    ASSERT_TRUE(openIntoApp(*app_, path));
    app_->party.character(1).attrFirst[0] = 66;
    calls_.writeError = ENOSPC;
    // Answers the failure message, which must name the cause taken from the errno: ENOSPC becomes
    // a text about "Speicherplatz".
    terminal_.pause().key(key::enter);
    saveCommand(*app_);
    EXPECT_TRUE(someScreenShowed("NICHT gespeichert"));
    EXPECT_TRUE(someScreenShowed("Speicherplatz"));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(app_->party.character(1).attrFirst[0], 66);
    // Once the disk has room again, the same save goes through.
    calls_.writeError = 0;
    // No key is queued for this save, so it has to finish without a message or a question.
    saveCommand(*app_);
    // The first attribute byte of the character is stored at the start of the attribute pairs in
    // its record.
    EXPECT_EQ(readFile(path)[layout::recordBase(1) + layout::record::attributePairs], 66);
}

TEST_F(FileCommandsTest, AReadOnlyFileOpensSaysSoAndItsSaveFails) {
    startAppWithCalls();
    // Set before opening, so the file can be opened for reading only and the status line has
    // something to report.
    calls_.refuseWriting = true;
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    auto before = readFile(path);
    ASSERT_TRUE(openIntoApp(*app_, path));
    // The status line is code page 437 text; it is converted because the literal to find is UTF-8.
    EXPECT_NE(cp437ToUtf8(statusLineText(*app_)).find("schreibgeschützt"), std::string::npos);
    app_->party.character(1).attrFirst[0] = 9;
    terminal_.pause().key(key::enter);
    saveCommand(*app_);
    EXPECT_TRUE(someScreenShowed("NICHT gespeichert"));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(FileCommandsTest, AFileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserAgrees) {
    startApp();
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    ASSERT_TRUE(openIntoApp(*app_, path));
    app_->party.character(1).attrFirst[0] = 31;
    // Writing the same name again plays the other program: the file on disk now differs at byte
    // 12000 from the one that was opened.
    std::string theirs = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik").at(12000, 7));
    auto changed = readFile(theirs);

    terminal_.pause().key(key::escape);  // the question, answered with Esc
    saveCommand(*app_);
    EXPECT_TRUE(someScreenShowed("verändert"));
    EXPECT_EQ(readFile(path), changed);

    terminal_.pause().key(key::enter);  // "Überschreiben" has the focus first
    // Asks again, since declining the first time did not accept the other program's version.
    saveCommand(*app_);
    auto saved = readFile(path);
    // The saved file combines both sides: 31 from the editor's field and 7 from the other program.
    EXPECT_EQ(saved[layout::recordBase(1) + layout::record::attributePairs], 31);
    EXPECT_EQ(saved[12000], 7) << "bytes outside the fields keep the other program's values";
}

TEST_F(FileCommandsTest, AnEnterTypedBeforeTheChangedFileQuestionAppearedDoesNotOverwrite) {
    startApp();
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    ASSERT_TRUE(openIntoApp(*app_, path));
    app_->party.character(1).attrFirst[0] = 31;
    auto changed = readFile(writeGame("A.SAV", SavedGameBytes().name(1, "Alrik").at(12000, 7)));

    // "Überschreiben" has the focus first, so an Enter typed ahead would agree to a question the
    // user has not yet seen.
    terminal_.key(key::enter).pause().key(key::escape);  // Enter came before the question
    saveCommand(*app_);
    EXPECT_TRUE(someScreenShowed("verändert"));
    EXPECT_EQ(readFile(path), changed);
    // The early Enter was thrown away and the Esc was used; neither is left over for a later
    // dialog.
    EXPECT_EQ(terminal_.remaining(), 0u);
}

TEST_F(FileCommandsTest, OpeningReadsTheFileOnceAndASaveReadsItOnceAndAsksOnlyAfterAChange) {
    startAppWithCalls();
    std::string path = writeGame("A.SAV", SavedGameBytes().name(1, "Alrik"));
    ASSERT_TRUE(openIntoApp(*app_, path));
    EXPECT_EQ(calls_.reads, 1);
    EXPECT_EQ(app_->rosterEntry[0].bytes[0], 'A');

    // Starts the count again so that the read made by opening is not included.
    calls_.reads = 0;
    app_->party.character(1).attrFirst[0] = 12;
    saveCommand(*app_);  // no question: the script holds no key to answer one
    // A save reads the file before writing to see whether it has changed; when it has not, that
    // one read must be enough.
    EXPECT_EQ(calls_.reads, 1);
    EXPECT_FALSE(someScreenShowed("verändert"));
    EXPECT_EQ(readFile(path)[layout::recordBase(1) + layout::record::attributePairs], 12);

    writeGame("A.SAV", SavedGameBytes().name(1, "Alrik").at(12000, 7));
    calls_.reads = 0;
    terminal_.pause().key(key::enter);  // "Überschreiben"
    saveCommand(*app_);
    EXPECT_TRUE(someScreenShowed("verändert"));
    EXPECT_EQ(calls_.reads, 2) << "the refused save and the agreed one";
}

// A path of over 1,000 bytes, deep in folders of long names.
std::string longPath(const std::filesystem::path& base) {
    std::filesystem::path deep = base;
    // Five folders of 220 letters and their separators make 1,105 bytes before the base and file
    // name are added. Each name stays below the usual limit of 255 bytes for a single one.
    for (char letter : std::string("abcde")) deep /= std::string(220, letter);
    std::filesystem::create_directories(deep);
    return (deep / "LANG.SAV").string();
}

struct LongPathCase {
    const char* what;
    const char* mustShow;  // the part of the message below the path
    // Brings up the message for a file that already lies at the long path, and queues the key that
    // answers it.
    std::function<void(App& app, const std::string& path)> act;
};

TEST_F(FileCommandsTest, AMessageAboutALongPathShowsItsStartItsNameAndTheWholeReason) {
    const LongPathCase cases[] = {
        {"a refused file", "zu kurz für einen Spielstand",
         [this](App& app, const std::string& path) {
             // 100 bytes is less than a saved game needs, so opening is refused.
             std::filesystem::resize_file(path, 100);
             terminal_.pause().key(key::enter);
             EXPECT_FALSE(openIntoApp(app, path));
         }},
        {"a failed flush", "ungewiss",
         [this](App& app, const std::string& path) {
             // ASSERT_TRUE leaves only this lambda; the checks after the call still run and fail
             // for lack of a message.
             ASSERT_TRUE(openIntoApp(app, path));
             // Flipping all bits changes the byte whatever its value, so the save has a difference
             // to write.
             app.party.character(1).attrFirst[0] ^= 0xFF;
             calls_.flushError = EIO;
             terminal_.pause().key(key::enter);
             saveCommand(app);
             // calls_ is shared by the cases, so a fault left switched on would carry over into
             // the next one.
             calls_.flushError = 0;
         }},
        {"a file another program changed", "Mit dem Stand des Editors überschreiben?",
         [this](App& app, const std::string& path) {
             ASSERT_TRUE(openIntoApp(app, path));
             std::filesystem::resize_file(path, 14100);
             terminal_.pause().key(key::escape);
             saveCommand(app);
         }},
    };
    for (const LongPathCase& c : cases) {
        startAppWithCalls();
        const std::string path = longPath(dir_ / c.what);
        // writeGame puts the file directly in the test folder, so it is moved to its deep place.
        // The folder named after the case keeps the paths apart.
        std::filesystem::rename(writeGame("A.SAV", SavedGameBytes().name(1, "Alrik")), path);
        // Guards the test itself: a short path would fit as it is, and the shortening would go
        // unchecked.
        ASSERT_GT(path.size(), 1000u);
        // The terminal keeps the screens of earlier cases; starting here stops their messages from
        // satisfying this one.
        const std::size_t first = terminal_.presentCount();
        c.act(*app_, path);
        auto shown = [&](const std::string& utf8) {
            for (std::size_t i = first; i < terminal_.presentCount(); ++i) {
                const Screen& screen = terminal_.screens()[i];
                for (int row = 1; row <= Screen::rows; ++row) {
                    // Compares row by row, so a text broken across two rows is not found.
                    if (cp437ToUtf8(screen.text(row, 1, Screen::cols)).find(utf8) !=
                        std::string::npos)
                        return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(shown(c.mustShow)) << c.what;
        EXPECT_TRUE(shown(path.substr(0, 40))) << c.what << ": the start of the path";
        // The last folder consists of the letter e, so this piece proves that the end of the path
        // survived next to the file name.
        EXPECT_TRUE(shown("eeeeeeeeee/LANG.SAV")) << c.what << ": the file name";
        EXPECT_TRUE(shown("...")) << c.what;
    }
}

TEST_F(FileCommandsTest, TheStatusLineNamesTheFileShortenedFromTheLeftAndTheCharacter) {
    startApp();
    // With 70 letters in one folder, the path cannot fit in 80 columns beside the person's name.
    std::filesystem::path deep = dir_ / std::string(70, 'x');
    std::filesystem::create_directories(deep);
    std::string path = (deep / "A.SAV").string();
    std::filesystem::rename(writeGame("A.SAV", SavedGameBytes().name(2, "Brunhilde")), path);
    ASSERT_TRUE(openIntoApp(*app_, path));
    choose(2, 2);
    std::string line = cp437ToUtf8(statusLineText(*app_));
    // size() counts bytes, which equal columns only because this line holds nothing but ASCII.
    EXPECT_EQ(line.size(), 80u);
    EXPECT_NE(line.find("...x"), std::string::npos);
    EXPECT_NE(line.find("/A.SAV"), std::string::npos);
    // "Person 2: " has 10 characters, "Brunhilde" 9 and the closing blank 1, so the text fills the
    // last 20 columns.
    EXPECT_EQ(line.substr(80 - 20), "Person 2: Brunhilde ");
}

}  // namespace
}  // namespace q4::testing
