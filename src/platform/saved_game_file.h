#pragma once
// The saved-game file: opened by path with the checks that keep a FIFO, a
// device, a short file or a link planted by another user from being taken for
// a saved game, then read and written in place at byte positions. Every
// failure comes back as a value with a German reason; nothing throws, nothing
// ends the program.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "platform/file_status.h"
#include "platform/system_calls.h"

namespace q4 {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    struct timespec modified = {};
};

// The file's identity and its first bytes, taken together.
struct FileSnapshot {
    FileIdentity identity;
    std::vector<std::uint8_t> bytes;  // the first min(identity.size, limit) bytes
};

class SavedGameFile {
  public:
    // Opens an existing regular file of at least minimumSize bytes. Never
    // creates a file, and never opens anything but a regular file: the type
    // is checked before the open and again on the open descriptor. The path
    // is not followed blindly (see findFile): one symbolic link on the way is
    // followed, a second one is refused, and a link in a sticky folder that
    // everyone may write (such as /tmp) is refused unless it belongs to the
    // user or to the folder's owner. The file is opened for reading and writing, or for
    // reading only when it cannot be written (readOnly()). `calls` serves
    // every operation but closing and unlocking, so it must outlive the
    // operations, not the object.
    static Result<SavedGameFile> open(const std::string& path, std::uint64_t minimumSize,
                                      SystemCalls& calls = SystemCalls::real());

    SavedGameFile(SavedGameFile&& other) noexcept;
    SavedGameFile& operator=(SavedGameFile&& other) noexcept;
    SavedGameFile(const SavedGameFile&) = delete;
    SavedGameFile& operator=(const SavedGameFile&) = delete;
    ~SavedGameFile();

    const std::string& path() const { return path_; }  // as given
    bool readOnly() const { return readOnly_; }
    const FileIdentity& identity() const { return identity_; }  // when it was opened

    // Opens the path again with the same checks, so that a file that another
    // program replaced meanwhile is seen as it is now.
    Result<SavedGameFile> reopen() const;

    // Takes the lock that keeps two savers of this file apart (an advisory
    // write lock of this open file over the whole file), trying for at most
    // `patience`; FileProblem::locked when another holder keeps it longer. On
    // a file system without such locks the file is used unlocked. The lock
    // lasts until unlock() or until the file is closed.
    Status lock(std::chrono::milliseconds patience);
    void unlock();

    // Reads exactly bytes.size() bytes at offset (interrupted and partial
    // reads are continued); a file that ends sooner is an error.
    Status readAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
    // The file as it is now: its identity and its first min(size, limit) bytes.
    Result<FileSnapshot> readSnapshot(std::uint64_t limit);
    // The file's identity as it is now.
    Result<FileIdentity> currentIdentity();

    // Writes all of bytes at offset: partial writes are continued, EINTR is
    // retried, and any failure is reported with stateUncertain set.
    Status writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Flushes the file to the disk; a failure leaves its state uncertain.
    Status flush();

  private:
    SavedGameFile(SystemCalls& calls, std::string path, std::uint64_t minimumSize);
    static Result<SavedGameFile> openRegular(SystemCalls& calls, int folder,
                                             const std::string& name, std::string path,
                                             std::uint64_t minimumSize);
    void closeDescriptor();

    SystemCalls* calls_;
    std::string path_;
    std::uint64_t minimumSize_;
    int fd_ = -1;
    bool readOnly_ = false;
    bool locked_ = false;
    FileIdentity identity_;
};

// Creates or replaces the file at path with exactly these bytes (used for
// generated files such as the demo saved game, never for a user's game).
Status writeNewFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    SystemCalls& calls = SystemCalls::real());

}  // namespace q4
