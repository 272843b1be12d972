// Saving keeps the file what it was (same inode, links, owner, mode, extended
// attributes), refuses files that cannot be written, and notices when another
// program changed the file since it was loaded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "savegame/field_catalogue.h"
#include "savegame/saved_game.h"
#include "savegame/saved_game_fixtures.h"

namespace q4 {
namespace {

struct Loaded {
    Result<SavedGame> game;
    PartyModel model;
};

// Does not report a failed open itself; the model then stays default-constructed and the caller
// has to assert game.ok().
Loaded openAndLoad(const std::string& path, SystemCalls& calls = SystemCalls::real()) {
    Loaded loaded{openSavedGame(path, calls), {}};
    if (loaded.game.ok()) loaded.model = loaded.game.value().party();
    return loaded;
}

// A save as the user meets it: true when it refuses because another program
// changed the file (the cue to ask), false when it went through.
bool saveFindsAChange(SavedGame& game, const PartyModel& model) {
    // Saves without overwrite mode, the only way a foreign change leads to a refusal. A failure
    // for some other reason also returns true, but the expectation below has then already failed
    // the test.
    Status status = saveSavedGame(game, model);
    EXPECT_TRUE(status.ok() || status.error().problem == FileProblem::changedOnDisk)
        << status.error().reason;
    return !status.ok();
}

// ---- files that cannot be written ---------------------------------------

// Opening for writing fails as it does for a file without write permission.
class WriteProtectedCalls : public SystemCalls {
  public:
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        // The access mode is a two-bit value, not a flag of its own, so it is masked out before
        // comparing. O_RDWR | O_CLOEXEC is caught, while O_RDONLY | O_CLOEXEC goes on to the real
        // call.
        if ((flags & O_ACCMODE) != O_RDONLY) {
            // Callers read the cause from errno, as after a real failed openat.
            errno = EACCES;
            return -1;
        }
        return SystemCalls::openat(folder, path, flags, mode);
    }
    // Counts attempts, including those that fail, since it is raised before the call is passed on.
    int writes = 0;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        ++writes;
        return SystemCalls::pwrite(fd, buffer, count, offset);
    }
};

TEST(SavedGameSafety, AFileThatCannotBeWrittenOpensReadOnlyAndItsSaveLeavesItUntouched) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> original = test::writeRandomGame(path, 90);
    WriteProtectedCalls calls;
    Loaded loaded = openAndLoad(path, calls);
    ASSERT_TRUE(loaded.game.ok()) << loaded.game.error().reason;
    EXPECT_TRUE(loaded.game.value().readOnly());
    // Makes the model differ from the file, so an unchanged file afterwards means that nothing was
    // written, not that there was nothing to change.
    for (auto& b : loaded.model.food) b ^= 0xFF;
    const PartyModel edited = loaded.model;

    Status status = saveSavedGame(loaded.game.value(), loaded.model);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().problem, FileProblem::noWritePermission);
    // The wording of the German message is part of the check, so rephrasing it means adapting this
    // test.
    EXPECT_NE(status.error().reason.find("schreibgeschützt"), std::string::npos);
    // The save failed before its first write, so the contents of the file are not in doubt.
    EXPECT_FALSE(status.error().stateUncertain);
    EXPECT_EQ(calls.writes, 0);
    EXPECT_EQ(test::readFile(path), original);
    // A refused save leaves the user's edits in the model.
    EXPECT_EQ(loaded.model, edited);
}

// Runs tests/programs/savegame_probe as an unprivileged user when we are root
// (permissions do not stop root), or as ourselves otherwise.
struct ProbeRun {
    // True only when the helper ended with exit code 0. A refused open or save counts as a normal
    // run, so the helper must report it in its output and still exit with 0.
    bool ran = false;
    bool cannotDropPrivileges = false;  // the only reason to skip
    std::string output;
    std::string whyNot;
};

