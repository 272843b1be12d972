// Every system call of opening, loading and saving fails in turn: a save is
// reported done only when the file was fully written, no byte outside the
// written fields ever changes, and the model stays as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include "savegame/demo_game.h"
#include "savegame/field_catalogue.h"
#include "savegame/saved_game.h"
#include "savegame/saved_game_fixtures.h"

namespace q4 {
namespace {

// The numeric value of an enumerator is its index into the name table of nameOf below, so a new
// call has to take the same position in both lists.
enum class Call { open, openat, fstat, fstatat, readlinkat, pread, pwrite, fsync, close, lock };
// The first three make a call return -1 with that errno and do no work; shortTransfer lets the
// call succeed with half of its bytes. The order has to match the table in nameOf.
enum class Fault { eio, enospc, eintr, shortTransfer };

const char* nameOf(Call call) {
    constexpr const char* names[] = {"open",  "openat", "fstat", "fstatat", "readlinkat",
                                     "pread", "pwrite", "fsync", "close",   "fcntl lock"};
    return names[static_cast<int>(call)];
}

const char* nameOf(Fault fault) {
    constexpr const char* names[] = {"EIO", "ENOSPC", "EINTR", "short transfer"};
    return names[static_cast<int>(fault)];
}

// Only these two calls return a byte count that can fall short, so the test loops skip
// shortTransfer for all the others.
bool transfers(Call call) {
    return call == Call::pread || call == Call::pwrite;
}

// Passes every call to the system, logs it, and makes the call with a chosen
// number (counted from 0 after arm()) fail with the chosen fault.
class FaultyCalls : public SystemCalls {
  public:
    // Clearing the log makes the next call number 0, so calls made before arming, such as those
    // that opened the game, do not count. SIZE_MAX is a number the log does not reach, which turns
    // the object into a plain recorder. injected_ is not reset here, so each case takes a fresh
    // object.
    void arm(std::size_t failAt, Fault fault) {
        log_.clear();
        failAt_ = failAt;
        fault_ = fault;
    }
    // Logging goes on, but no further call fails, whatever fault_ still holds.
    void disarm() { failAt_.reset(); }
    const std::vector<Call>& log() const { return log_; }
    // Tells whether the fault really took effect. Without it, a case whose chosen call was not
    // reached would pass as if the code had coped with a failure.
    bool injected() const { return injected_; }

    int open(const char* path, int flags, mode_t mode) override {
        if (failNow(Call::open)) return -1;
        return SystemCalls::open(path, flags, mode);
    }
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        if (failNow(Call::openat)) return -1;
        return SystemCalls::openat(folder, path, flags, mode);
    }
    int fstat(int fd, struct stat* info) override {
        if (failNow(Call::fstat)) return -1;
        return SystemCalls::fstat(fd, info);
    }
    int fstatat(int folder, const char* path, struct stat* info, int flags) override {
        if (failNow(Call::fstatat)) return -1;
        return SystemCalls::fstatat(folder, path, info, flags);
    }
    ssize_t readlinkat(int folder, const char* path, char* buffer, std::size_t size) override {
        if (failNow(Call::readlinkat)) return -1;
        return SystemCalls::readlinkat(folder, path, buffer, size);
    }
    int fcntlLock(int fd, int command, struct flock* lock) override {
        if (failNow(Call::lock)) return -1;
        return SystemCalls::fcntlLock(fd, command, lock);
    }
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        // shortNow has to come before failNow: it logs the call only when it cuts it short, and
        // otherwise leaves the logging to failNow. Each call thus gets exactly one log entry and
        // the numbering stays right.
        if (shortNow(Call::pread, count)) return SystemCalls::pread(fd, buffer, count / 2, offset);
        if (failNow(Call::pread)) return -1;
        return SystemCalls::pread(fd, buffer, count, offset);
    }
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        if (shortNow(Call::pwrite, count))
            return SystemCalls::pwrite(fd, buffer, count / 2, offset);
        if (failNow(Call::pwrite)) return -1;
        return SystemCalls::pwrite(fd, buffer, count, offset);
    }
    int fsync(int fd) override {
        if (failNow(Call::fsync)) return -1;
        return SystemCalls::fsync(fd);
    }
    int close(int fd) override {
        // The descriptor is gone even when close reports an error.
        int result = SystemCalls::close(fd);
        // Asked after the real close, so that the errno set by failNow is the one the caller sees.
        if (failNow(Call::close)) return -1;
        return result;
    }

  private:
    // The call is logged first, so its own number is the log's size minus one. With failAt_ at 2,
    // the third call after arm() is due.
    bool due(Call call) {
        log_.push_back(call);
        return failAt_ && log_.size() - 1 == *failAt_;
    }
    // Looks ahead without logging: the call about to be made will get the number log_.size(),
    // hence no minus one as in due(). A count below 2 is not cut, since half of 1 is 0 bytes; such
    // a call then passes through failNow unharmed and injected_ stays false.
    bool shortNow(Call call, std::size_t count) {
        if (fault_ != Fault::shortTransfer || !failAt_ || log_.size() != *failAt_) return false;
        if (count < 2) return false;
        log_.push_back(call);
        injected_ = true;
        return true;
    }
    bool failNow(Call call) {
        // due() stands first because it also writes the log entry, which must happen whatever the
        // fault is. A shortTransfer that gets here was not cut by shortNow, so the call goes ahead
        // normally.
        if (!due(call) || fault_ == Fault::shortTransfer) return false;
        injected_ = true;
        errno = fault_ == Fault::eio ? EIO : fault_ == Fault::enospc ? ENOSPC : EINTR;
        return true;
    }

    std::vector<Call> log_;
    // Empty while disarmed, in which case calls are logged but none fails.
    std::optional<std::size_t> failAt_;
    Fault fault_ = Fault::eio;
    bool injected_ = false;
};

