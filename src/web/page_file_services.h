#pragma once
// The file dialog's services in the page: the POSIX services over the
// module's in-memory file system, in which the folder the user picked is
// mirrored (names, kinds, sizes and times) before each look at it, so the DOS
// file dialog lists that folder's saved games and sub-folders as they are now.
#include "platform/posix_file_services.h"

namespace q4::web {

class PageFileServices : public PosixFileServices {
  public:
    bool fileExists(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    void readDirectory(const std::string& directory, const EntryVisitor& take) override;
    std::optional<FileInfo> findFile(const std::string& path) override;

  protected:
    bool entryExists(const std::string& path) override;
    std::vector<std::string> entryNames(const std::string& directory) override;
};

}  // namespace q4::web
