// Arbitrary path texts through splitPath, the Enter rules, the list refresh,
// choosing a directory and the information line, in both path styles over an
// in-memory file system: nothing may crash or loop, and a refresh that succeeds
// leaves a directory part that ends with the separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filedialog/file_information_line.h"
#include "filedialog/file_list.h"
#include "platform/memory_file_system.h"

namespace {

using namespace q4;

MemoryFileSystem& dosFiles() {
    static MemoryFileSystem* files = [] {
        auto* fs = new MemoryFileSystem(PathStyle::dos());
        fs->addFile("C:\\SPIELE\\SPIEL1.SAV");
        fs->addFile("C:\\SPIELE\\ALT\\A.SAV");
        fs->addFile("C:\\SPIELE\\..X\\B.SAV");
        fs->addDirectory("C:\\SPIELE\\...");
        fs->addDirectory("D:\\");
        fs->setCurrentDirectory("C:\\SPIELE");
        return fs;
    }();
    return *files;
}

MemoryFileSystem& posixFiles() {
    static MemoryFileSystem* files = [] {
        auto* fs = new MemoryFileSystem(PathStyle::posix());
        fs->addFile("/home/anna/spiel1.sav");
        fs->addFile("/home/anna/Alt/a.SAV");
        fs->addFile("/home/anna/.x/b.sav");
        fs->addFile("/home/anna/a..b/c.sav");
        fs->setCurrentDirectory("/home/anna");
        return fs;
    }();
    return *files;
}

void check(bool condition) {
    if (!condition) std::abort();
}

void checkRefreshed(const FileDialogState& state, const PathStyle& style) {
    check(state.fileCount >= 0 && state.fileCount <= static_cast<int>(maxListedEntries));
    check(state.directoryCount >= 0 && state.directoryCount <= static_cast<int>(maxListedEntries));
    check(state.directoryPart.empty() || state.directoryPart.ends_with(style.separator));
    check(state.pathText == state.drivePart + state.directoryPart + state.namePart);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    MemoryFileSystem& files = (data[0] & 1) ? posixFiles() : dosFiles();
    const PathStyle& style = files.style();
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

    // Up to three texts separated by newlines: typed one after the other.
    FileDialogState state;
    state.pathText = "*.sav";
    state.defaultExtension = ".SAV";
    if (refreshLists(state, files)) checkRefreshed(state, style);
    std::size_t start = 0;
    for (int step = 0; step < 3 && start <= input.size(); ++step) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string typed = input.substr(start, end - start);
        start = end + 1;

        splitPath(style, typed);
        removeDotSteps(typed, style);
        state.pathText = typed;
        applyEnterRules(state, files);
        if (refreshLists(state, files)) checkRefreshed(state, style);
        informationLine(state, files);

        if (state.directoryCount > 0) {  // choose the last directory listed
            const std::string before = state.pathText;
            state.pathText = state.drivePart + state.directoryPart +
                             state.directoryNames[state.directoryCount - 1] + state.namePart;
            if (refreshLists(state, files)) {
                checkRefreshed(state, style);
            } else {
                state.pathText = before;
            }
        }
    }
    return 0;
}
