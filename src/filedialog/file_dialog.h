#pragma once
// The file selection dialog of "Öffnen": a path field, the matching files and the
// subdirectories of one directory, an information line about the highlighted
// file, "Ok" and "Abbrechen". It returns the chosen path; it neither opens nor
// reads the file.
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "toolkit/toolkit.h"

namespace q4 {

// Whether the "Datei^name" field takes typing; when disabled, only the lists choose.
enum class NameField { enabled, disabled };

// `title` and `defaultExtension` are code page 437. `startPath` is the system's own
// text (UTF-8 on POSIX), the path or pattern to start from ("*.sav"). Returns the
// chosen full path in the same form (a typed name of a file that does not exist
// yet is accepted too, in an existing directory), or nothing when the user
// cancelled (Esc, "Abbrechen").
std::optional<std::string> selectFile(Toolkit& toolkit, FileServices& files, std::string_view title,
                                      std::string_view startPath, std::string_view defaultExtension,
                                      NameField nameField = NameField::enabled);

// The path "Öffnen" starts from: `pattern` in the directory of the open saved game,
// or in the current directory while none is open (`openFile` empty). System bytes.
std::string startPath(const PathStyle& style, std::string_view openFile, std::string_view pattern);

// The path "Öffnen" starts from: `pattern` in the directory of the open saved game,
// or in the current directory while none is open (`openFile` empty). System bytes.
std::string startPath(const PathStyle& style, std::string_view openFile, std::string_view pattern);

}  // namespace q4