// Offsets of the fields a save writes.
std::vector<bool> writtenBytes(std::size_t fileSize) {
    std::vector<bool> written(fileSize, false);
    for (const FieldPosition& field : allFieldPositions()) {
        if (!field.field->written) continue;
        for (std::size_t b = 0; b < field.width; ++b) written[field.offset + b] = true;
    }
    return written;
}

// Five runs of changed fields apart from each other, each at least two bytes
// long so that every write can be cut short.
PartyModel editedModel(PartyModel model) {
    model.character(1).attrFirst[0] ^= 0xFF;
    model.character(1).attrSecond[0] ^= 0xFF;
    model.character(7).spells[5] ^= 0xFF;
    model.character(7).spells[6] ^= 0xFF;
    model.character(20).birthYear = static_cast<std::int16_t>(~model.character(20).birthYear);
    for (auto& b : model.gold) b ^= 0xFF;
    model.questItems[26] ^= 0xFF;
    model.questItems[27] ^= 0xFF;
    return model;
}

// A finished case counts as either reportedDone or reportedFailed, and uncertain is a part of
// reportedFailed. strayBytes adds up over all cases and has to end at zero.
struct Tally {
    int cases = 0;
    int injected = 0;
    int reportedDone = 0;
    int reportedFailed = 0;
    int uncertain = 0;
    std::size_t strayBytes = 0;
};

