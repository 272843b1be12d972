#pragma once
// The system calls of the saved-game file, behind one interface so that tests
// can make each of them fail in turn (EIO, ENOSPC, EINTR, short transfers),
// slow them down or change what they report. Every method behaves like the
// POSIX call of the same name: -1 and errno on failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cerrno>
#include <cstddef>

namespace q4 {

class SystemCalls {
  public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual int openat(int directory, const char* path, int flags, mode_t mode);
    virtual int fstat(int fd, struct stat* info);
    virtual int fstatat(int directory, const char* path, struct stat* info, int flags);
    virtual ssize_t readlinkat(int directory, const char* path, char* buffer, std::size_t size);
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset);
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset);
    virtual int fsync(int fd);
    virtual int close(int fd);
    // fcntl with a record lock (F_OFD_SETLK and friends).
    virtual int fcntlLock(int fd, int command, struct flock* lock);
    virtual int nanosleep(const struct timespec* duration);
    virtual uid_t geteuid();

    // The operating system itself.
    static SystemCalls& real();
};

// Retries a system call that was interrupted by a signal before it did anything.
template <class Call>
auto retryInterrupted(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

}  // namespace q4
