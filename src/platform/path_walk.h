#pragma once
// Finds the file a path names one part at a time, each part looked up in the
// folder found so far and never followed by the kernel, so that every symbolic
// link on the way is seen and checked: one link is followed, wherever it is
// (a second one is refused), and a link that another user put into a sticky
// folder that everyone may write (such as /tmp) is not followed at all, unless
// it belongs to that folder's owner. The kernel's own protection for such
// links covers only the last part of a path, and only where it is switched on.
#include <sys/stat.h>

#include <string>

#include "platform/file_status.h"
#include "platform/system_calls.h"

namespace q4 {

// A folder held open (O_PATH) only to look names up in it.
class FolderDescriptor {
  public:
    explicit FolderDescriptor(int fd) : fd_(fd) {}
    FolderDescriptor(FolderDescriptor&& other) noexcept;
    FolderDescriptor& operator=(FolderDescriptor&& other) noexcept;
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;
    ~FolderDescriptor();
    int fd() const { return fd_; }

  private:
    int fd_;
};

struct FoundFile {
    FolderDescriptor folder;  // the folder that holds the file
    std::string name;         // the file's name in it
    struct stat info {};      // what it is (never a link)
};

// The file at `path`, or why it cannot be reached. The file itself is not
// opened: open it with openat(folder, name, ... | O_NOFOLLOW).
Result<FoundFile> findFile(SystemCalls& calls, const std::string& path);

// The reason given when a name that was checked turned into a link before it
// was opened.
FileError replacedByLink();

}  // namespace q4
