/*
 * Reads a whole text from a file or standard input, writes a text to a descriptor, and tells from
 * the locale settings whether the environment uses UTF-8. The functions share no state, and both
 * loops carry on after partial transfers and interrupts.
 */
#include "platform/script_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace q4 {

bool localeNamesUtf8(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    // "de_DE.UTF-8@euro" is cut to "UTF-8" and folded to "utf8". Without a dot the whole name is
    // taken, so "UTF-8" alone counts and "de_DE" does not.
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
        // The first variable that is set and not empty decides alone: LC_ALL=C gives false even
        // when LANG names UTF-8.
        if (value != nullptr && *value != '\0') return localeNamesUtf8(value);
    }
    return false;
}

Result<std::string> readWholeText(const std::string& path, std::size_t limit) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return systemFileError(errno);
    // Read straight into the text, sized for a file up front (one byte more,
    // to see it end or pass the limit), growing only for a pipe.
    std::size_t room = 65536;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0) {
        room = static_cast<std::size_t>(status.st_size) + 1;
    }
    // The text may come back one byte longer than the limit, which shows that the input was too
    // long: with a limit of 100, a 500-byte file yields 101 bytes.
    std::string text(std::min(room, limit + 1), '\0');
    std::size_t size = 0;
    int failure = 0;
    while (size <= limit) {
        // The buffer is full but the limit not passed, so this always adds room; a read of length
        // 0 would look like the end.
        if (size == text.size()) text.resize(std::min(2 * size, limit + 1));
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failure = errno;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    if (!standardInput) ::close(fd);
    // The errno was saved when the read failed, because close may change it.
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
