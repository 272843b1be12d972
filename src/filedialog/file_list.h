#pragma once
// The working state of the file selection dialog and the steps that change it:
// the rules for a typed path and the refresh of the file and directory lists.
// Nothing here needs a Toolkit, so tests and fuzzers drive it directly.
//
// What the dialog shows is code page 437. What it opens is the system's own
// bytes: the directory on show and every listed entry keep their real names
// beside the shown ones, so a name the screen cannot show (shown with "?") is
// still listed, chosen and opened as it is.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "filedialog/entry_list.h"
#include "platform/file_services.h"

namespace q4 {

struct FileDialogState {
    std::string pathText;  // bound to the "Datei^name" field
    std::string defaultExtension;
    // The parts of pathText after the last successful refresh.
    std::string drivePart;
    std::string directoryPart;  // begins and ends with the separator
    std::string namePart;
    // The same directory and name as the system writes them.
    std::string nativeDirectory;
    std::string nativeName;
    // The two lists, each entry with its real name beside the shown one.
    EntryList fileNames;
    EntryList directoryNames;
    int fileCount = 0;
    int directoryCount = 0;
    int selectedFile = 1;  // 1-based, kept current by the list boxes
    int selectedDirectory = 1;
    int shownFile = 0;  // whose information line is on screen; 0 forces a redraw

    // The highlighted file's shown name, or nothing while the list is empty.
    std::optional<std::string_view> highlightedFile() const;
    // The system's full paths of the highlighted file and directory (the directory
    // with its "." and ".." steps resolved); empty while the list is empty.
    std::string highlightedFilePath() const;
    std::string highlightedDirectoryPath(const PathStyle& style) const;
    // drive + directory + name as the system writes them.
    std::string nativePath() const { return drivePart + nativeDirectory + nativeName; }
};

// The system's bytes for a shown text, and how the screen shows a system name:
// what code page 437 lacks and bytes that are not UTF-8 show as "?", as on the
// status line and in message boxes.
std::string nativeText(const PathStyle& style, std::string_view shown);
std::string shownText(const PathStyle& style, std::string_view native);

// What Enter in the path field does to the typed text before the refresh: an empty
// text means every file; a typed name of an existing directory, and a trailing ".."
// or ".", get the separator; a path ending in a separator gets "*" and the default
// extension; otherwise the name either brings its own extension (which becomes
// the default) or gets the default.
void applyEnterRules(FileDialogState& state, FileServices& files);

// Drops "." steps and resolves ".." steps of a directory part, as the system would;
// ".." of the root is the root. A relative part keeps the ".." it cannot resolve.
std::string removeDotSteps(std::string_view directory, const PathStyle& style);

// Normalises pathText to drive + directory + name (a relative path starts at the
// directory on show, at first at the current directory; "~" is the home
// directory), lists the directory into both lists (sorted, ".." first, "."
// dropped, ".." dropped in the root) and selects entry 1 of each. Returns false,
// changing nothing, when pathText cannot be split.
bool refreshLists(FileDialogState& state, FileServices& files);
// The same for a path in the system's own bytes (the caller's start path, a
// directory chosen from the list).
bool refreshListsFor(FileDialogState& state, FileServices& files, const std::string& native);

}  // namespace q4
