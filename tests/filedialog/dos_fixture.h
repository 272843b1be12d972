#pragma once
// A small DOS drive in memory, the same for every file dialog test:
//   C:\AUTOEXEC.BAT  C:\DOS\  C:\SPIELE\ (current directory)
//   C:\SPIELE\SPIEL2.SAV SPIEL1.SAV NOTIZ.TXT GEHEIM.SAV (hidden) SYSTEM.SAV (system)
//   C:\SPIELE\ALT\ALT1.SAV  C:\SPIELE\LEER\  C:\SPIELE\VERSTECK\ (hidden)
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"

namespace q4::testing {

inline FileInfo fileOf(std::uint64_t size, bool hidden = false, bool system = false) {
    FileInfo info;
    info.size = size;
    info.year = 1994;
    info.month = 3;
    info.day = 7;
    info.hour = 9;
    info.minute = 5;
    info.hidden = hidden;
    info.system = system;
    info.archive = true;
    return info;
}

inline std::unique_ptr<MemoryFileSystem> dosDrive() {
    auto fs = std::make_unique<MemoryFileSystem>(PathStyle::dos());
    fs->addFile("C:\\AUTOEXEC.BAT", fileOf(120));
    fs->addDirectory("C:\\DOS");
    fs->addFile("C:\\SPIELE\\SPIEL2.SAV", fileOf(13843));
    fs->addFile("C:\\SPIELE\\SPIEL1.SAV", fileOf(13843));
    fs->addFile("C:\\SPIELE\\NOTIZ.TXT", fileOf(10));
    fs->addFile("C:\\SPIELE\\GEHEIM.SAV", fileOf(13843, true));
    fs->addFile("C:\\SPIELE\\SYSTEM.SAV", fileOf(13843, false, true));
    fs->addFile("C:\\SPIELE\\ALT\\ALT1.SAV", fileOf(13843));
    fs->addDirectory("C:\\SPIELE\\LEER");
    FileInfo hidden;
    hidden.hidden = true;
    fs->addDirectory("C:\\SPIELE\\VERSTECK", hidden);
    fs->setCurrentDirectory("C:\\SPIELE");
    return fs;
}

}  // namespace q4::testing
