#include "filedialog/file_list.h"

#include <algorithm>

#include "screen/cp437.h"

namespace q4 {

namespace {

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::string_view> stepsOf(std::string_view directory, char separator) {
    std::vector<std::string_view> steps;
    std::size_t pos = 0;
    while (pos < directory.size()) {
        const std::size_t end = std::min(directory.find(separator, pos), directory.size());
        if (end > pos) steps.push_back(directory.substr(pos, end - pos));
        pos = end + 1;
    }
    return steps;
}

// "*" and the default extension, as the system writes them.
std::string everyFile(const FileDialogState& state, const PathStyle& style) {
    std::string pattern(1, '*');
    pattern += nativeText(style, state.defaultExtension);
    return pattern;
}

// The system's text of a typed path: a leading "~" is the home directory, and the
// directory on show stands for its real name (its shown text may hold a "?" for
// what the screen cannot show).
std::string typedNative(const FileDialogState& state, FileServices& files, std::string_view typed) {
    const PathStyle& style = files.style();
    const bool home = style.homeFolder && typed.starts_with('~') &&
                      (typed.size() == 1 || typed[1] == style.separator);
    if (home) {
        std::string folder = files.homeDirectory();
        if (!folder.empty()) {
            while (folder.ends_with(style.separator)) folder.pop_back();
            const std::string path = folder + nativeText(style, typed.substr(1));
            return path.empty() ? style.sep() : path;
        }
    }
    const std::string shownFolder = state.drivePart + state.directoryPart;
    if (!state.nativeDirectory.empty() && typed.starts_with(shownFolder)) {
        return state.drivePart + state.nativeDirectory +
               nativeText(style, typed.substr(shownFolder.size()));
    }
    return nativeText(style, typed);
}

// Where a relative path starts: the directory on show, so that a name typed while
// browsing means a file in that directory; at first, and for another drive, the
// current directory of the drive.
std::string baseDirectory(const FileDialogState& state, FileServices& files,
                          const std::string& drive) {
    if (!state.nativeDirectory.empty() && drive == state.drivePart) return state.nativeDirectory;
    return files.currentDirectory(drive);
}

// Drive, absolute directory (its "." and ".." steps resolved) and name of a path
// in the system's bytes: upper-cased where the style wants it, with the drive
// and directory filled in. Nothing when the path cannot be split.
std::optional<PathParts> absoluteParts(const FileDialogState& state, FileServices& files,
                                       std::string path) {
    const PathStyle& style = files.style();
    if (style.upperCase) {
        for (char& c : path) c = static_cast<char>(cp437ToUpper(static_cast<std::uint8_t>(c)));
    }
    if (path.empty() || path == ".") path = everyFile(state, style);
    const SplitResult split = files.splitPath(path);
    if (!split.ok()) return std::nullopt;
    PathParts parts = split.parts;
    if (parts.drive.empty()) parts.drive = files.currentDrive();
    if (!parts.directory.starts_with(style.separator)) {
        parts.directory = baseDirectory(state, files, parts.drive) + parts.directory;
    }
    parts.directory = removeDotSteps(parts.directory, style);
    return parts;
}

bool entryExists(FileServices& files, const std::string& path) {
    const std::string matched = files.matchCase(path);
    return files.fileExists(matched) || files.directoryExists(matched);
}

// Hidden entries are not listed, but a typed name of one reaches it instead of
// becoming a pattern.
bool namesHiddenEntry(FileServices& files, const PathParts& parts) {
    return files.style().dotNamesHidden && parts.name != "." && parts.name != ".." &&
           !hasWildcard(parts.name) &&
           entryExists(files, parts.drive + parts.directory + parts.name);
}

// The drive, directory and name a path stands for, with the defaults filled in and
// each name that differs from an existing one only in case replaced by that one.
std::optional<PathParts> normalisedParts(const FileDialogState& state, FileServices& files,
                                         const std::string& native) {
    std::optional<PathParts> parts = absoluteParts(state, files, native);
    if (!parts) return std::nullopt;
    if (parts->name.empty()) {
        parts->name = everyFile(state, files.style());
    } else if (parts->name.starts_with('.') && !namesHiddenEntry(files, *parts)) {
        parts->name = "*" + parts->name;
    }
    const std::string written = parts->drive + parts->directory + parts->name;
    const std::string matched = files.matchCase(written);
    if (matched != written) {
        const SplitResult resolved = files.splitPath(matched);
        if (resolved.ok() && resolved.parts.drive == parts->drive) *parts = resolved.parts;
    }
    return parts;
}

// Whether the typed text names an existing directory (not a pattern).
bool namesDirectory(const FileDialogState& state, FileServices& files, const std::string& typed) {
    if (!files.style().typedFoldersBrowse || hasWildcard(typed)) return false;
    const std::optional<PathParts> parts =
        absoluteParts(state, files, typedNative(state, files, typed));
    return parts && !parts->name.empty() &&
           files.directoryExists(files.matchCase(parts->drive + parts->directory + parts->name));
}

// Where the extension of a typed name begins: at its first "."; a hidden name's
// own leading "." does not count when another follows (".alt.sav" brings ".sav").
std::size_t extensionStart(const PathStyle& style, std::string_view name) {
    if (style.dotNamesHidden && name.starts_with('.')) {
        const std::size_t next = name.find('.', 1);
        if (next != std::string_view::npos) return next;
    }
    return name.find('.');
}

// Whether a system name shows as the same bytes (any name in the DOS style, an
// ASCII one in UTF-8), which spares the conversion for nearly every entry.
bool showsAsIs(const PathStyle& style, std::string_view native) {
    return !style.utf8Names || std::all_of(native.begin(), native.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    });
}

// One entry into its list, the separator appended to a directory's name.
void addEntry(EntryList& list, const PathStyle& style, std::string_view name, bool directory,
              std::string& native, std::string& shown) {
    native.assign(name);
    if (directory) native += style.separator;
    if (showsAsIs(style, native)) {
        list.add(native, native);
    } else {
        shown = toCp437Shown(native);
        list.add(native, shown);
    }
}

// Reads the directory once, each entry into the file or the directory list (the
// file list always takes "*" and the default extension, not the name part), then
// sorts both: ".." first, "." dropped, and ".." dropped in the root.
void fillLists(FileDialogState& state, FileServices& files) {
    const PathStyle& style = files.style();
    const std::string pattern = everyFile(state, style);
    EntryList& fileList = state.fileNames;
    EntryList& directoryList = state.directoryNames;
    fileList.clear();
    directoryList.clear();
    std::size_t directoriesRead = 0;  // "." and ".." count towards the limit as read
    bool parentListed = false;
    std::string native;
    std::string shown;
    files.readDirectory(
        state.drivePart + state.nativeDirectory, [&](std::string_view name, EntryKind kind) {
            if (kind == EntryKind::directory) {
                if (directoriesRead < style.maxListed) {
                    ++directoriesRead;
                    if (name == "..") {
                        parentListed = true;
                    } else if (name != ".") {
                        addEntry(directoryList, style, name, true, native, shown);
                    }
                }
            } else if (fileList.size() < style.maxListed && matchesPattern(style, name, pattern)) {
                addEntry(fileList, style, name, false, native, shown);
            }
            return fileList.size() < style.maxListed || directoriesRead < style.maxListed;
        });
    fileList.sort();
    directoryList.sort();
    if (parentListed && state.nativeDirectory != style.sep()) {
        const std::string parent = style.parentStep();
        directoryList.addFirst(parent, parent);
    }
    state.fileCount = static_cast<int>(fileList.size());
    state.directoryCount = static_cast<int>(directoryList.size());
}

}  // namespace

