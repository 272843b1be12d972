#include "web/page_system_calls.h"

#include <emscripten/emscripten.h>
#include <fcntl.h>

#include <cerrno>
#include <utility>

// JavaScript inside: clang-format would take it for C++.
// clang-format off
// Hands the page the file's changed byte ranges (pairs of offset and length)
// once they are in the in-memory copy; the page writes them back or offers
// the file. Returns 0, or why the write back failed (see pageError).
EM_ASYNC_JS(int, q4_page_file_flushed, (const char* path, const std::uint32_t* ranges, int count), {
    return await Module.q4page.fileFlushed(
        UTF8ToString(path), Array.from(HEAPU32.subarray(ranges >> 2, (ranges >> 2) + 2 * count)));
});

// Fetches a file of the user's folder into the in-memory copy (or removes the
// copy of one that is gone); nothing for other paths. Returns 0, or why the
// file cannot be read now (see pageError).
EM_ASYNC_JS(int, q4_page_refresh, (const char* path),
            { return await Module.q4page.refreshFile(UTF8ToString(path)); });

// Whether the browser lets the page write this file of the user's folder:
// 0 yes (or not decided yet and `ask` is 0), 1 no. With `ask`, the browser
// asks the user when it has not decided yet.
EM_ASYNC_JS(int, q4_page_write_permission, (const char* path, int ask),
            { return await Module.q4page.writePermission(UTF8ToString(path), ask != 0); });

// A save of this file begins (it is locked) or ends: for a file of the user's
// folder the browser is asked for the means to write it before anything is
// written. Returns 0, or why it cannot be written (see pageError).
EM_ASYNC_JS(int, q4_page_begin_save, (const char* path),
            { return await Module.q4page.beginSave(UTF8ToString(path)); });
EM_ASYNC_JS(void, q4_page_end_save, (), { await Module.q4page.endSave(); });
// clang-format on

namespace q4::web {

namespace {

// The page's reasons why a file of the folder cannot be read or written, as
// the system's error numbers.
int pageError(int reason) {
    switch (reason) {
        case 1:
            return EACCES;  // the browser's permission was refused or is not given
        case 2:
            return ENOSPC;
        case 3:
            return ENOENT;  // the file went from the folder
        default:
            return EIO;
    }
}

}  // namespace

std::string PageSystemCalls::pathOf(int directory, const char* path) const {
    const std::string name(path);
    if (name.starts_with('/') || directory == AT_FDCWD) return name;
    auto folder = paths_.find(directory);
    if (folder == paths_.end()) return name;
    return folder->second.ends_with('/') ? folder->second + name : folder->second + "/" + name;
}

int PageSystemCalls::open(const char* path, int flags, mode_t mode) {
    const int fd = SystemCalls::open(path, flags, mode);
    if (fd >= 0) {
        paths_[fd] = path;
        unflushed_.erase(fd);
    }
    return fd;
}

int PageSystemCalls::openat(int directory, const char* path, int flags, mode_t mode) {
    std::string full = pathOf(directory, path);
    // A file the browser will not let the page write opens read-only, as a
    // file the user cannot write does on a disk.
    if ((flags & (O_WRONLY | O_RDWR)) != 0 && q4_page_write_permission(full.c_str(), 0) != 0) {
        errno = EACCES;
        return -1;
    }
    const int fd = SystemCalls::openat(directory, path, flags, mode);
    if (fd >= 0) {
        paths_[fd] = std::move(full);
        unflushed_.erase(fd);
    }
    return fd;
}

int PageSystemCalls::fstatat(int directory, const char* path, struct stat* info, int flags) {
    // Every open of a saved game looks at its name first: a file of the
    // user's folder that cannot be read now must not be taken from an old copy.
    if (const int failed = q4_page_refresh(pathOf(directory, path).c_str()); failed != 0) {
        errno = pageError(failed);
        return -1;
    }
    return SystemCalls::fstatat(directory, path, info, flags);
}

ssize_t PageSystemCalls::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    const ssize_t written = SystemCalls::pwrite(fd, buffer, count, offset);
    if (written > 0) {
        unflushed_[fd].push_back(
            {static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(written)});
    }
    return written;
}

int PageSystemCalls::fsync(int fd) {
    if (SystemCalls::fsync(fd) != 0) return -1;
    auto path = paths_.find(fd);
    if (path == paths_.end()) return 0;
    std::vector<std::uint32_t> ranges;
    for (const Written& w : unflushed_[fd]) {
        ranges.push_back(static_cast<std::uint32_t>(w.offset));
        ranges.push_back(static_cast<std::uint32_t>(w.length));
    }
    const int failed = q4_page_file_flushed(path->second.c_str(), ranges.data(),
                                            static_cast<int>(ranges.size() / 2));
    if (failed != 0) {
        errno = pageError(failed);
        return -1;
    }
    unflushed_.erase(fd);
    flushed_ = true;
    return 0;
}

int PageSystemCalls::fcntlLock(int fd, int command, struct flock* lock) {
    // Only a save takes the write lock: before anything is written, the
    // browser asks the user for permission to write where it has not yet.
    if (lock->l_type == F_WRLCK) {
        auto path = paths_.find(fd);
        saving_ = path == paths_.end() ? std::nullopt : std::optional(path->second);
        flushed_ = false;
        if (saving_ && q4_page_write_permission(saving_->c_str(), 1) != 0) {
            saving_.reset();
            errno = EPERM;
            return -1;
        }
        // The browser refusing to write at all leaves the file as it was: the
        // save fails here, where nothing has been written yet. (EACCES at a
        // lock would mean "locked by another", so a refusal is EPERM.)
        if (const int failed = saving_ ? q4_page_begin_save(saving_->c_str()) : 0; failed != 0) {
            saving_.reset();
            errno = failed == 1 ? EPERM : pageError(failed);
            return -1;
        }
    }
    return SystemCalls::fcntlLock(fd, command, lock);
}

std::optional<std::string> PageSystemCalls::takeSaveWithoutWrites() {
    std::optional<std::string> path = std::exchange(saving_, std::nullopt);
    if (path) q4_page_end_save();  // a save that stopped before writing
    if (flushed_) path.reset();
    flushed_ = false;
    return path;
}

}  // namespace q4::web