// Builds a shell command, runs it through popen and collects its output. Callers first look at
// cannotDropPrivileges, which skips the test, and then at ran, whose being false is a failure; a
// missing helper is therefore not skipped.
ProbeRun runProbe(const std::string& command, const std::string& path) {
    ProbeRun run;
    const std::string probe = test::programDirectory() + "/savegame_probe";
    if (access(probe.c_str(), X_OK) != 0) {
        run.whyNot = "the helper program " + probe + " was not built";
        return run;
    }
    // The quotes keep a path with spaces together as one argument.
    std::string line = "'" + probe + "' " + command + " '" + path + "'";
    if (geteuid() == 0) {
        // system returns the exit status of the shell, which is 0 only when setpriv is found.
        if (system("command -v setpriv >/dev/null 2>&1") != 0) {
            run.cannotDropPrivileges = true;
            run.whyNot =
                "running as root and setpriv (util-linux) is missing, so no unprivileged user";
            return run;
        }
        // Clearing the supplementary groups matters as well: a group kept from root could still
        // grant access to the file.
        line = "setpriv --reuid=65534 --regid=65534 --clear-groups " + line;
    }
    // Standard error is merged into the output, so whyNot can show what the helper complained
    // about.
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        run.whyNot = "popen failed";
        return run;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    // pclose waits for the command and returns its status. It has to come after the loop has read
    // the output to its end.
    run.ran = pclose(pipe) == 0;
    if (!run.ran) run.whyNot = "the helper failed: " + run.output;
    return run;
}

// A directory the unprivileged user can enter, holding one random game.
struct SharedGame {
    // Members are initialised in the order of declaration, and path is built from dir, so dir must
    // stay first.
    test::TempDir dir;
    std::string path = dir.file("GAME.SAV");
    std::vector<std::uint8_t> original;
    explicit SharedGame(mode_t mode) {
        // Without search permission on the directory, the other user could not reach the file,
        // whatever mode the file has.
        chmod(dir.path().c_str(), 0755);
        original = test::writeRandomGame(path, 91);
        // Set after the contents are written, because 0444 or 0000 would stop an ordinary user
        // from writing them.
        chmod(path.c_str(), mode);
    }
};

