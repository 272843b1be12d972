#pragma once
// The file-system services of the file dialog, behind one interface: the POSIX
// file system (PosixFileServices) and an in-memory one (MemoryFileSystem), each
// speaking a PathStyle. Paths and names are the system's own bytes: UTF-8 on POSIX,
// code page 437 in the DOS style. Nothing here changes the process's current
// directory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_style.h"

namespace q4 {

struct FileInfo {
    std::uint64_t size = 0;
    // Local modification time.
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    bool hidden = false;
    bool system = false;
    bool readOnly = false;  // POSIX: the user cannot write it
    bool archive = false;
};

enum class EntryFilter {
    normalFiles,  // files that are neither hidden nor system
    directories,  // directories that are neither hidden nor system, "." and ".." included
};

enum class EntryKind { file, directory };

// Called for each entry of a directory read; returns false to stop the reading.
using EntryVisitor = std::function<bool(std::string_view name, EntryKind kind)>;

class FileServices {
  public:
    explicit FileServices(PathStyle style) : style_(style) {}
    virtual ~FileServices() = default;
    FileServices(const FileServices&) = delete;
    FileServices& operator=(const FileServices&) = delete;

    const PathStyle& style() const { return style_; }

    SplitResult splitPath(std::string_view path) const { return q4::splitPath(style_, path); }

    // The user's home directory as the system names it; empty when there is none.
    virtual std::string homeDirectory() = 0;
    // A letter followed by ":"; empty in a style without drives.
    virtual std::string currentDrive() = 0;
    // The drive's current directory, beginning and ending with the separator (the
    // separator alone for the root); empty when the drive cannot be read.
    virtual std::string currentDirectory(std::string_view drive) = 0;
    // A regular file of that exact name that can be opened for reading.
    virtual bool fileExists(const std::string& path) = 0;
    // A trailing separator is ignored. The current directory stays as it is.
    virtual bool directoryExists(const std::string& path) = 0;
    // Reads the directory once, in directory order: each file and directory that is
    // neither hidden nor system ("." and ".." included where the system has them),
    // by its name without separator, until `take` returns false.
    virtual void readDirectory(const std::string& directory, const EntryVisitor& take) = 0;
    // The entries of the pattern's directory whose names match the pattern's name
    // (matchesPattern), in directory order, at most `maxCount` (no further entry is
    // read). Directory names get the separator appended.
    std::vector<std::string> listDirectory(const std::string& pattern, EntryFilter filter,
                                           std::size_t maxCount);
    // Size, time and attributes of a file; nothing for a missing file or a directory.
    virtual std::optional<FileInfo> findFile(const std::string& path) = 0;

    // The path with each name that does not exist as written replaced by the entry
    // of its directory that matches it without regard to case (the first in byte
    // order). Names holding wildcards and names without such an entry stay as they
    // are, and so does everything after them.
    std::string matchCase(const std::string& path);

  protected:
    // Anything of that name (file, directory or other).
    virtual bool entryExists(const std::string& path) = 0;
    // Every name in a directory (empty text: the current directory), "." and "..".
    virtual std::vector<std::string> entryNames(const std::string& directory) = 0;

  private:
    PathStyle style_;
};

}  // namespace q4
