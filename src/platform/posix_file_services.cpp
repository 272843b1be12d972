/*
 * Answers questions about the file system through direct POSIX calls. Listings go through
 * openDirectory, whose handle closes itself on every way out, and readDirectory has kindOf sort
 * the entries and passes only files and directories on. Queries about a single path use stat,
 * which follows symbolic links; entryExists uses lstat and sees the link itself. Failures carry no
 * reason: they come back as an empty string, false, an empty list or nullopt.
 */
#include "platform/posix_file_services.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace q4 {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// An empty directory text means the current directory.
DirHandle openDirectory(const std::string& directory) {
    return DirHandle(opendir(directory.empty() ? "." : directory.c_str()));
}

enum class Kind { file, directory, other };

// The kind of an entry, following symbolic links; d_type saves a stat call for
// nearly every entry, which keeps large directories quick.
Kind kindOf(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return Kind::file;
        case DT_DIR:
            return Kind::directory;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return Kind::other;
    }
    struct stat st {};
    // Flag 0 makes fstatat follow the link, so a link to a directory counts as a directory. A link
    // whose target is gone fails here and becomes `other`, which readDirectory leaves out.
    if (fstatat(dirfd(dir), entry.d_name, &st, 0) != 0) return Kind::other;
    if (S_ISREG(st.st_mode)) return Kind::file;
    if (S_ISDIR(st.st_mode)) return Kind::directory;
    return Kind::other;
}

}  // namespace

std::string PosixFileServices::homeDirectory() {
    // As the shell has it: $HOME, else the user's passwd entry.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    std::vector<char> buffer(4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // ERANGE means the entry did not fit. The buffer doubles from 4096 bytes up to 1 MiB; if that
    // is still too small, `found` stays null and the result is empty. The strings of `entry` lie
    // inside `buffer`, so the result has to be copied out before it goes.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

std::string PosixFileServices::currentDrive() {
    return "";
}

std::string PosixFileServices::currentDirectory(std::string_view) {
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    // getcwd leaves its text and a NUL in a larger buffer, so the rest is cut off. The result ends
    // in exactly one slash: "/home/a" becomes "/home/a/", while the root "/" stays as it is.
    buffer.resize(buffer.find('\0'));
    if (!buffer.ends_with('/')) buffer += '/';
    return buffer;
}

bool PosixFileServices::fileExists(const std::string& path) {
    struct stat st {};
    // Only a regular file that may also be read counts; access asks for the real user, not the
    // effective one.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

bool PosixFileServices::directoryExists(const std::string& path) {
    struct stat st {};
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileServices::entryExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a dangling link still counts as a taken name.
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

// Unlike readDirectory this filters nothing: hidden names, "." and ".." are included, in the order
// the system gives them.
std::vector<std::string> PosixFileServices::entryNames(const std::string& directory) {
    std::vector<std::string> names;
    const DirHandle dir = openDirectory(directory);
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get())) names.emplace_back(entry->d_name);
    return names;
}

void PosixFileServices::readDirectory(const std::string& directory, const EntryVisitor& take) {
    const DirHandle dir = openDirectory(directory);
    if (!dir) return;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.') && name != "." && name != "..") continue;  // hidden
        const Kind kind = kindOf(dir.get(), *entry);
        if (kind == Kind::other) continue;
        // `name` points into the entry that the next readdir may overwrite, so a visitor that
        // keeps it must copy it. Returning false ends the listing.
        if (!take(name, kind == Kind::directory ? EntryKind::directory : EntryKind::file)) break;
    }
}

std::optional<FileInfo> PosixFileServices::findFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    FileInfo info;
    info.size = static_cast<std::uint64_t>(st.st_size);
    static const bool zoneKnown = (tzset(), true);  // localtime_r need not read TZ itself
    (void)zoneKnown;
    struct tm local {};
    const time_t modified = st.st_mtime;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024. If the
    // conversion fails, the date fields keep their defaults and the rest is still filled in.
    if (localtime_r(&modified, &local) != nullptr) {
        info.year = local.tm_year + 1900;
        info.month = local.tm_mon + 1;
        info.day = local.tm_mday;
        info.hour = local.tm_hour;
        info.minute = local.tm_min;
    }
    info.hidden = nameOf(style(), path).starts_with('.');
    info.readOnly = access(path.c_str(), W_OK) != 0;
    return info;
}

}  // namespace q4