TEST(SavedGameSafety, AnUnprivilegedUserGetsAReadOnlyGameWhoseSaveFailsUntouched) {
    SharedGame shared(0444);
    ProbeRun run = runProbe("save", shared.path);
    if (run.cannotDropPrivileges) GTEST_SKIP() << run.whyNot;
    ASSERT_TRUE(run.ran) << run.whyNot;
    EXPECT_NE(run.output.find("opened readonly=1"), std::string::npos) << run.output;
    // The helper prints the problem as a number, so the expected text is built from the enum value
    // instead of a fixed digit.
    EXPECT_NE(run.output.find("save-failed problem=" +
                              std::to_string(static_cast<int>(FileProblem::noWritePermission)) +
                              " uncertain=0"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(test::readFile(shared.path), shared.original);
}

TEST(SavedGameSafety, AnUnprivilegedUserIsToldTheFileCannotBeRead) {
    // Mode 0000 denies the owner too, so the test also holds when the helper runs as ourselves.
    SharedGame shared(0000);
    ProbeRun run = runProbe("open", shared.path);
    if (run.cannotDropPrivileges) GTEST_SKIP() << run.whyNot;
    ASSERT_TRUE(run.ran) << run.whyNot;
    EXPECT_NE(run.output.find("refused problem=" +
                              std::to_string(static_cast<int>(FileProblem::noReadPermission))),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Keine Leseberechtigung"), std::string::npos) << run.output;
}

TEST(SavedGameSafety, AnUnprivilegedUserSavesAWritableGame) {
    SharedGame shared(0666);
    ProbeRun run = runProbe("save", shared.path);
    if (run.cannotDropPrivileges) GTEST_SKIP() << run.whyNot;
    ASSERT_TRUE(run.ran) << run.whyNot;
    EXPECT_NE(run.output.find("opened readonly=0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("saved"), std::string::npos) << run.output;
    // The exact list proves both directions: the edit made by the helper reached these four
    // neighbouring bytes, and no other byte of the file changed.
    EXPECT_EQ(test::differingOffsets(shared.original, test::readFile(shared.path)),
              (std::vector<std::size_t>{0x3583, 0x3584, 0x3585, 0x3586}));
}

// ---- what a save keeps ---------------------------------------------------

TEST(SavedGameSafety, SavingKeepsInodeLinkCountOwnerAndMode) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    test::writeRandomGame(path, 92);
    // A second hard link to the same inode. A save that wrote a new file and renamed it over the
    // path would leave this name with the old bytes and drop the link count to 1.
    ASSERT_EQ(link(path.c_str(), dir.file("SECOND-NAME.SAV").c_str()), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (geteuid() == 0) {
        // Only root may give a file away, so without root the owner check below compares our own
        // ids.
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);  // an owner the save must not change
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    Loaded loaded = openAndLoad(path);
    ASSERT_TRUE(loaded.game.ok());
    // Gives the save a byte to write, so the checks below follow a real change.
    loaded.model.character(4).skills[3] ^= 0xFF;
    ASSERT_TRUE(saveSavedGame(loaded.game.value(), loaded.model).ok());

    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Both names must show the new contents, which proves that the save went into the shared
    // inode.
    EXPECT_EQ(test::readFile(dir.file("SECOND-NAME.SAV")), test::readFile(path));
}

TEST(SavedGameSafety, SavingKeepsExtendedAttributes) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    test::writeRandomGame(path, 93);
    const std::string value = "bleibt erhalten";
    // Not every file system accepts user attributes. Where the attribute cannot be set there is
    // nothing to keep, so the test is skipped.
    if (setxattr(path.c_str(), "user.q4edit.test", value.data(), value.size(), 0) != 0) {
        GTEST_SKIP() << "the file system of " << dir.path()
                     << " refuses extended attributes: " << std::strerror(errno);
    }
    Loaded loaded = openAndLoad(path);
    ASSERT_TRUE(loaded.game.ok());
    loaded.model.character(9).resistFirst[2] ^= 0xFF;
    ASSERT_TRUE(saveSavedGame(loaded.game.value(), loaded.model).ok());
    char buffer[64] = {};
    ssize_t length = getxattr(path.c_str(), "user.q4edit.test", buffer, sizeof buffer);
    // getxattr returns -1 on failure, which has to be caught before the cast to an unsigned length
    // below.
    ASSERT_GT(length, 0) << std::strerror(errno);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), value);
}

// ---- another program changed the file --------------------------------------

// Writes bytes into the file the way another program would, then puts the
// size and both times back as they were.
void changeBehindOurBack(const std::string& path, std::size_t offset) {
    // Taken before the write, because the write itself moves the modification time. The inode
    // change time cannot be put back this way, since utimensat updates it too.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::uint8_t byte = 0;
    ASSERT_EQ(pread(fd, &byte, 1, static_cast<off_t>(offset)), 1);
    // XOR with a value other than zero always gives a different byte, whatever the file held
    // there.
    byte ^= 0x5A;
    ASSERT_EQ(pwrite(fd, &byte, 1, static_cast<off_t>(offset)), 1);
    ::close(fd);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // These checks make sure the disguise worked; otherwise a test could pass merely because the
    // size or time gave the change away.
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

struct ForeignChangeCase {
    const char* where;
    std::size_t offset;
    // Decides what an agreed overwrite does to the foreign byte: inside a written field the
    // model's value replaces it, elsewhere it stays.
    bool insideWrittenField;
};

// Records are 354 bytes long, so 0x989 + 354 + 3 is the fourth name byte of the second record. An
// offset has to lie inside the file the test creates, and one in a written field must come before
// the spell byte at 121 in the first record.
const ForeignChangeCase foreignChanges[] = {
    {"before the roster", 100, false},
    {"a name byte (loaded, never written)", 0x989 + 354 + 3, false},
    {"a byte no field covers inside a record", 0x989 + 60, false},
    {"a written field (a skill)", 0x989 + 39, true},
    {"the gap before the party block", 0x3000, false},
    {"the current year (loaded, never written)", 0x356B, false},
    {"after the party block", 0x3620, false},
};

TEST(SavedGameSafety, AChangeByAnotherProgramIsDetectedEvenWithSizeAndTimesPutBack) {
    for (const ForeignChangeCase& c : foreignChanges) {
        test::TempDir dir;
        const std::string path = dir.file("GAME.SAV");
        // The last case changes offset 0x3620, which is 13856, so a file of the minimum size of
        // 13843 bytes would be too short.
        test::writeRandomGame(path, 94, 14400);
        Loaded loaded = openAndLoad(path);
        ASSERT_TRUE(loaded.game.ok());
        SavedGame& game = loaded.game.value();
        // A save without a foreign change must go through first, so that the later refusal can
        // only come from the changed byte.
        EXPECT_FALSE(saveFindsAChange(game, loaded.model)) << c.where;

        changeBehindOurBack(path, c.offset);
        // From here on their version is the reference, not the file as it was loaded.
        const std::vector<std::uint8_t> theirs = test::readFile(path);

        // Refused: nothing is written.
        loaded.model.character(1).spells[0] ^= 0xFF;
        Status refused = saveSavedGame(game, loaded.model);
        ASSERT_FALSE(refused.ok()) << c.where;
        EXPECT_EQ(refused.error().problem, FileProblem::changedOnDisk) << c.where;
        EXPECT_FALSE(refused.error().stateUncertain);
        EXPECT_EQ(test::readFile(path), theirs) << c.where;

        // Overwriting once the user agreed keeps their bytes outside the fields.
        Status overwritten = saveSavedGame(game, loaded.model, OnChangedFile::overwrite);
        ASSERT_TRUE(overwritten.ok()) << c.where << ": " << overwritten.error().reason;
        const std::vector<std::uint8_t> now = test::readFile(path);
        const std::size_t spell = layout::recordBase(1) + 121;
        std::vector<std::size_t> expectedDifferences = {spell};
        // The model still holds the value from before their change, so overwriting puts it back
        // and this byte differs from theirs as well. It goes in front because the offsets are
        // listed in ascending order: 39 in the record comes before 121.
        if (c.insideWrittenField) expectedDifferences.insert(expectedDifferences.begin(), c.offset);
        EXPECT_EQ(test::differingOffsets(theirs, now), expectedDifferences) << c.where;
        // The overwrite makes the current bytes the known state, so the next plain save does not
        // ask again.
        EXPECT_FALSE(saveFindsAChange(game, loaded.model)) << c.where;
    }
}

TEST(SavedGameSafety, InAFileLargerThanTheKeptPartAChangeIsDetectedByBytesOrByTime) {
    test::TempDir dir;
    const std::string path = dir.file("BIG.SAV");
    // The extra 4096 bytes leave room for an offset beyond the kept part: keptBytesLimit + 100 is
    // still inside the file.
    test::writeRandomGame(path, 97, keptBytesLimit + 4096);
    for (std::size_t offset : {std::size_t{50}, keptBytesLimit + 100}) {
        // Loaded anew for each offset, so the change from the previous round counts as the known
        // state.
        Loaded loaded = openAndLoad(path);
        ASSERT_TRUE(loaded.game.ok());
        if (offset < keptBytesLimit) {
            changeBehindOurBack(path, offset);  // size and times put back: the bytes tell
        } else {
            // Beyond the kept part only the modification time can tell.
            int fd = ::open(path.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            const std::uint8_t byte = 0x42;
            // The file may already hold 0x42 at this place. The test does not depend on the byte,
            // only on the modification time set below.
            ASSERT_EQ(pwrite(fd, &byte, 1, static_cast<off_t>(offset)), 1);
            // UTIME_OMIT leaves the access time alone. The modification time becomes 12345 seconds
            // after the epoch, because a write soon after loading could otherwise fall on the same
            // clock tick and leave the time unchanged.
            const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};  // a time of its own
            ASSERT_EQ(futimens(fd, times), 0);
            ::close(fd);
        }
        EXPECT_TRUE(saveFindsAChange(loaded.game.value(), loaded.model)) << "offset " << offset;
    }
}

TEST(SavedGameSafety, AFileReplacedByAnotherIsDetectedAndTheNewFileIsTheOneWritten) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> original = test::writeRandomGame(path, 95);
    Loaded loaded = openAndLoad(path);
    ASSERT_TRUE(loaded.game.ok());
    // Opened before the rename. The descriptor stays tied to the old inode even when no name leads
    // to it any more.
    const int oldFile = ::open(path.c_str(), O_RDONLY);  // keeps the old inode readable

    // The game saves by writing a new file and renaming it over the old one.
    std::vector<std::uint8_t> replacement = original;
    // One byte outside the written fields tells the two files apart, and it must survive the
    // overwrite.
    replacement[5] ^= 0xFF;
    test::writeFile(dir.file("NEW.TMP"), replacement);
    ASSERT_EQ(rename(dir.file("NEW.TMP").c_str(), path.c_str()), 0);

    EXPECT_TRUE(saveFindsAChange(loaded.game.value(), loaded.model));
    loaded.model.character(2).unnaturalAge ^= 0xFF;
    ASSERT_TRUE(saveSavedGame(loaded.game.value(), loaded.model, OnChangedFile::overwrite).ok());
    const std::size_t age = layout::recordBase(2) + 38;
    // Compared with the replacement, not the original: only the age may differ, so byte 5 keeps
    // the value from the new file.
    EXPECT_EQ(test::differingOffsets(replacement, test::readFile(path)),
              (std::vector<std::size_t>{age}));
    std::vector<std::uint8_t> old(original.size());
    // Reads the replaced file through the old descriptor, as the path now leads to the new one.
    ASSERT_EQ(pread(oldFile, old.data(), old.size(), 0), static_cast<ssize_t>(old.size()));
    EXPECT_EQ(old, original) << "the replaced file was written";
    ::close(oldFile);
}

struct VanishedCase {
    const char* what;
    // Returns nothing, which the ASSERT macros inside some of the lambdas require.
    std::function<void(const std::string& path)> act;
    FileProblem problem;
};

// Cutting to 5000 bytes goes below the minimum, so the length is reported. Growing to 20000 keeps
// the file long enough for a saved game, so it counts as changed by another program.
const VanishedCase vanishedCases[] = {
    {"removed", [](const std::string& p) { unlink(p.c_str()); }, FileProblem::notFound},
    {"replaced by a directory",
     [](const std::string& p) {
         // The old file has to go first, because mkdir fails when the name is taken.
         unlink(p.c_str());
         mkdir(p.c_str(), 0755);
     },
     FileProblem::directory},
    {"replaced by a FIFO",
     [](const std::string& p) {
         // Opening a FIFO in the ordinary way waits for the other end, so the save must recognise
         // it without getting stuck.
         unlink(p.c_str());
         mkfifo(p.c_str(), 0644);
     },
     FileProblem::notRegularFile},
    {"cut short", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 5000), 0); },
     FileProblem::tooShort},
    {"grown", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 20000), 0); },
     FileProblem::changedOnDisk},
};

