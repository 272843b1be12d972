#pragma once
// The file dialog's services over the real file system, in the POSIX path style:
// "/" as separator, no drives, names as the system keeps them (UTF-8), patterns
// and typed names matched without regard to case, names beginning with "." hidden.
#include "platform/file_services.h"

namespace q4 {

class PosixFileServices : public FileServices {
  public:
    PosixFileServices() : FileServices(PathStyle::posix()) {}

    std::string homeDirectory() override;
    std::string currentDrive() override;
    std::string currentDirectory(std::string_view drive) override;
    bool fileExists(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    void readDirectory(const std::string& directory, const EntryVisitor& take) override;
    std::optional<FileInfo> findFile(const std::string& path) override;

  protected:
    bool entryExists(const std::string& path) override;
    std::vector<std::string> entryNames(const std::string& directory) override;
};

}  // namespace q4
