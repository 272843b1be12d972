#include "web/page_file_services.h"

#include <emscripten/emscripten.h>

// JavaScript inside: clang-format would take it for C++.
// clang-format off
// Brings the in-memory copy of a directory of the user's folder up to date;
// nothing for other directories (empty: the current one).
EM_ASYNC_JS(void, q4_page_mirror, (const char* directory),
            { await Module.q4page.mirrorDirectory(UTF8ToString(directory)); });
// The same for one entry of such a directory: its kind, size and time.
EM_ASYNC_JS(void, q4_page_mirror_entry, (const char* path),
            { await Module.q4page.mirrorEntry(UTF8ToString(path)); });
// clang-format on

namespace q4::web {

namespace {

void mirror(const std::string& directory) {
    q4_page_mirror(directory.c_str());
}

// A question about one entry (the dialog asks one for every move in its
// list) looks at that entry alone.
void mirrorEntry(const std::string& path) {
    q4_page_mirror_entry(path.c_str());
}

}  // namespace

bool PageFileServices::fileExists(const std::string& path) {
    mirrorEntry(path);
    return PosixFileServices::fileExists(path);
}

bool PageFileServices::directoryExists(const std::string& path) {
    std::string directory = path;
    while (directory.size() > 1 && directory.ends_with('/')) directory.pop_back();
    mirrorEntry(directory);
    return PosixFileServices::directoryExists(path);
}

void PageFileServices::readDirectory(const std::string& directory, const EntryVisitor& take) {
    mirror(directory);
    if (directory != "/") {
        PosixFileServices::readDirectory(directory, take);
        return;
    }
    // The module's own folders at the root are not the player's; the given
    // files and the picked folders are.
    PosixFileServices::readDirectory(directory, [&take](std::string_view name, EntryKind kind) {
        for (std::string_view own : {"dev", "proc", "tmp", "home"}) {
            if (name == own) return true;
        }
        return take(name, kind);
    });
}

std::optional<FileInfo> PageFileServices::findFile(const std::string& path) {
    mirrorEntry(path);
    return PosixFileServices::findFile(path);
}

bool PageFileServices::entryExists(const std::string& path) {
    mirrorEntry(path);
    return PosixFileServices::entryExists(path);
}

std::vector<std::string> PageFileServices::entryNames(const std::string& directory) {
    mirror(directory);
    return PosixFileServices::entryNames(directory);
}

}  // namespace q4::web
