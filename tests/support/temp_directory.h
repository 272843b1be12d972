#pragma once
// A real temporary directory for the POSIX tests, removed with everything in it.
// Tests pass its path around; none of them changes the current directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace q4::testing {

class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "q4fd-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        chmod(path_.c_str(), 0755);  // an ordinary user may look in (see asOrdinaryUser)
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    void file(const std::string& name, std::size_t size = 0) const {
        const int fd = open((*this / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + name);
        if (size > 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
            close(fd);
            throw std::runtime_error("cannot size " + name);
        }
        close(fd);
    }
    void directory(const std::string& name) const {
        if (mkdir((*this / name).c_str(), 0755) != 0) throw std::runtime_error("mkdir " + name);
    }
    // Sets the modification time to a local date and time.
    void touch(const std::string& name, int year, int month, int day, int hour, int minute) const {
        struct tm local {};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_isdst = -1;
        const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
        if (utimensat(AT_FDCWD, (*this / name).c_str(), times, 0) != 0) {
            throw std::runtime_error("utimensat " + name);
        }
    }

  private:
    std::string path_;
};

// Runs `check` as an ordinary user: as root every file is writable, so the
// read-only attribute could not be seen. The result comes back through a pipe.
inline std::string asOrdinaryUser(const std::function<std::string()>& check) {
    if (geteuid() != 0) return check();
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const std::string result = check();
        const bool written =
            write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        _exit(written ? 0 : 3);
    }
    close(fds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("child failed");
    return result;
}

}  // namespace q4::testing
