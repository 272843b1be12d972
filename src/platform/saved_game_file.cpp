#include "platform/saved_game_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace q4 {

namespace {

// Retries a system call that was interrupted by a signal before it did anything.
template <class Call>
auto retryInterrupted(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

std::string bytesText(std::uint64_t count) {
    return groupedNumber(count) + (count == 1 ? " Byte" : " Bytes");
}

std::optional<FileError> refuseNonRegular(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode))
        return FileError{FileProblem::directory, "Das ist ein Verzeichnis, keine Datei"};
    if (S_ISFIFO(mode)) {
        return FileError{FileProblem::notRegularFile,
                         "Das ist eine benannte Pipe (FIFO), keine Datei"};
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileError{FileProblem::notRegularFile, "Das ist ein Gerät, keine Datei"};
    }
    if (S_ISSOCK(mode))
        return FileError{FileProblem::notRegularFile, "Das ist ein Socket, keine Datei"};
    return FileError{FileProblem::notRegularFile, "Das ist keine gewöhnliche Datei"};
}

std::optional<FileError> refuseShort(std::uint64_t size, std::uint64_t minimumSize) {
    if (size >= minimumSize) return std::nullopt;
    if (size == 0) {
        return FileError{FileProblem::empty,
                         "Die Datei ist leer (0 Bytes, ein Spielstand hat mindestens " +
                             bytesText(minimumSize) + ")"};
    }
    return FileError{FileProblem::tooShort, "Die Datei ist zu kurz für einen Spielstand (" +
                                                bytesText(size) + ", mindestens " +
                                                groupedNumber(minimumSize) + " nötig)"};
}

FileError lookupError(int errnum) {
    if (errnum == EACCES) {
        return FileError{FileProblem::noReadPermission,
                         "Keine Berechtigung für das Verzeichnis der Datei"};
    }
    return systemFileError(errnum);
}

FileError incompleteWrite(const FileError& cause) {
    return FileError{cause.problem,
                     "Die Datei konnte nicht vollständig auf den Datenträger geschrieben werden (" +
                         cause.reason + "); ihr Zustand ist ungewiss",
                     true};
}

// Writes every byte, continuing partial writes; returns 0 or the errno.
int writeAll(SystemCalls& calls, int fd, std::uint64_t offset,
             std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = retryInterrupted([&] {
            return calls.pwrite(fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + done));
        });
        if (written < 0) return errno;
        if (written == 0) return ENOSPC;  // no progress: the medium takes no more bytes
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

FileIdentity identityOf(const struct stat& info) {
    return FileIdentity{info.st_dev, info.st_ino, static_cast<std::uint64_t>(info.st_size),
                        info.st_mtim};
}

std::string directoryPart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SavedGameFile::SavedGameFile(SystemCalls& calls, std::string path, std::string targetPath,
                             std::uint64_t minimumSize)
    : calls_(&calls),
      path_(std::move(path)),
      targetPath_(std::move(targetPath)),
      minimumSize_(minimumSize) {}

SavedGameFile::SavedGameFile(SavedGameFile&& other) noexcept
    : calls_(other.calls_),
      path_(std::move(other.path_)),
      targetPath_(std::move(other.targetPath_)),
      minimumSize_(other.minimumSize_),
      fd_(std::exchange(other.fd_, -1)),
      readOnly_(other.readOnly_),
      identity_(other.identity_) {}

SavedGameFile& SavedGameFile::operator=(SavedGameFile&& other) noexcept {
    if (this != &other) {
        closeDescriptor();
        calls_ = other.calls_;
        path_ = std::move(other.path_);
        targetPath_ = std::move(other.targetPath_);
        minimumSize_ = other.minimumSize_;
        fd_ = std::exchange(other.fd_, -1);
        readOnly_ = other.readOnly_;
        identity_ = other.identity_;
    }
    return *this;
}

SavedGameFile::~SavedGameFile() {
    closeDescriptor();
}

void SavedGameFile::closeDescriptor() {
    // Releasing the descriptor goes straight to the system: its result carries
    // no news about the data (every save was flushed or reported failed), and
    // a game may outlive the SystemCalls object a test gave it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Result<SavedGameFile> SavedGameFile::open(const std::string& path, std::uint64_t minimumSize,
                                          SystemCalls& calls) {
    if (path.empty()) return FileError{FileProblem::noPath, "Kein Dateiname angegeben"};

    struct stat info {};
    if (retryInterrupted([&] { return calls.lstat(path.c_str(), &info); }) != 0) {
        return lookupError(errno);
    }
    if (!S_ISLNK(info.st_mode)) return openTarget(calls, path, path, minimumSize);

    char buffer[PATH_MAX];
    ssize_t length =
        retryInterrupted([&] { return calls.readlink(path.c_str(), buffer, sizeof buffer); });
    if (length < 0) return systemFileError(errno);
    if (static_cast<std::size_t>(length) >= sizeof buffer) return systemFileError(ENAMETOOLONG);
    std::string target(buffer, static_cast<std::size_t>(length));
    if (target.empty()) return systemFileError(ENOENT);
    if (target.front() != '/') target = directoryPart(path) + target;

    struct stat targetInfo {};
    if (retryInterrupted([&] { return calls.lstat(target.c_str(), &targetInfo); }) != 0) {
        if (errno == ENOENT) {
            return FileError{FileProblem::danglingLink,
                             "Der symbolische Verweis zeigt auf eine Datei, die es nicht gibt"};
        }
        return lookupError(errno);
    }
    if (S_ISLNK(targetInfo.st_mode)) {
        return FileError{FileProblem::linkToLink,
                         "Der symbolische Verweis zeigt wieder auf einen Verweis; "
                         "nur ein Verweis wird verfolgt"};
    }
    return openTarget(calls, path, target, minimumSize);
}

