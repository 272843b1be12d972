/*
 * Opens a saved game as a checked descriptor, then locks, reads and overwrites it in place. open
 * refuses by type what findFile found, and openRegular opens the name inside the found folder and
 * repeats the check on the descriptor, adding the size. Later operations use that descriptor, so
 * they stay with the same file even if the path comes to name another; only reopen goes back to
 * the path. Reading and writing take no lock themselves: a saver calls lock first, and flush after
 * writeAt to get the bytes to the disk.
 */
#include "platform/saved_game_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/path_walk.h"

namespace q4 {

namespace {

std::string bytesText(std::uint64_t count) {
    return groupedNumber(count) + (count == 1 ? " Byte" : " Bytes");
}

// nullopt means the type is accepted. openRegular also passes in a bare type such as S_IFDIR to
// turn an errno into the same message; with a type that is not regular the result is always set,
// so it may be dereferenced there.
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

// With a minimum of 200, a size of 100 gives tooShort and 0 gives `empty`. With a minimum of 0
// even an empty file passes, because the first test comes before the one for zero.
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

// Keeps the problem of the cause, so a caller can still tell a full disk from other errors, and
// wraps its reason. The final `true` marks the state as uncertain: part of the old bytes may
// already be overwritten.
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
        // Each round goes on where the last one stopped: if 600 of 1000 bytes were taken, the next
        // call offers 400 at offset + 600.
        ssize_t written = retryInterrupted([&] {
            return calls.pwrite(fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + done));
        });
        if (written < 0) return errno;
        // Without this a medium that takes nothing would keep the loop running forever.
        if (written == 0) return ENOSPC;  // no progress: the medium takes no more bytes
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// Device and inode tell whether it is the same file, size and modification time whether its
// content was changed since.
FileIdentity identityOf(const struct stat& info) {
    return FileIdentity{info.st_dev, info.st_ino, static_cast<std::uint64_t>(info.st_size),
                        info.st_mtim};
}

// File systems that keep no locks (some network mounts) still take saves.
bool lockingUnsupported(int errnum) {
    return errnum == ENOLCK || errnum == EINVAL || errnum == ENOSYS || errnum == EOPNOTSUPP;
}

constexpr std::chrono::milliseconds lockRetryInterval{10};

}  // namespace

SavedGameFile::SavedGameFile(SystemCalls& calls, std::string path, std::uint64_t minimumSize)
    : calls_(&calls), path_(std::move(path)), minimumSize_(minimumSize) {}

// The source is left with descriptor -1 and no lock, so its destructor closes nothing and each
// descriptor has one owner.
SavedGameFile::SavedGameFile(SavedGameFile&& other) noexcept
    : calls_(other.calls_),
      path_(std::move(other.path_)),
      minimumSize_(other.minimumSize_),
      fd_(std::exchange(other.fd_, -1)),
      readOnly_(other.readOnly_),
      locked_(std::exchange(other.locked_, false)),
      identity_(other.identity_) {}