// One undisturbed save records the list of its system calls and the file it should leave. The loop
// then repeats the same save from the same bytes, once for each pair of call number and fault.
// This relies on the save making the same calls in the same order each time up to the fault; the
// injected() check below exposes a case where it did not.
TEST(SavedGameFaults, EverySystemCallOfTheSavePathFailingInTurnNeverCorruptsOrLies) {
    const Fault faults[] = {Fault::eio, Fault::enospc, Fault::eintr, Fault::shortTransfer};
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> original = test::randomBytes(14100, 77);
    const std::vector<bool> written = writtenBytes(original.size());

    // The calls one save makes, and the file it leaves.
    FaultyCalls counting;
    test::writeFile(path, original);
    PartyModel loaded;
    std::vector<Call> savePath;
    std::vector<std::uint8_t> expected;
    {
        Result<SavedGame> game = openSavedGame(path, counting);
        ASSERT_TRUE(game.ok());
        loaded = game.value().party();
        // Armed after opening, so the log holds the calls of the save alone.
        counting.arm(SIZE_MAX, Fault::eio);
        ASSERT_TRUE(saveSavedGame(game.value(), editedModel(loaded)).ok());
        savePath = counting.log();
        expected = test::readFile(path);
    }
    // Splits the path in two: a failure before this call must leave the file untouched, while from
    // this call on its state counts as uncertain.
    const std::size_t firstWrite = static_cast<std::size_t>(
        std::find(savePath.begin(), savePath.end(), Call::pwrite) - savePath.begin());
    ASSERT_LT(firstWrite, savePath.size());
    // Up to the flush every call matters; after it the data is on the disk.
    const std::size_t flushCall = static_cast<std::size_t>(
        std::find(savePath.begin(), savePath.end(), Call::fsync) - savePath.begin());
    ASSERT_LT(flushCall, savePath.size());
    // If the edit changed nothing, the comparisons with expected below could not tell a done save
    // from one that wrote nothing.
    ASSERT_NE(expected, original);

    Tally tally;
    for (std::size_t at = 0; at < savePath.size(); ++at) {
        for (Fault fault : faults) {
            if (fault == Fault::shortTransfer && !transfers(savePath[at])) continue;
            const std::string what = std::string(nameOf(fault)) + " at call " + std::to_string(at) +
                                     " (" + nameOf(savePath[at]) + ")";
            // The previous case left edited bytes behind, so each case starts again from the
            // original file.
            test::writeFile(path, original);
            FaultyCalls calls;
            Result<SavedGame> game = openSavedGame(path, calls);
            ASSERT_TRUE(game.ok()) << what;
            const PartyModel model = game.value().party();
            const PartyModel edited = editedModel(model);
            // Kept apart to compare with afterwards, since the save gets edited by reference or by
            // value without this test knowing.
            const PartyModel editedCopy = edited;

            calls.arm(at, fault);
            Status status = saveSavedGame(game.value(), edited);
            // An injected fault cannot strike twice, as the log only grows past its number.
            // Disarming covers a number the save did not reach, which could otherwise fire in the
            // retry below.
            calls.disarm();
            const std::vector<std::uint8_t> after = test::readFile(path);

            ++tally.cases;
            tally.injected += calls.injected() ? 1 : 0;
            EXPECT_TRUE(calls.injected()) << what;
            EXPECT_EQ(edited, editedCopy) << what << ": the model changed";
            // Stops the test on a size change, because the loop below uses one index for after,
            // written and original.
            ASSERT_EQ(after.size(), original.size()) << what;
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (!written[i] && after[i] != original[i]) ++tally.strayBytes;
            }
            const bool hardFault = fault == Fault::eio || fault == Fault::enospc;
            // The flush itself is included: if fsync fails, the save may not be called done. For
            // later calls either answer is accepted here, and the branches below check that the
            // answer fits the file.
            if (hardFault && at <= flushCall) {
                EXPECT_FALSE(status.ok()) << what << ": a failed call was reported as a done save";
            }
            if (status.ok()) {
                ++tally.reportedDone;
                EXPECT_EQ(after, expected) << what << ": reported done, but the file is not";
            } else {
                ++tally.reportedFailed;
                tally.uncertain += status.error().stateUncertain ? 1 : 0;
                // Reaching this branch with EINTR or a short transfer is itself the error, as both
                // have to be overcome inside the save.
                EXPECT_NE(fault, Fault::eintr) << what << ": an interrupted call was not retried";
                EXPECT_NE(fault, Fault::shortTransfer)
                    << what << ": a short transfer was not continued";
                EXPECT_FALSE(status.error().reason.empty()) << what;
                // The failing first write belongs to the other branch: although the injected
                // failure wrote nothing, the save has to report the state as uncertain from there
                // on.
                if (at < firstWrite) {
                    EXPECT_EQ(after, original) << what << ": failed before writing, yet changed";
                    EXPECT_FALSE(status.error().stateUncertain) << what;
                } else {
                    EXPECT_TRUE(status.error().stateUncertain)
                        << what << ": " << status.error().reason;
                    EXPECT_NE(status.error().reason.find("ungewiss"), std::string::npos) << what;
                }
                // This holds for whichever call reported ENOSPC, not just for the writes.
                if (fault == Fault::enospc) {
                    EXPECT_EQ(status.error().problem, FileProblem::noSpace) << what;
                    EXPECT_NE(
                        status.error().reason.find("Kein Speicherplatz mehr auf dem Datenträger"),
                        std::string::npos)
                        << what;
                }
                // Trying again works, and the partial write is not taken for
                // another program's change (that save would refuse).
                Status retry = saveSavedGame(game.value(), edited);
                EXPECT_TRUE(retry.ok()) << what << ": " << (retry.ok() ? "" : retry.error().reason);
                EXPECT_EQ(test::readFile(path), expected) << what << ": retry";
            }
        }
    }
    EXPECT_EQ(tally.strayBytes, 0u);
    // Guards against a run in which no fault led to a failed save, which would leave the checks of
    // the failure branch unused.
    EXPECT_GT(tally.reportedFailed, 0);
    std::cout << "[ summary  ] save path of " << savePath.size() << " system calls; " << tally.cases
              << " cases, " << tally.injected << " failures injected, " << tally.reportedDone
              << " saves done (retried or continued), " << tally.reportedFailed << " failed ("
              << tally.uncertain << " with the state uncertain); bytes changed outside the fields: "
              << tally.strayBytes << "\n";
}

