#pragma once
// What the command line for scripts needs of the system besides the saved
// game: the terminal's character set, reading a document, writing output.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_status.h"

namespace q4 {

// True when the locale of the environment uses UTF-8: the character set named by
// LC_ALL, else LC_CTYPE, else LANG, the order in which setlocale takes them. The
// locale itself is not loaded (nothing else of it is used), so, as in tmux, its
// name decides, installed or not.
bool environmentUsesUtf8();
// Whether a locale name ("de_DE.UTF-8", "C.utf8", "en_US.UTF-8@euro") or a
// character set alone ("UTF-8", as macOS sets LC_CTYPE) names UTF-8.
bool localeNamesUtf8(std::string_view locale);

// The whole of the file at path, or of standard input for "-", but at most
// limit + 1 bytes, so that the caller can tell a text that is too long.
Result<std::string> readWholeText(const std::string& path, std::size_t limit);

// Writes all of text to the descriptor (1 standard output, 2 standard error);
// partial writes are continued, EINTR retried. 0 or the errno of the failure.
int writeAllText(int fd, std::string_view text);

}  // namespace q4
