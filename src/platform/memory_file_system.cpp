/*
 * Keeps one tree of nodes per drive and answers the file-service queries by walking it. find
 * resolves a path to an existing node and make creates what is lacking; the public methods are
 * mostly thin checks around these two. Each node is owned by its parent's child list, and roots by
 * roots_, while parent links and current directories are plain pointers. These stay valid because
 * nodes are not removed or moved while the file system lives.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <stdexcept>

namespace q4 {

// A file or directory. Children stand in the order they were added, which is the directory order
// readers see. A root has an empty name.
struct MemoryFileSystem::Node {
    std::string name;
    bool directory = false;
    FileInfo info;
    Node* parent = nullptr;  // a root is its own parent
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Splits a path into its names and drops empty pieces, so "/a//b/" gives "a" and "b". The views
// point into the given path and must not outlive it.
std::vector<std::string_view> namesIn(std::string_view path, char sep) {
    std::vector<std::string_view> names;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        // find returns npos when no separator is left; min turns that into the end of the text, so
        // the last name is taken too.
        const std::size_t end = std::min(path.find(sep, pos), path.size());
        if (end > pos) names.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return names;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem(PathStyle style) : FileServices(style) {
    currentDrive_ = style.drives ? "C:" : "";
    addDrive(currentDrive_);
}

// Defined here, where Node is a complete type; the unique_ptrs to it could not be destroyed in the
// header.
MemoryFileSystem::~MemoryFileSystem() = default;

std::string MemoryFileSystem::driveKey(std::string_view drive) const {
    if (!style().drives) return "";
    if (drive.empty()) return currentDrive_;
    // Upper case makes "d:" and "D:" the same key. Characters after the first are ignored, so a
    // whole path can be passed.
    return std::string(1, upper(drive[0])) + ":";
}

void MemoryFileSystem::addDrive(std::string_view drive) {
    const std::string key = style().drives ? driveKey(drive) : "";
    // An existing drive keeps its tree and its current directory, which lets make call this for
    // every path.
    if (roots_.contains(key)) return;
    auto root = std::make_unique<Node>();
    root->directory = true;
    root->parent = root.get();
    // The plain pointer has to be taken before the root is moved into the map. Both maps get their
    // entry here, so a key found in roots_ also has a current directory.
    currentDirectories_[key] = root.get();
    roots_[key] = std::move(root);
}

MemoryFileSystem::Node* MemoryFileSystem::child(const Node& directory,
                                                std::string_view name) const {
    for (const auto& entry : directory.children) {
        // Where case is ignored, adding "readme.txt" beside "README.TXT" finds the existing node,
        // which keeps its first spelling.
        if (style().upperCase ? equalsIgnoringCase(style(), entry->name, name)
                              : entry->name == name) {
            return entry.get();
        }
    }
    return nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::find(std::string_view path) {
    std::string key = driveKey("");
    if (style().drives && path.size() >= 2 && path[1] == ':') {
        key = driveKey(path);
        path.remove_prefix(2);
    }
    const auto root = roots_.find(key);
    if (root == roots_.end()) return nullptr;
    // With \BAR current on C:, "C:FOO" leads to \BAR\FOO, while "C:\FOO" starts at the root. An
    // empty path yields the current directory itself.
    Node* node = (!path.empty() && path[0] == style().separator) ? root->second.get()
                                                                 : currentDirectories_[key];
    for (std::string_view name : namesIn(path, style().separator)) {
        // Tested before each name, so a file followed by a further name, even "." or "..", leads
        // nowhere.
        if (!node->directory) return nullptr;
        if (name == ".") continue;
        node = name == ".." ? node->parent : child(*node, name);
        if (node == nullptr) return nullptr;
    }
    return node;
}

// Walks from the drive's root, creating nodes on the way. Unlike find it starts there even without
// a leading separator, and it gives "." and ".." no special meaning. An existing last node is
// returned whatever its kind.
MemoryFileSystem::Node* MemoryFileSystem::make(std::string_view path, bool directory) {
    std::string key = driveKey("");
    if (style().drives && path.size() >= 2 && path[1] == ':') {
        key = driveKey(path);
        path.remove_prefix(2);
    }
    addDrive(key);
    Node* node = roots_[key].get();
    const auto names = namesIn(path, style().separator);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        Node* next = child(*node, names[i]);
        if (next == nullptr) {
            auto created = std::make_unique<Node>();
            created->name = std::string(names[i]);
            // Every name before the last must be a directory; only the last one follows the
            // caller's wish.
            created->directory = !last || directory;
            created->parent = node;
            next = created.get();
            node->children.push_back(std::move(created));
        }
        // Only a file that was there before can stop the walk, and below a newly created node
        // everything is new. So when this throws, no node has been added.
        if (!last && !next->directory)
            throw std::invalid_argument("not a directory: " + next->name);
        node = next;
    }
    return node;
}

void MemoryFileSystem::addDirectory(std::string_view path, const FileInfo& attributes) {
    Node* node = make(path, true);
    node->info = attributes;
    node->info.size = 0;
}

void MemoryFileSystem::addFile(std::string_view path, const FileInfo& info) {
    Node* node = make(path, false);
    if (node->directory) throw std::invalid_argument("a directory has that name");
    // Adding a file again replaces its data but keeps its place in the directory order.
    node->info = info;
}

void MemoryFileSystem::setCurrentDirectory(std::string_view path) {
    Node* node = find(path);
    // Checked before anything changes, so a failed call leaves the drive and directory as they
    // were.
    if (node == nullptr || !node->directory) throw std::invalid_argument("no such directory");
    // The drive must change first, since the next line stores the node under the current drive.
    // Other drives keep their own current directories.
    if (style().drives && path.size() >= 2 && path[1] == ':') currentDrive_ = driveKey(path);
    currentDirectories_[currentDrive_] = node;
}

std::string MemoryFileSystem::pathOf(const Node& directory) const {
    std::string path(1, style().separator);
    for (const Node* node = &directory; node->parent != node; node = node->parent) {
        // Grows the path from its end: for b inside a, "/" becomes "/b/" and then "/a/b/". A root
        // skips the loop and stays a lone separator.
        path.insert(0, style().sep() + node->name);
    }
    return path;
}

void MemoryFileSystem::setHomeDirectory(std::string_view path) {
    home_ = std::string(path);
}

std::string MemoryFileSystem::homeDirectory() {
    return home_;
}

std::string MemoryFileSystem::currentDrive() {
    return currentDrive_;
}

std::string MemoryFileSystem::currentDirectory(std::string_view drive) {
    const auto current = currentDirectories_.find(driveKey(drive));
    return current == currentDirectories_.end() ? std::string() : pathOf(*current->second);
}

bool MemoryFileSystem::hidden(const Node& node) const {
    return node.info.hidden || (style().dotNamesHidden && node.name.starts_with('.'));
}

bool MemoryFileSystem::fileExists(const std::string& path) {
    const Node* node = find(path);
    return node != nullptr && !node->directory;
}

bool MemoryFileSystem::directoryExists(const std::string& path) {
    const Node* node = find(path);
    return node != nullptr && node->directory;
}

bool MemoryFileSystem::entryExists(const std::string& path) {
    return find(path) != nullptr;
}

std::vector<std::string> MemoryFileSystem::entryNames(const std::string& directory) {
    std::vector<std::string> names;
    const Node* node = find(directory);
    if (node == nullptr || !node->directory) return names;
    // Unlike readDirectory, this lists hidden and system entries, and the dot names in a root of
    // either style.
    names = {".", ".."};
    for (const auto& entry : node->children) names.push_back(entry->name);
    return names;
}

void MemoryFileSystem::readDirectory(const std::string& directory, const EntryVisitor& take) {
    const Node* node = find(directory);
    if (node == nullptr || !node->directory) return;
    // DOS keeps "." and ".." in every directory but the root; POSIX in every one.
    if (node->parent != node || !style().drives) {
        // The || stops at the first refusal, so a visitor that declines "." is not called again.
        if (!take(".", EntryKind::directory) || !take("..", EntryKind::directory)) return;
    }
    for (const auto& entry : node->children) {
        if (hidden(*entry) || entry->info.system) continue;
        if (!take(entry->name, entry->directory ? EntryKind::directory : EntryKind::file)) return;
    }
}

std::optional<FileInfo> MemoryFileSystem::findFile(const std::string& path) {
    const Node* node = find(path);
    if (node == nullptr || node->directory) return std::nullopt;
    // Works on a copy, so a dot name can be reported as hidden without changing the stored flags.
    FileInfo info = node->info;
    info.hidden = hidden(*node);
    return info;
}

}  // namespace q4
