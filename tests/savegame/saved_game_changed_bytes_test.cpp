// A save writes only the fields whose bytes it changes, each whole, under a
// lock that keeps a second saver of the same file waiting: where it writes,
// what another program's bytes become, what a kill between two writes leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

#include "savegame/field_catalogue.h"
#include "savegame/saved_game.h"
#include "savegame/saved_game_fixtures.h"

namespace q4 {
namespace {

using Range = std::pair<std::size_t, std::size_t>;  // offset, length

// Records where each write goes; `beforeWrite` runs before every write is
// passed on, `onSleep` while the save waits for the lock.
class RecordingCalls : public SystemCalls {
  public:
    std::vector<Range> writes;
    int flushes = 0;
    int sleeps = 0;
    std::function<void(int writeNumber)> beforeWrite;
    std::function<void(int sleepNumber)> onSleep;
    std::function<int(int fd, int command, struct flock* lock)> lockCall;

    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        if (beforeWrite) beforeWrite(static_cast<int>(writes.size()));
        writes.emplace_back(static_cast<std::size_t>(offset), count);
        return SystemCalls::pwrite(fd, buffer, count, offset);
    }
    int fsync(int fd) override {
        ++flushes;
        return SystemCalls::fsync(fd);
    }
    int nanosleep(const struct timespec*) override {
        ++sleeps;
        if (onSleep) onSleep(sleeps);
        return 0;  // no real waiting: the tests count the attempts instead
    }
    int fcntlLock(int fd, int command, struct flock* lock) override {
        if (lockCall) return lockCall(fd, command, lock);
        return SystemCalls::fcntlLock(fd, command, lock);
    }
};

std::size_t at(int slot, std::size_t offset) {
    return layout::recordBase(slot) + offset;
}

// Writes one byte the way another program would, past any lock.
void writeByte(const std::string& path, std::size_t offset, std::uint8_t value) {
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &value, 1, static_cast<off_t>(offset)), 1);
    ::close(fd);
}

// A random game on disk, opened through `Calls`, and its party to edit.
template <class Calls = RecordingCalls>
struct OpenedGame {
    explicit OpenedGame(std::uint32_t seed) : original(test::writeRandomGame(path, seed)) {}

    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> original;
    Calls calls;
    Result<SavedGame> game = openSavedGame(path, calls);
    PartyModel model = game.ok() ? game.value().party() : PartyModel{};

    Status save(OnChangedFile onChanged = OnChangedFile::refuse) {
        return saveSavedGame(game.value(), model, onChanged);
    }
};

struct EditCase {
    const char* what;
    std::function<void(PartyModel&)> edit;
    std::vector<Range> writes;  // in file order
};

const EditCase editCases[] = {
    {"nothing changed", [](PartyModel&) {}, {}},
    {"a value typed back to what it was",
     [](PartyModel& m) {
         m.character(3).skills[2] ^= 0xFF;
         m.character(3).skills[2] ^= 0xFF;
     },
     {}},
    {"one byte field",
     [](PartyModel& m) { m.character(3).skills[2] ^= 0xFF; },
     {{at(3, layout::record::skills + 2), 1}}},
    {"one byte of the gold: the field whole",
     [](PartyModel& m) { m.gold[1] ^= 0xFF; },
     {{layout::party::gold, 4}}},
    {"the low byte of a birth year: the field whole",
     [](PartyModel& m) { m.character(20).birthYear ^= 1; },
     {{at(20, layout::record::birthYear), 2}}},
    {"neighbouring fields: one run",
     [](PartyModel& m) {
         m.gold[0] ^= 0xFF;
         m.gems[3] ^= 0xFF;
     },
     {{layout::party::gold, 8}}},
    {"fields apart: a write each, no byte between them",
     [](PartyModel& m) {
         m.character(1).attrFirst[0] ^= 0xFF;
         m.character(1).attrFirst[1] ^= 0xFF;  // one byte further, after attrSecond[0]
         m.food[0] ^= 0xFF;
     },
     {{at(1, layout::record::attributePairs), 1},
      {at(1, layout::record::attributePairs + 2), 1},
      {layout::party::food, 2}}},
};

TEST(SavedGameChangedBytes, ASaveWritesOnlyTheFieldsItChangesEachWholeAndFlushesWhenItWrote) {
    for (const EditCase& c : editCases) {
        OpenedGame g(61);
        ASSERT_TRUE(g.game.ok());
        c.edit(g.model);

        ASSERT_TRUE(g.save().ok()) << c.what;
        EXPECT_EQ(g.calls.writes, c.writes) << c.what;
        EXPECT_EQ(g.calls.flushes, c.writes.empty() ? 0 : 1) << c.what;
        for (std::size_t offset : test::differingOffsets(g.original, test::readFile(g.path))) {
            const bool inAWrite = std::any_of(c.writes.begin(), c.writes.end(), [&](Range r) {
                return offset >= r.first && offset < r.first + r.second;
            });
            EXPECT_TRUE(inAWrite) << c.what << ": offset " << offset;
        }
    }
}