Result<SavedGameFile> SavedGameFile::reopen() const {
    return openTarget(*calls_, path_, targetPath_, minimumSize_);
}

Result<SavedGameFile> SavedGameFile::openTarget(SystemCalls& calls, std::string path,
                                                std::string targetPath, std::uint64_t minimumSize) {
    // Refuse what is plainly no file before opening it: opening some devices
    // has effects of its own.
    struct stat info {};
    if (retryInterrupted([&] { return calls.lstat(targetPath.c_str(), &info); }) != 0) {
        return lookupError(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return FileError{FileProblem::linkToLink,
                         "Die Datei wurde durch einen symbolischen Verweis ersetzt"};
    }
    if (auto refused = refuseNonRegular(info.st_mode)) return *refused;

    SavedGameFile file(calls, std::move(path), std::move(targetPath), minimumSize);
    // O_NONBLOCK: should the path turn into a FIFO or a device between the
    // check above and here, opening it must not wait for a writer.
    const int common = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    const char* target = file.targetPath_.c_str();
    file.fd_ = retryInterrupted([&] { return calls.open(target, O_RDWR | common, 0); });
    if (file.fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        file.readOnly_ = true;
        file.fd_ = retryInterrupted([&] { return calls.open(target, O_RDONLY | common, 0); });
        if (file.fd_ < 0 && (errno == EACCES || errno == EPERM)) {
            return FileError{FileProblem::noReadPermission, "Keine Leseberechtigung"};
        }
    }
    if (file.fd_ < 0) {
        if (errno == ELOOP) {
            return FileError{FileProblem::linkToLink,
                             "Die Datei wurde durch einen symbolischen Verweis ersetzt"};
        }
        if (errno == EISDIR) return *refuseNonRegular(S_IFDIR);
        if (errno == ENXIO) return *refuseNonRegular(S_IFIFO);
        return systemFileError(errno);
    }

    // The descriptor is what will be read and written: check it, not the path.
    if (retryInterrupted([&] { return calls.fstat(file.fd_, &info); }) != 0) {
        return systemFileError(errno);
    }
    if (auto refused = refuseNonRegular(info.st_mode)) return *refused;
    if (auto refused = refuseShort(static_cast<std::uint64_t>(info.st_size), minimumSize)) {
        return *refused;
    }
    file.identity_ = identityOf(info);
    return file;
}

Status SavedGameFile::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = retryInterrupted([&] {
            return calls_->pread(fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
        });
        if (got < 0) return systemFileError(errno);
        if (got == 0) {
            return FileError{
                FileProblem::tooShort,
                "Die Datei endet früher als erwartet; sie wurde wohl gerade verändert"};
        }
        done += static_cast<std::size_t>(got);
    }
    return Status::success();
}

Result<FileIdentity> SavedGameFile::currentIdentity() {
    struct stat info {};
    if (retryInterrupted([&] { return calls_->fstat(fd_, &info); }) != 0) {
        return systemFileError(errno);
    }
    return identityOf(info);
}

Result<FileSnapshot> SavedGameFile::readSnapshot(std::uint64_t limit) {
    Result<FileIdentity> now = currentIdentity();
    if (!now.ok()) return now.error();
    FileSnapshot snapshot{now.value(), {}};
    snapshot.bytes.resize(static_cast<std::size_t>(std::min(snapshot.identity.size, limit)));
    Status read = readAt(0, snapshot.bytes);
    if (!read.ok()) return read.error();
    return snapshot;
}

Status SavedGameFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (readOnly_) {
        return FileError{FileProblem::noWritePermission,
                         "Die Datei ist schreibgeschützt; es wurde nichts geschrieben"};
    }
    if (int errnum = writeAll(*calls_, fd_, offset, bytes); errnum != 0) {
        return incompleteWrite(systemFileError(errnum));
    }
    return Status::success();
}

Status SavedGameFile::flush() {
    if (retryInterrupted([&] { return calls_->fsync(fd_); }) != 0) {
        return incompleteWrite(systemFileError(errno));
    }
    return Status::success();
}

Status writeNewFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    SystemCalls& calls) {
    int fd = retryInterrupted(
        [&] { return calls.open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
    if (fd < 0) return systemFileError(errno);
    int errnum = writeAll(calls, fd, 0, bytes);
    if (errnum == 0 && retryInterrupted([&] { return calls.fsync(fd); }) != 0) errnum = errno;
    if (calls.close(fd) != 0 && errnum == 0) errnum = errno;
    if (errnum != 0) return incompleteWrite(systemFileError(errnum));
    return Status::success();
}

}  // namespace q4
