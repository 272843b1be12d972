// Arbitrary path texts through splitPath, the Enter rules, the list refresh,
// choosing a directory and the information line, in both path styles over an
// in-memory file system: nothing may crash or loop, and a refresh that succeeds
// leaves a directory part that ends with the separator and lists whose shown and
// real names go together.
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
        fs->addFile("/home/anna/.alt.sav");
        fs->addFile("/home/anna/\xE6\x97\xA5/caf\xE9.sav");  // CJK folder, Latin-1 name
        fs->addFile("/home/anna/Sp\xC3\xA4t.SAV");
        fs->setCurrentDirectory("/home/anna");
        fs->setHomeDirectory("/home/anna/");
        return fs;
    }();
    return *files;
}

void check(bool condition) {
    if (!condition) std::abort();
}

void checkRefreshed(const FileDialogState& state, const PathStyle& style) {
    check(state.fileCount >= 0 &&
          static_cast<std::size_t>(state.fileCount) == state.fileNames.size());
    check(state.directoryCount >= 0 &&
          static_cast<std::size_t>(state.directoryCount) == state.directoryNames.size());
    check(state.fileNames[static_cast<std::size_t>(state.fileCount)].empty() ||
          state.fileCount == 0);
    check(state.directoryPart.empty() || state.directoryPart.ends_with(style.separator));
    check(state.nativeDirectory.empty() || state.nativeDirectory.ends_with(style.separator));
    check(state.directoryPart == shownText(style, state.nativeDirectory));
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
            const std::string chosen =
                state.drivePart + state.nativeDirectory +
                std::string(state.directoryNames.native(state.directoryNames.size() - 1)) +
                state.nativeName;
            if (refreshListsFor(state, files, chosen)) checkRefreshed(state, style);
        }
    }
    return 0;
}
