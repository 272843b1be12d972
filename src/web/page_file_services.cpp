#include "web/page_file_services.h"

#include <emscripten/emscripten.h>

// JavaScript inside: clang-format would take it for C++.
// clang-format off
// Brings the in-memory copy of a directory of the user's folder up to date;
// nothing for other directories (empty: the current one).
EM_ASYNC_JS(void, q4_page_mirror, (const char* directory),
            { await Module.q4page.mirrorDirectory(UTF8ToString(directory)); });
// clang-format on

namespace q4::web {

namespace {

// The directory that holds the entry at `path` (empty: the current one).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void mirror(const std::string& directory) {
    q4_page_mirror(directory.c_str());
}

}  // namespace

bool PageFileServices::fileExists(const std::string& path) {
    mirror(folderOf(path));
    return PosixFileServices::fileExists(path);
}

bool PageFileServices::directoryExists(const std::string& path) {
    std::string directory = path;
    while (directory.size() > 1 && directory.ends_with('/')) directory.pop_back();
    mirror(folderOf(directory));
    return PosixFileServices::directoryExists(path);
}

void PageFileServices::readDirectory(const std::string& directory, const EntryVisitor& take) {
    mirror(directory);
    PosixFileServices::readDirectory(directory, take);
}

std::optional<FileInfo> PageFileServices::findFile(const std::string& path) {
    mirror(folderOf(path));
    return PosixFileServices::findFile(path);
}

bool PageFileServices::entryExists(const std::string& path) {
    mirror(folderOf(path));
    return PosixFileServices::entryExists(path);
}

std::vector<std::string> PageFileServices::entryNames(const std::string& directory) {
    mirror(directory);
    return PosixFileServices::entryNames(directory);
}

}  // namespace q4::web
