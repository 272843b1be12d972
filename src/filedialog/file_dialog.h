#pragma once
// The file selection dialog of "Öffnen": a path field, the matching files and the
// subdirectories of one directory, an information line about the highlighted
// file, "Ok" and "Abbrechen". It returns the chosen path; it neither opens nor
// reads the file.
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "toolkit/toolkit.h"

namespace q4 {

// `title` and `defaultExtension` are code page 437. `path` is the system's own
// text (UTF-8 on POSIX): in, the path or pattern to start from ("*.sav"); out, on
// acceptance only, the chosen full path. `newFileFlag`: in, 0 enables the
// "Datei^name" field and anything else disables it; out, on acceptance only, 0 for
// an existing file and -1 for a typed name of a file that does not exist yet.
// Cancelling (Esc, "Abbrechen") returns false, leaves path and flag as they were
// and sets `openCancelled`.
bool selectFile(Toolkit& toolkit, FileServices& files, std::string_view title, std::string& path,
                std::string_view defaultExtension, int& newFileFlag, bool& openCancelled);

// The path "Öffnen" starts from: `pattern` in the directory of the open saved game,
// or in the current directory while none is open (`openFile` empty). System bytes.
std::string startPath(const PathStyle& style, std::string_view openFile, std::string_view pattern);

}  // namespace q4
