#include "platform/script_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace q4 {

bool localeNamesUtf8(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    std::string_view codeset = dot == std::string_view::npos ? locale : locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string folded;  // "UTF-8", "utf8", "Utf-8" alike
    for (const char c : codeset) {
        if (c != '-') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return folded == "utf8";
}

bool environmentUsesUtf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return localeNamesUtf8(value);
    }
    return false;
}

Result<std::string> readWholeText(const std::string& path, std::size_t limit) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return systemFileError(errno);
    std::string text;
    char buffer[65536];
    int failure = 0;
    while (text.size() <= limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failure = errno;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standardInput) ::close(fd);
    if (failure != 0) return systemFileError(failure);
    return text;
}

int writeAllText(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace q4