std::optional<std::string_view> FileDialogState::highlightedFile() const {
    if (fileCount == 0 || selectedFile < 1 || selectedFile > fileCount) return std::nullopt;
    return fileNames.shown(static_cast<std::size_t>(selectedFile - 1));
}

std::string FileDialogState::highlightedFilePath() const {
    if (!highlightedFile()) return "";
    return drivePart + nativeDirectory +
           std::string(fileNames.native(static_cast<std::size_t>(selectedFile - 1)));
}

std::string FileDialogState::highlightedDirectoryPath(const PathStyle& style) const {
    if (directoryCount == 0 || selectedDirectory < 1 || selectedDirectory > directoryCount) {
        return "";
    }
    const std::string_view name =
        directoryNames.native(static_cast<std::size_t>(selectedDirectory - 1));
    return drivePart + removeDotSteps(nativeDirectory + std::string(name), style);
}

std::string nativeText(const PathStyle& style, std::string_view shown) {
    return style.utf8Names ? cp437ToUtf8(shown) : std::string(shown);
}

std::string shownText(const PathStyle& style, std::string_view native) {
    if (showsAsIs(style, native)) return std::string(native);
    return toCp437Shown(native);
}

void applyEnterRules(FileDialogState& state, FileServices& files) {
    const PathStyle& style = files.style();
    std::string& text = state.pathText;
    if (text.empty()) text.assign(1, '*');
    const std::string_view typedName = nameOf(style, text);
    if (typedName == ".." || typedName == "." || namesDirectory(state, files, text)) {
        text += style.separator;
    }
    if (text.ends_with(style.separator)) {
        text += "*" + state.defaultExtension;
        return;
    }
    const std::string_view name = nameOf(style, text);
    const std::size_t dot = extensionStart(style, name);
    if (dot != std::string_view::npos) {
        state.defaultExtension = std::string(name.substr(dot));
    } else {
        text += state.defaultExtension;
    }
}

std::string removeDotSteps(std::string_view directory, const PathStyle& style) {
    const bool absolute = !directory.empty() && directory[0] == style.separator;
    std::vector<std::string_view> kept;
    for (std::string_view step : stepsOf(directory, style.separator)) {
        if (step == ".") continue;
        if (step == "..") {
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!absolute) {
                kept.push_back(step);
            }
            continue;
        }
        kept.push_back(step);
    }
    std::string result = absolute ? style.sep() : std::string();
    for (std::string_view step : kept) {
        result += step;
        result += style.separator;
    }
    return result;
}

bool refreshLists(FileDialogState& state, FileServices& files) {
    return refreshListsFor(state, files, typedNative(state, files, state.pathText));
}

bool refreshListsFor(FileDialogState& state, FileServices& files, const std::string& native) {
    const std::optional<PathParts> parts = normalisedParts(state, files, native);
    if (!parts) return false;
    const PathStyle& style = files.style();
    state.drivePart = parts->drive;
    state.nativeDirectory = parts->directory;
    state.nativeName = parts->name;
    state.directoryPart = shownText(style, parts->directory);
    state.namePart = shownText(style, parts->name);
    state.pathText = state.drivePart + state.directoryPart + state.namePart;
    fillLists(state, files);
    state.selectedFile = 1;
    state.selectedDirectory = 1;
    return true;
}

}  // namespace q4