// Joins two faults that the loop above injects only singly: the save has to continue after the
// short write and then report the failure of the continuation.
TEST(SavedGameFaults, AShortWriteFollowedByAFullDiskLeavesOnlyFieldBytesChanged) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> original = test::writeRandomGame(path, 78);
    const std::vector<bool> written = writtenBytes(original.size());

    // The first write stops half-way, the continuation finds the disk full.
    class HalfThenFull : public SystemCalls {
      public:
        int writes = 0;
        ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
            // The edited runs are at least two bytes long, so half a write still puts at least one
            // changed byte into the file.
            if (++writes == 1) return SystemCalls::pwrite(fd, buffer, count / 2, offset);
            errno = ENOSPC;
            return -1;
        }
    } calls;
    Result<SavedGame> game = openSavedGame(path, calls);
    ASSERT_TRUE(game.ok());
    const PartyModel edited = editedModel(game.value().party());
    Status status = saveSavedGame(game.value(), edited);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().stateUncertain);
    EXPECT_EQ(status.error().problem, FileProblem::noSpace);
    // One short write and one refused continuation: a third call would mean that the save went on
    // writing after the disk was full.
    EXPECT_EQ(calls.writes, 2);
    const std::vector<std::uint8_t> after = test::readFile(path);
    EXPECT_NE(after, original);  // the first half did reach the file
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!written[i]) {
            EXPECT_EQ(after[i], original[i]) << "offset " << i;
        }
    }
}

// Works like the save test, but arms before opening so that the numbering starts with the first
// call of openSavedGame. EIO must make the opening fail at each position, while an interrupted or
// shortened call must still give the same party as the undisturbed run.
TEST(SavedGameFaults, EverySystemCallOfOpeningFailingInTurnIsReportedOrOvercome) {
    test::TempDir dir;
    const std::string game = dir.file("GAME.SAV");
    test::writeRandomGame(game, 79);
    const std::string link = dir.file("LINK.SAV");
    ASSERT_EQ(symlink("GAME.SAV", link.c_str()), 0);  // reading the link is on the path too

    FaultyCalls counting;
    counting.arm(SIZE_MAX, Fault::eio);
    // The party read without faults. Comparing with it shows whether a continued read put its
    // second half in the right place.
    PartyModel reference;
    {
        Result<SavedGame> opened = openSavedGame(link, counting);
        ASSERT_TRUE(opened.ok());
        reference = opened.value().party();
    }
    const std::vector<Call> openPath = counting.log();
    // Exactly one entry each also proves that the loop below reaches both calls; with none in the
    // log, their faults would not be tested at all.
    EXPECT_EQ(std::count(openPath.begin(), openPath.end(), Call::readlinkat), 1)
        << "the link is read once";
    EXPECT_EQ(std::count(openPath.begin(), openPath.end(), Call::pread), 1)
        << "the file is read once";

    int cases = 0;
    for (std::size_t at = 0; at < openPath.size(); ++at) {
        for (Fault fault : {Fault::eio, Fault::eintr, Fault::shortTransfer}) {
            if (fault == Fault::shortTransfer && !transfers(openPath[at])) continue;
            const std::string what = std::string(nameOf(fault)) + " at call " + std::to_string(at) +
                                     " (" + nameOf(openPath[at]) + ")";
            FaultyCalls calls;
            calls.arm(at, fault);
            Result<SavedGame> opened = openSavedGame(link, calls);
            ++cases;
            EXPECT_TRUE(calls.injected()) << what;
            if (fault == Fault::eio) {
                EXPECT_FALSE(opened.ok()) << what << ": a failed call went unnoticed";
            } else {
                // An ASSERT, because value() on the next line needs an opened game.
                ASSERT_TRUE(opened.ok()) << what << ": " << opened.error().reason;
                EXPECT_EQ(opened.value().party(), reference) << what << ": read wrongly";
            }
        }
    }
    std::cout << "[ summary  ] open path of " << openPath.size() << " system calls; " << cases
              << " cases\n";
}

}  // namespace
}  // namespace q4
