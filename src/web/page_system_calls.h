#pragma once
// The saved-game file's system calls in the page. The file lives in the
// module's in-memory file system, where the POSIX calls work unchanged; what
// this adds is the way back to the user's disk: when a save flushes the file,
// the page writes the changed bytes into the file of the folder the user
// picked, or offers the whole file as a download. Before a file of that
// folder is looked at, its bytes are fetched afresh, so a save sees what
// another program (the game) wrote meanwhile.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system_calls.h"

namespace q4::web {

class PageSystemCalls : public SystemCalls {
  public:
    int open(const char* path, int flags, mode_t mode) override;
    int openat(int directory, const char* path, int flags, mode_t mode) override;
    int fstatat(int directory, const char* path, struct stat* info, int flags) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int fsync(int fd) override;
    int fcntlLock(int fd, int command, struct flock* lock) override;

    // The file of the last save that wrote nothing (the file already held
    // every field), taken once; nothing when the last save wrote or none ran.
    std::optional<std::string> takeSaveWithoutWrites();

  private:
    struct Written {
        std::uint64_t offset;
        std::uint64_t length;
    };
    std::string pathOf(int directory, const char* path) const;

    std::map<int, std::string> paths_;  // open descriptors (the system closes them)
    std::map<int, std::vector<Written>> unflushed_;
    std::optional<std::string> saving_;  // the file a save locked
    bool flushed_ = false;               // ... and flushed since
};

}  // namespace q4::web