SavedGameFile& SavedGameFile::operator=(SavedGameFile&& other) noexcept {
    // Assigning an object to itself would otherwise close the very descriptor it is to keep. For
    // another object, the file held so far is closed first, which also gives up its lock.
    if (this != &other) {
        closeDescriptor();
        calls_ = other.calls_;
        path_ = std::move(other.path_);
        minimumSize_ = other.minimumSize_;
        fd_ = std::exchange(other.fd_, -1);
        readOnly_ = other.readOnly_;
        locked_ = std::exchange(other.locked_, false);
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
    // a game may outlive the SystemCalls object a test gave it. Closing it
    // releases its lock too.
    if (fd_ >= 0) ::close(fd_);
    // Makes a second call harmless; the number may by then belong to another open file.
    fd_ = -1;
    locked_ = false;
}

Result<SavedGameFile> SavedGameFile::open(const std::string& path, std::uint64_t minimumSize,
                                          SystemCalls& calls) {
    if (path.empty()) return FileError{FileProblem::noPath, "Kein Dateiname angegeben"};
    // Refuse what is plainly no file before opening it: opening some devices
    // has effects of its own.
    Result<FoundFile> found = findFile(calls, path);
    if (!found.ok()) return found.error();
    if (auto refused = refuseNonRegular(found.value().info.st_mode)) return *refused;
    // `found` keeps the folder open until openRegular returns. Opening the name relative to that
    // folder means that a parent directory renamed or swapped after the walk cannot lead
    // elsewhere.
    return openRegular(calls, found.value().folder.fd(), found.value().name, path, minimumSize);
}

// Gives a separate object with its own descriptor and no lock; this one keeps both of its own. A
// relative path is looked up from the directory that is current now, which may differ from the one
// at the first open.
Result<SavedGameFile> SavedGameFile::reopen() const {
    return open(path_, minimumSize_, *calls_);
}

Result<SavedGameFile> SavedGameFile::openRegular(SystemCalls& calls, int folder,
                                                 const std::string& name, std::string path,
                                                 std::uint64_t minimumSize) {
    // From here on `file` owns whatever is opened, so each early return below closes it.
    SavedGameFile file(calls, std::move(path), minimumSize);
    // O_NONBLOCK: should the name turn into a FIFO or a device after the
    // check, opening it must not wait for a writer. O_NOFOLLOW: nor may it
    // turn into a link.
    const int common = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    const char* target = name.c_str();
    file.fd_ = retryInterrupted([&] { return calls.openat(folder, target, O_RDWR | common, 0); });
    // These errors mean that writing is refused (no permission, a read-only file system, a program
    // being run), while reading may still work. Other errors are not tried again and keep their
    // own reason.
    if (file.fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        file.readOnly_ = true;
        file.fd_ =
            retryInterrupted([&] { return calls.openat(folder, target, O_RDONLY | common, 0); });
        if (file.fd_ < 0 && (errno == EACCES || errno == EPERM)) {
            return FileError{FileProblem::noReadPermission, "Keine Leseberechtigung"};
        }
    }
    // errno still belongs to the last openat. ELOOP comes from O_NOFOLLOW and EISDIR from opening
    // a directory for writing: the name changed after findFile looked at it.
    if (file.fd_ < 0) {
        if (errno == ELOOP) return replacedByLink();
        if (errno == EISDIR) return *refuseNonRegular(S_IFDIR);
        if (errno == ENXIO) return *refuseNonRegular(S_IFIFO);
        return systemFileError(errno);
    }

    // The descriptor is what will be read and written: check it, not the name.
    struct stat info {};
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

// A write lock needs a descriptor open for writing, so the kernel refuses it on a file that is
// readOnly(), and that comes back as an error.
Status SavedGameFile::lock(std::chrono::milliseconds patience) {
    // The zeroes matter: l_len 0 means up to the end of the file, and l_pid must be 0 for
    // F_OFD_SETLK.
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;  // from offset 0 to the end, however long the file grows
    // A patience of 250 ms gives 25 retries, so 26 attempts with 25 pauses between them. Anything
    // under 10 ms gives 0 retries: one attempt and no pause.
    const long retries = patience / lockRetryInterval;
    for (long attempt = 0;; ++attempt) {
        if (retryInterrupted([&] { return calls_->fcntlLock(fd_, F_OFD_SETLK, &request); }) == 0) {
            locked_ = true;
            return Status::success();
        }
        // Success, yet locked_ stays false, so unlock later has nothing to release.
        if (lockingUnsupported(errno)) return Status::success();
        // Only these two say that another holder has the lock and that waiting may help.
        if (errno != EAGAIN && errno != EACCES) return systemFileError(errno);
        if (attempt >= retries) {
            return FileError{FileProblem::locked,
                             "Ein anderes Programm (wohl ein zweites q4edit beim Speichern) hält "
                             "die Datei gesperrt; es wurde nichts gespeichert. Bitte gleich noch "
                             "einmal versuchen"};
        }
        const auto pause = std::chrono::nanoseconds(lockRetryInterval);
        // 10 ms are 10,000,000 ns. The seconds are fixed at 0, so lockRetryInterval must stay
        // below one second.
        const struct timespec duration = {0, static_cast<long>(pause.count())};
        calls_->nanosleep(&duration);  // interrupted early: the next attempt comes sooner
    }
}

void SavedGameFile::unlock() {
    if (!locked_) return;
    // Straight to the system, like closing: should it fail, closing the file
    // releases the lock anyway, and until then another save only waits.
    struct flock request {};
    request.l_type = F_UNLCK;
    request.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &request);
    locked_ = false;
}

// pread leaves the descriptor's file position alone. Asking for 500 bytes at offset 100 of a
// 400-byte file gets 300, then 0, and ends as tooShort; the first 300 bytes of the buffer are
// overwritten by then.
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

// Asks the descriptor, so it shows changes made in place but not that the path now names another
// file; reopen shows that.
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
    // The limit bounds the memory: a file of 10,000 bytes with a limit of 4,096 yields 4,096. The
    // size was taken just before, so a file that shrinks in between fails in readAt, and bytes
    // added in between are left out.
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
    // The bytes may still sit in the system's cache after success; flush sends them to the disk.
    // Writing past the end makes the file longer.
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
    // O_TRUNC drops the old content before the first new byte is written, so a later failure
    // leaves neither the old file nor a whole new one. The mode 0644, less the umask, applies only
    // to a newly created file.
    int fd = retryInterrupted(
        [&] { return calls.open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
    if (fd < 0) return systemFileError(errno);
    int errnum = writeAll(calls, fd, 0, bytes);
    if (errnum == 0 && retryInterrupted([&] { return calls.fsync(fd); }) != 0) errnum = errno;
    // close runs even after a failure, so the descriptor is not leaked, but its error counts only
    // if nothing failed earlier: the first cause is the one reported.
    if (calls.close(fd) != 0 && errnum == 0) errnum = errno;
    if (errnum != 0) return incompleteWrite(systemFileError(errnum));
    return Status::success();
}

}  // namespace q4
