#pragma once
// The working state of the file selection dialog and the steps that change it:
// the rules for a typed path and the refresh of the file and directory lists.
// Nothing here needs a Toolkit, so tests and fuzzers drive it directly.
//
// Texts are code page 437, as the dialog shows them; names are converted to the
// system's own encoding (nativeText) only on the way to the file services.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_services.h"

namespace q4 {

inline constexpr std::size_t maxListedEntries = 200;
inline constexpr std::string_view noEntriesText = "(keine)";  // what an empty list shows

struct FileDialogState {
    std::string pathText;  // bound to the "Datei^name" field
    std::string defaultExtension;
    // The parts of pathText after the last successful refresh.
    std::string drivePart;
    std::string directoryPart;  // begins and ends with the separator
    std::string namePart;
    // Entry k of a list is element k - 1; entries after the last are empty, which
    // ends the list for the toolkit. An empty list shows "(keine)" with count 0.
    std::array<std::string, maxListedEntries> fileNames;
    std::array<std::string, maxListedEntries> directoryNames;
    int fileCount = 0;
    int directoryCount = 0;
    int selectedFile = 1;  // 1-based, kept current by the list boxes
    int selectedDirectory = 1;
    int shownFile = 0;  // whose information line is on screen; 0 forces a redraw

    // The highlighted file's name, or nothing while the list is empty.
    const std::string* highlightedFile() const;
};

// The system's bytes for a shown text, and the shown text of a system name
// (nothing when code page 437 cannot show it exactly, so it could not be typed or
// chosen back).
std::string nativeText(const PathStyle& style, std::string_view shown);
std::optional<std::string> shownText(const PathStyle& style, std::string_view native);

// What Enter in the path field does to the typed text before the refresh: an empty
// text means every file, a trailing ".." or "." step gets its separator, a path
// ending in a separator gets "*" and the default extension, and otherwise the name
// either brings its own extension (which becomes the default) or gets the default.
void applyEnterRules(FileDialogState& state, const PathStyle& style);

// Drops "." steps and resolves ".." steps of a directory part, as the system would;
// ".." of the root is the root. A relative part keeps the ".." it cannot resolve.
std::string removeDotSteps(std::string_view directory, const PathStyle& style);

// Normalises pathText to drive + directory + name (a relative path starts at the
// directory on show, at first at the current directory), lists the directory into both
// lists (sorted, ".." first, "." dropped, ".." dropped in the root) and selects
// entry 1 of each. Returns false, changing nothing, when pathText cannot be split.
bool refreshLists(FileDialogState& state, FileServices& files);

}  // namespace q4
