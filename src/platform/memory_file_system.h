#pragma once
// A file system held in memory, in either path style: for tests and fuzzing, and
// for any build that wants file services without a disk. Entries keep the order
// in which they were added (their directory order). In the DOS style names match
// without regard to case, as on DOS; in the POSIX style they match exactly.
// Subdirectories hold "." and ".." as on DOS; in the POSIX style the root does too.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"

namespace q4 {

class MemoryFileSystem : public FileServices {
  public:
    // Starts with one empty root (drive "C:" in the DOS style) as current directory.
    explicit MemoryFileSystem(PathStyle style);
    ~MemoryFileSystem() override;

    // Absolute paths; missing parent directories are created. `attributes` supplies
    // the hidden, system, read-only and archive flags (and, for a file, size and time).
    void addDirectory(std::string_view path, const FileInfo& attributes = {});
    void addFile(std::string_view path, const FileInfo& info = {});
    // Adds an empty root for a drive such as "D:" (DOS style).
    void addDrive(std::string_view drive);
    // Makes an existing absolute directory current (and, in the DOS style, its drive).
    void setCurrentDirectory(std::string_view path);
    // What homeDirectory() reports; empty at first.
    void setHomeDirectory(std::string_view path);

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

  private:
    struct Node;

    // The node a path names, or nullptr. Relative paths start at the current
    // directory of their drive; ".." of a root is the root.
    Node* find(std::string_view path);
    Node* make(std::string_view path, bool directory);
    Node* child(const Node& directory, std::string_view name) const;
    bool hidden(const Node& node) const;
    // "C:" for "c", "C:" or "C:\..." in the DOS style; the current drive for an empty
    // text; "" in the POSIX style.
    std::string driveKey(std::string_view drive) const;
    std::string pathOf(const Node& directory) const;

    std::map<std::string, std::unique_ptr<Node>> roots_;  // by drive key ("C:" or "")
    std::map<std::string, Node*> currentDirectories_;     // by drive key
    std::string currentDrive_;
    std::string home_;
};

}  // namespace q4
