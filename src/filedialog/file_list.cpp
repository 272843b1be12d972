#include "filedialog/file_list.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "screen/cp437.h"

namespace q4 {

namespace {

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

// Byte order, except that the parent step comes first and the current step second,
// whatever names sort before "." (such as "(alt)" or "-neu").
void sortDirectoryNames(std::vector<std::string>& names, const PathStyle& style) {
    const std::string parent = style.parentStep();
    const std::string current = style.currentStep();
    const auto rank = [&](const std::string& name) {
        return name == parent ? 0 : name == current ? 1 : 2;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const int ra = rank(a);
        const int rb = rank(b);
        return ra != rb ? ra < rb : a < b;
    });
}

std::vector<std::string> shownNames(const PathStyle& style,
                                    const std::vector<std::string>& natives) {
    std::vector<std::string> names;
    names.reserve(natives.size());
    for (const std::string& native : natives) {
        if (auto shown = shownText(style, native)) names.push_back(std::move(*shown));
    }
    return names;
}

int fill(std::array<std::string, maxListedEntries>& list, const std::vector<std::string>& names) {
    const std::size_t count = std::min(names.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = i < count ? names[i] : std::string();
    if (count == 0) list[0] = noEntriesText;
    return static_cast<int>(count);
}

// Where a relative path starts: the directory on show, so that a name typed while
// browsing means a file in that directory; at first, and for another drive, the
// current directory of the drive.
std::string baseDirectory(const FileDialogState& state, FileServices& files,
                          const std::string& drive) {
    if (!state.directoryPart.empty() && drive == state.drivePart) return state.directoryPart;
    const PathStyle& style = files.style();
    return shownText(style, files.currentDirectory(nativeText(style, drive))).value_or("");
}

// The drive, directory and name a path stands for: upper-cased where the style
// wants it, with the defaults filled in, a relative directory put after its base and
// the "." and ".." steps resolved. Nothing when the path cannot be split.
std::optional<PathParts> normalisedParts(const FileDialogState& state, FileServices& files) {
    const PathStyle& style = files.style();
    std::string path = state.pathText;
    if (style.upperCase) {
        for (char& c : path) c = static_cast<char>(cp437ToUpper(static_cast<std::uint8_t>(c)));
    }
    if (path.empty() || path == ".") path = "*" + state.defaultExtension;
    const SplitResult split = files.splitPath(path);
    if (!split.ok()) return std::nullopt;
    PathParts parts = split.parts;

    if (parts.drive.empty()) parts.drive = shownText(style, files.currentDrive()).value_or("");
    if (!parts.directory.starts_with(style.separator)) {
        parts.directory = baseDirectory(state, files, parts.drive) + parts.directory;
    }
    if (parts.name.empty()) {
        parts.name = "*" + state.defaultExtension;
    } else if (parts.name.starts_with('.')) {
        parts.name = "*" + parts.name;
    }
    parts.directory = removeDotSteps(parts.directory, style);

    // A typed name that differs from an existing one only in case means that one.
    const std::string written = parts.drive + parts.directory + parts.name;
    if (const auto matched = shownText(style, files.matchCase(nativeText(style, written)))) {
        const SplitResult resolved = files.splitPath(*matched);
        if (resolved.ok() && resolved.parts.drive == parts.drive) parts = resolved.parts;
    }
    return parts;
}

// The file list always takes "*" and the default extension, not the name part.
void fillLists(FileDialogState& state, FileServices& files) {
    const PathStyle& style = files.style();
    const std::string where = nativeText(style, state.drivePart + state.directoryPart);
    std::vector<std::string> fileNames = shownNames(
        style, files.listDirectory(where + nativeText(style, "*" + state.defaultExtension),
                                   EntryFilter::normalFiles, maxListedEntries));
    std::vector<std::string> directoryNames = shownNames(
        style, files.listDirectory(where + "*.*", EntryFilter::directories, maxListedEntries));

    std::sort(fileNames.begin(), fileNames.end());
    sortDirectoryNames(directoryNames, style);
    std::erase(directoryNames, style.currentStep());
    if (state.directoryPart == style.sep()) std::erase(directoryNames, style.parentStep());

    state.fileCount = fill(state.fileNames, fileNames);
    state.directoryCount = fill(state.directoryNames, directoryNames);
}

}  // namespace

const std::string* FileDialogState::highlightedFile() const {
    if (fileCount == 0 || selectedFile < 1 || selectedFile > fileCount) return nullptr;
    return &fileNames[static_cast<std::size_t>(selectedFile - 1)];
}

std::string nativeText(const PathStyle& style, std::string_view shown) {
    return style.utf8Names ? cp437ToUtf8(shown) : std::string(shown);
}

std::optional<std::string> shownText(const PathStyle& style, std::string_view native) {
    if (!style.utf8Names) return std::string(native);
    try {
        std::string shown = toCp437(native);
        if (cp437ToUtf8(shown) != native) return std::nullopt;
        return shown;
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // not UTF-8, or a character code page 437 lacks
    }
}

void applyEnterRules(FileDialogState& state, const PathStyle& style) {
    std::string& text = state.pathText;
    if (text.empty()) text.assign(1, '*');
    const std::string_view typedName = nameOf(style, text);
    if (typedName == ".." || typedName == ".") text += style.separator;
    if (text.ends_with(style.separator)) {
        text += "*" + state.defaultExtension;
        return;
    }
    const std::string_view name = nameOf(style, text);
    const std::size_t dot = name.find('.');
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
    const std::optional<PathParts> parts = normalisedParts(state, files);
    if (!parts) return false;
    state.drivePart = parts->drive;
    state.directoryPart = parts->directory;
    state.namePart = parts->name;
    state.pathText = parts->drive + parts->directory + parts->name;
    fillLists(state, files);
    state.selectedFile = 1;
    state.selectedDirectory = 1;
    return true;
}

}  // namespace q4
