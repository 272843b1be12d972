#include "platform/path_walk.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <deque>
#include <string_view>
#include <utility>

namespace q4 {

namespace {

FileError lookupError(int errnum) {
    if (errnum == EACCES) {
        return FileError{FileProblem::noReadPermission,
                         "Keine Berechtigung für das Verzeichnis der Datei"};
    }
    return systemFileError(errnum);
}

FileError danglingLink() {
    return FileError{FileProblem::danglingLink,
                     "Der symbolische Verweis zeigt auf eine Datei, die es nicht gibt"};
}

FileError linkToLink() {
    return FileError{FileProblem::linkToLink,
                     "Der symbolische Verweis zeigt wieder auf einen Verweis; "
                     "nur ein Verweis wird verfolgt"};
}

FileError secondLinkOnTheWay() {
    return FileError{FileProblem::linkToLink,
                     "Der Weg zur Datei führt über mehr als einen symbolischen Verweis; "
                     "nur ein Verweis wird verfolgt"};
}

// The kernel's rule for links in shared folders such as /tmp: there, a link
// is followed only when it belongs to the user or to the folder's owner, so
// nobody can point another user's editor at that user's own files.
bool plantedByAnotherUser(const struct stat& link, const struct stat& folder, uid_t user) {
    const mode_t sharedFolder = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & sharedFolder) != sharedFolder) return false;
    return link.st_uid != user && link.st_uid != folder.st_uid;
}

// Reads the link `name` in the folder; `link` is what fstatat said of it.
Result<std::string> linkTarget(SystemCalls& calls, int folder, const std::string& name,
                               const struct stat& link) {
    struct stat folderInfo {};
    if (retryInterrupted([&] { return calls.fstat(folder, &folderInfo); }) != 0) {
        return systemFileError(errno);
    }
    if (plantedByAnotherUser(link, folderInfo, calls.geteuid())) {
        return FileError{FileProblem::untrustedLink,
                         "Der symbolische Verweis liegt in einem Verzeichnis, in das alle "
                         "schreiben dürfen, und gehört weder Ihnen noch dem Besitzer des "
                         "Verzeichnisses; er wird zu Ihrem Schutz nicht verfolgt"};
    }
    char buffer[PATH_MAX];
    ssize_t length = retryInterrupted(
        [&] { return calls.readlinkat(folder, name.c_str(), buffer, sizeof buffer); });
    if (length < 0) return systemFileError(errno);
    // A full buffer may hold only the start of the target.
    if (static_cast<std::size_t>(length) >= sizeof buffer) return systemFileError(ENAMETOOLONG);
    if (length == 0) return systemFileError(ENOENT);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The parts of a path in order, without the empty ones of "//"; a path that
// ends in "/" names the folder itself, its last part ".".
std::deque<std::string> partsOf(std::string_view path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.empty() || path.ends_with('/')) parts.emplace_back(".");
    return parts;
}

// Where a path starts: the root for an absolute one, else the current folder.
FolderDescriptor startFolder(SystemCalls& calls, std::string_view path) {
    const char* start = path.starts_with('/') ? "/" : ".";
    return FolderDescriptor(
        retryInterrupted([&] { return calls.open(start, O_PATH | O_DIRECTORY | O_CLOEXEC, 0); }));
}

}  // namespace

FolderDescriptor::FolderDescriptor(FolderDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FolderDescriptor& FolderDescriptor::operator=(FolderDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Straight to the system, like every release: nothing was written through it.
FolderDescriptor::~FolderDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileError replacedByLink() {
    return FileError{FileProblem::linkToLink,
                     "Die Datei wurde durch einen symbolischen Verweis ersetzt"};
}

Result<FoundFile> findFile(SystemCalls& calls, const std::string& path) {
    FolderDescriptor folder = startFolder(calls, path);
    if (folder.fd() < 0) return lookupError(errno);
    std::deque<std::string> parts = partsOf(path);
    bool linkFollowed = false;
    std::size_t partsAfterTarget = 0;  // of the path, once a link's target went in front
    for (;;) {
        std::string part = std::move(parts.front());
        parts.pop_front();
        struct stat info {};
        if (retryInterrupted([&] {
                return calls.fstatat(folder.fd(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW);
            }) != 0) {
            if (errno == ENOENT && linkFollowed) return danglingLink();
            return lookupError(errno);
        }
        if (S_ISLNK(info.st_mode)) {
            if (linkFollowed) {
                // The target itself is a link, or it runs through one.
                return parts.size() == partsAfterTarget ? linkToLink() : secondLinkOnTheWay();
            }
            Result<std::string> target = linkTarget(calls, folder.fd(), part, info);
            if (!target.ok()) return target.error();
            linkFollowed = true;
            partsAfterTarget = parts.size();
            // The target is looked up from the link's folder, or from the root.
            if (target.value().starts_with('/')) {
                folder = startFolder(calls, target.value());
                if (folder.fd() < 0) return lookupError(errno);
            }
            std::deque<std::string> targetParts = partsOf(target.value());
            parts.insert(parts.begin(), targetParts.begin(), targetParts.end());
            continue;
        }
        if (parts.empty()) return FoundFile{std::move(folder), std::move(part), info};
        if (!S_ISDIR(info.st_mode)) return systemFileError(ENOTDIR);
        FolderDescriptor inner(retryInterrupted([&] {
            return calls.openat(folder.fd(), part.c_str(),
                                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        }));
        if (inner.fd() < 0) return errno == ELOOP ? replacedByLink() : lookupError(errno);
        folder = std::move(inner);
    }
}

}  // namespace q4