TEST(SavedGameChangedBytes, AnotherProgramWritingDuringTheSaveKeepsItsBytes) {
    OpenedGame g(62);
    ASSERT_TRUE(g.game.ok());
    g.model.gold[0] ^= 0xFF;

    // Inside the span of the fields, after the save read the file and before
    // it writes: a name byte, a field the user left alone, a byte between fields.
    const std::vector<Range> theirs = {{at(5, layout::record::name + 2), 1},
                                       {at(3, layout::record::skills + 4), 1},
                                       {at(8, 60), 1}};
    g.calls.beforeWrite = [&](int writeNumber) {
        if (writeNumber != 0) return;
        for (const Range& r : theirs) writeByte(g.path, r.first, 0xA5);
    };
    ASSERT_TRUE(g.save().ok());

    const std::vector<std::uint8_t> after = test::readFile(g.path);
    for (const Range& r : theirs) EXPECT_EQ(after[r.first], 0xA5) << "offset " << r.first;
    EXPECT_EQ(after[layout::party::gold], g.model.gold[0]);
}

TEST(SavedGameChangedBytes, AfterAFailedFlushTheRetryWritesAndFlushesTheFieldsAgain) {
    class FlushFailsOnce : public RecordingCalls {
      public:
        int fsync(int fd) override {
            if (++flushes == 1) {
                errno = EIO;
                return -1;
            }
            return SystemCalls::fsync(fd);
        }
    };
    OpenedGame<FlushFailsOnce> g(66);
    ASSERT_TRUE(g.game.ok());
    g.model.character(4).spells[7] ^= 0xFF;

    Status failed = g.save();
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().stateUncertain);
    // The bytes are in the file as read back, but perhaps not on the disk: the
    // retry must not take them for done.
    const std::vector<Range> spell = {{at(4, layout::record::spells + 7), 1}};
    EXPECT_EQ(g.calls.writes, spell);
    ASSERT_TRUE(g.save().ok());
    EXPECT_EQ(g.calls.writes, (std::vector<Range>{spell[0], spell[0]}));
    EXPECT_EQ(g.calls.flushes, 2);
}

// Every written field of `bytes` holds either its bytes of `before` or of `after`.
void expectEveryFieldOldOrNew(const std::vector<std::uint8_t>& bytes,
                              const std::vector<std::uint8_t>& before,
                              const std::vector<std::uint8_t>& after) {
    for (const FieldPosition& field : allFieldPositions()) {
        if (!field.field->written) continue;
        auto begin = static_cast<std::ptrdiff_t>(field.offset);
        auto end = begin + static_cast<std::ptrdiff_t>(field.width);
        const bool old =
            std::equal(bytes.begin() + begin, bytes.begin() + end, before.begin() + begin);
        const bool now =
            std::equal(bytes.begin() + begin, bytes.begin() + end, after.begin() + begin);
        EXPECT_TRUE(old || now) << field.field->id << " of slot " << field.slot
                                << " is half-written";
    }
}

TEST(SavedGameChangedBytes, AKillBetweenTwoWritesLeavesEachFieldOldOrNew) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> original = test::writeRandomGame(path, 63);
    auto edit = [](PartyModel& m) {
        m.character(2).attrFirst[0] ^= 0xFF;
        m.character(2).attrSecond[0] ^= 0xFF;
        m.character(9).birthYear = static_cast<std::int16_t>(~m.character(9).birthYear);
        for (auto& b : m.gold) b ^= 0xFF;
    };

    // The full save, for comparison, on a copy.
    const std::string copy = dir.file("COPY.SAV");
    test::writeFile(copy, original);
    {
        Result<SavedGame> game = openSavedGame(copy);
        ASSERT_TRUE(game.ok());
        PartyModel model = game.value().party();
        edit(model);
        ASSERT_TRUE(saveSavedGame(game.value(), model).ok());
    }
    const std::vector<std::uint8_t> saved = test::readFile(copy);

    EXPECT_EXIT(
        {
            RecordingCalls calls;
            calls.beforeWrite = [](int writeNumber) {
                if (writeNumber == 1) raise(SIGKILL);
            };
            Result<SavedGame> game = openSavedGame(path, calls);
            if (!game.ok()) _exit(1);
            PartyModel model = game.value().party();
            edit(model);
            (void)saveSavedGame(game.value(), model);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    const std::vector<std::uint8_t> left = test::readFile(path);
    expectEveryFieldOldOrNew(left, original, saved);
    // The first run (the attribute pair) reached the file, nothing after it.
    const std::size_t pair = at(2, layout::record::attributePairs);
    EXPECT_EQ(test::differingOffsets(original, left), (std::vector<std::size_t>{pair, pair + 1}));
    // What was left opens as a saved game, and saving the edits again completes it.
    Result<SavedGame> reopened = openSavedGame(path);
    ASSERT_TRUE(reopened.ok());
    PartyModel model = reopened.value().party();
    model.character(9).birthYear = static_cast<std::int16_t>(~model.character(9).birthYear);
    for (auto& b : model.gold) b ^= 0xFF;
    ASSERT_TRUE(saveSavedGame(reopened.value(), model).ok());
    EXPECT_EQ(test::readFile(path), saved);
}

// The kernel cuts a write short on a kill only between pages: a field inside
// one page is written whole or not at all, even when the kill comes during a write.
TEST(SavedGameChangedBytes, NoWrittenFieldCrossesAPageBoundary) {
    constexpr std::size_t page = 4096;
    for (const FieldPosition& field : allFieldPositions()) {
        if (!field.field->written) continue;
        EXPECT_EQ(field.offset / page, (field.offset + field.width - 1) / page)
            << field.field->id << " of slot " << field.slot;
    }
}

// Another open file of the same game, holding the savers' lock.
class LockHolder {
  public:
    explicit LockHolder(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0) << "the lock was not free";
    }
    ~LockHolder() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Whether another open file of the game could take the savers' lock now.
bool lockIsFree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool taken = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    EXPECT_TRUE(taken || errno == EAGAIN || errno == EACCES) << errno;
    ::close(fd);  // releases it again
    return taken;
}

