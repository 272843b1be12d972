#pragma once
// The system calls of the file services, behind one interface so that tests
// can make each of them fail in turn (EIO, ENOSPC, EINTR, short transfers).
// Every method behaves like the POSIX call of the same name: -1 and errno on
// failure.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace q4 {

class SystemCalls {
  public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual int fstat(int fd, struct stat* info);
    virtual int lstat(const char* path, struct stat* info);
    virtual ssize_t readlink(const char* path, char* buffer, std::size_t size);
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset);
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset);
    virtual int fsync(int fd);
    virtual int close(int fd);

    // The operating system itself.
    static SystemCalls& real();
};

}  // namespace q4
