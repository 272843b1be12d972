/*
 * Forwards the virtual methods to the global POSIX functions, so result and errno reach the caller
 * as the system left them; nothing is retried here, and a caller that wants EINTR handled wraps
 * the call in retryInterrupted().
 */
#include "platform/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace q4 {

int SystemCalls::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
int SystemCalls::openat(int directory, const char* path, int flags, mode_t mode) {
    return ::openat(directory, path, flags, mode);
}
int SystemCalls::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int SystemCalls::fstatat(int directory, const char* path, struct stat* info, int flags) {
    return ::fstatat(directory, path, info, flags);
}
ssize_t SystemCalls::readlinkat(int directory, const char* path, char* buffer, std::size_t size) {
    return ::readlinkat(directory, path, buffer, size);
}
ssize_t SystemCalls::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}
ssize_t SystemCalls::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
}
int SystemCalls::fsync(int fd) {
    return ::fsync(fd);
}
int SystemCalls::close(int fd) {
    return ::close(fd);
}
int SystemCalls::fcntlLock(int fd, int command, struct flock* lock) {
    return ::fcntl(fd, command, lock);
}
int SystemCalls::nanosleep(const struct timespec* duration) {
    // The time left is not asked for, so a sleep cut short by a signal gives -1 with EINTR, and
    // repeating the call starts the full duration again.
    return ::nanosleep(duration, nullptr);
}
uid_t SystemCalls::geteuid() {
    return ::geteuid();
}

SystemCalls& SystemCalls::real() {
    // Built on the first call and shared by later ones.
    static SystemCalls system;
    return system;
}

}  // namespace q4
