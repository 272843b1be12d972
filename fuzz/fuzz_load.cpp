// Random file contents (0 .. 20,000 bytes) go through the open checks, the
// roster, the loader, the change check and a save: nothing may crash, and a
// load followed by a save must leave the file as it was. The first two input
// bytes choose the file's length, the rest (repeated) fill it, so that short
// inputs reach saved games of a valid size too.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "savegame/saved_game.h"

namespace {

// One file per process, created for each input and removed after it, so
// that nothing is left behind when the run ends.
const std::string& scratchPath() {
    static const std::string path = "/tmp/q4fuzz-" + std::to_string(getpid()) + ".sav";
    return path;
}

bool writeScratch(const std::uint8_t* data, std::size_t size) {
    int fd = open(scratchPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return done == size;
}

std::vector<std::uint8_t> readScratch() {
    std::vector<std::uint8_t> bytes(20001);
    int fd = open(scratchPath().c_str(), O_RDONLY);
    ssize_t n = fd >= 0 ? pread(fd, bytes.data(), bytes.size(), 0) : -1;
    if (fd >= 0) close(fd);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

std::vector<std::uint8_t> fileFrom(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return std::vector<std::uint8_t>(data, data + size);
    const std::size_t length = ((static_cast<std::size_t>(data[0]) << 8 | data[1]) * 20001) >> 16;
    std::vector<std::uint8_t> file(length);
    for (std::size_t i = 0; i < length; ++i) file[i] = size > 2 ? data[2 + i % (size - 2)] : 0;
    return file;
}

void checkLoadAndSave(const std::vector<std::uint8_t>& file) {
    q4::Result<q4::SavedGame> game = q4::openSavedGame(scratchPath());
    if (!game.ok()) {
        if (file.size() >= 13843) std::abort();  // a regular file of a valid size must open
        return;
    }
    const q4::PartyModel model = game.value().party();
    const q4::RosterNames names = game.value().roster();
    for (int slot = 1; slot <= q4::layout::characterCount; ++slot) {
        if (names[static_cast<std::size_t>(slot - 1)] != model.character(slot).name) std::abort();
    }
    // Unchanged, the file must count as unchanged: a save that asks is a false alarm.
    if (!q4::saveSavedGame(game.value(), model).ok()) std::abort();
    if (readScratch() != file) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file = fileFrom(data, size);
    if (writeScratch(file.data(), file.size())) checkLoadAndSave(file);
    unlink(scratchPath().c_str());
    return 0;
}