TEST(SavedGameChangedBytes, EveryWriteOfASaveHappensWhileItHoldsTheLock) {
    OpenedGame g(65);
    ASSERT_TRUE(g.game.ok());
    g.model.gems[0] ^= 0xFF;
    g.model.character(9).skills[1] ^= 0xFF;
    int writesUnderTheLock = 0;
    g.calls.beforeWrite = [&](int writeNumber) {
        EXPECT_FALSE(lockIsFree(g.path)) << "write " << writeNumber << " came after the unlock";
        ++writesUnderTheLock;
    };
    ASSERT_TRUE(g.save().ok());
    EXPECT_EQ(writesUnderTheLock, 2);
    EXPECT_TRUE(lockIsFree(g.path)) << "the save kept its lock";
}

TEST(SavedGameChangedBytes, ASaveWaitsForAnotherSaverAndThenSeesItsWrite) {
    OpenedGame g(64);
    ASSERT_TRUE(g.game.ok());
    g.model.gems[0] ^= 0xFF;

    // The other instance writes its gold while it holds the lock, then lets go.
    LockHolder other(g.path);
    const std::uint8_t theirGold = static_cast<std::uint8_t>(g.model.gold[0] ^ 0x0F);
    g.calls.onSleep = [&](int sleepNumber) {
        if (sleepNumber != 3) return;
        writeByte(g.path, layout::party::gold, theirGold);
        other.release();
    };
    Status status = g.save();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().problem, FileProblem::changedOnDisk);
    EXPECT_EQ(g.calls.sleeps, 3);
    EXPECT_TRUE(g.calls.writes.empty());
    EXPECT_EQ(test::readFile(g.path)[layout::party::gold], theirGold);

    // Once saved, the game holds no lock: the next saver gets it at once.
    ASSERT_TRUE(g.save(OnChangedFile::overwrite).ok());
    LockHolder next(g.path);
}

TEST(SavedGameChangedBytes, ALockHeldTooLongIsReportedAndOtherLockTroubleHandled) {
    struct LockCase {
        const char* what;
        int lockError;  // 0: a real holder keeps the lock
        bool saved;
        FileProblem problem;
    };
    const LockCase cases[] = {
        {"held by another saver for longer than the patience", 0, false, FileProblem::locked},
        {"a file system without locks", ENOLCK, true, FileProblem::systemError},
        {"an input/output error", EIO, false, FileProblem::systemError},
    };
    for (const LockCase& c : cases) {
        OpenedGame g(65);
        ASSERT_TRUE(g.game.ok());
        if (c.lockError != 0) {
            g.calls.lockCall = [&](int, int, struct flock*) {
                errno = c.lockError;
                return -1;
            };
        }
        g.model.food[0] ^= 0xFF;
        LockHolder holder(g.path);

        Status status = g.save();
        EXPECT_EQ(status.ok(), c.saved) << c.what;
        if (c.saved) {
            EXPECT_EQ(test::readFile(g.path)[layout::party::food], g.model.food[0]) << c.what;
            continue;
        }
        EXPECT_EQ(status.error().problem, c.problem) << c.what << ": " << status.error().reason;
        EXPECT_FALSE(status.error().stateUncertain) << c.what;
        EXPECT_EQ(test::readFile(g.path), g.original) << c.what;
        if (c.problem == FileProblem::locked) {
            // About two seconds of attempts, then the answer: never a wait for ever.
            EXPECT_EQ(g.calls.sleeps,
                      static_cast<int>(saveLockPatience / std::chrono::milliseconds(10)));
            EXPECT_NE(status.error().reason.find("gesperrt"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace q4