TEST(SavedGameSafety, AFileThatIsGoneOrNoLongerASavedGameIsNeitherCreatedNorWritten) {
    for (const VanishedCase& c : vanishedCases) {
        test::TempDir dir;
        const std::string path = dir.file("GAME.SAV");
        test::writeRandomGame(path, 96);
        Loaded loaded = openAndLoad(path);
        ASSERT_TRUE(loaded.game.ok());
        c.act(path);
        struct stat before {};
        // lstat looks at the name without opening it, so it also works for the FIFO and the
        // directory.
        const bool exists = lstat(path.c_str(), &before) == 0;
        // Only a regular file is read. Reading the FIFO would block, and a directory has no bytes
        // to compare.
        const std::vector<std::uint8_t> bytes =
            exists && S_ISREG(before.st_mode) ? test::readFile(path) : std::vector<std::uint8_t>{};

        // Leaves an edit waiting to be saved, so a save that wrongly went ahead would change the
        // file.
        loaded.model.keys[0] ^= 0xFF;
        Status status = saveSavedGame(loaded.game.value(), loaded.model);
        ASSERT_FALSE(status.ok()) << c.what;
        EXPECT_EQ(status.error().problem, c.problem) << c.what << ": " << status.error().reason;
        EXPECT_FALSE(status.error().stateUncertain) << c.what;
        struct stat after {};
        // A removed file must still be missing afterwards: the save may not create it again.
        EXPECT_EQ(lstat(path.c_str(), &after) == 0, exists) << c.what;
        // after is filled in only when lstat succeeded, so exists is tested first. For the
        // directory and the FIFO the check ends with their presence.
        if (exists && S_ISREG(after.st_mode)) {
            EXPECT_EQ(test::readFile(path), bytes) << c.what;
        }
    }
}

}  // namespace
}  // namespace q4
