// Random documents go to "import" against a fixed saved game held in memory:
// nothing may crash, a document with a problem must never lead to a write,
// and an accepted one may change only the bytes of written fields. Half the
// inputs are taken as the text of a document, the other half as changes to
// the demo's own export (a value somewhere replaced by another), so that the
// field rules are reached and not only the JSON reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/document.h"
#include "cli/exit_status.h"
#include "savegame/demo_game.h"
#include "savegame/field_catalogue.h"

namespace {

constexpr const char* gamePath = "/fuzz/SPIEL.SAV";  // gameFolder + "/" + gameName

constexpr const char* gameFolder = "/fuzz";
constexpr const char* gameName = "SPIEL.SAV";

// One regular file in one folder, in memory, behind the system-call seam.
class MemoryFile : public q4::SystemCalls {
  public:
    std::vector<std::uint8_t> bytes;
    int writes = 0;

    int open(const char* path, int, mode_t) override {
        if (std::strcmp(path, gameFolder) != 0) return fail(ENOENT);
        folder_ = realDescriptor();
        return folder_;
    }
    int openat(int directory, const char* path, int, mode_t) override {
        if (directory != folder_ || std::strcmp(path, gameName) != 0) return fail(ENOENT);
        file_ = realDescriptor();
        return file_;
    }
    int fstat(int fd, struct stat* info) override {
        if (fd == folder_) return describe(info, S_IFDIR | 0755, 0);
        if (fd == file_) return describe(info, S_IFREG | 0644, bytes.size());
        return fail(EBADF);
    }
    int fstatat(int directory, const char* path, struct stat* info, int) override {
        if (directory != folder_ || std::strcmp(path, gameName) != 0) return fail(ENOENT);
        return describe(info, S_IFREG | 0644, bytes.size());
    }
    ssize_t readlinkat(int, const char*, char*, std::size_t) override { return fail(EINVAL); }
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        if (fd != file_) return fail(EBADF);
        const auto at = static_cast<std::size_t>(offset);
        if (at >= bytes.size()) return 0;
        const std::size_t n = std::min(count, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        return static_cast<ssize_t>(n);
    }
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        if (fd != file_) return fail(EBADF);
        ++writes;
        const auto at = static_cast<std::size_t>(offset);
        if (at + count > bytes.size()) bytes.resize(at + count);
        std::memcpy(bytes.data() + at, buffer, count);
        return static_cast<ssize_t>(count);
    }
    int fsync(int) override { return 0; }
    int close(int fd) override { return ::close(fd); }
    int fcntlLock(int, int, struct flock*) override { return 0; }
    int nanosleep(const struct timespec*) override { return 0; }

  private:
    static int fail(int errnum) {
        errno = errnum;
        return -1;
    }
    // A real descriptor, since the file and the folder are closed with the system's close.
    static int realDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
    static int describe(struct stat* info, mode_t mode, std::size_t size) {
        *info = {};
        info->st_mode = mode;
        info->st_size = static_cast<off_t>(size);
        info->st_nlink = 1;
        info->st_ino = S_ISDIR(mode) ? 2 : 1;
        info->st_uid = getuid();
        info->st_gid = getgid();
        return 0;
    }
    int folder_ = -1;
    int file_ = -1;
};

const std::vector<std::uint8_t>& fixedGame() {
    static const std::vector<std::uint8_t> bytes = q4::demoSavedGameBytes();
    return bytes;
}

const q4::cli::Json& fixedExport() {
    static const q4::cli::Json document = [] {
        q4::PartyModel model;
        q4::decodeFields(fixedGame(), model);
        return q4::cli::exportDocument(model);
    }();
    return document;
}

// The bytes the fuzzer chooses from, one at a time (0 once they run out).
struct Choices {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() { return size == 0 ? 0 : (--size, *data++); }
};

q4::cli::Json valueFrom(Choices& choices) {
    switch (choices.next() % 8) {
        case 0:
            return nullptr;
        case 1:
            return (choices.next() & 1) != 0;
        case 2:
            return static_cast<std::int64_t>(static_cast<std::int8_t>(choices.next())) * 300;
        case 3:
            return choices.next() / 2.0;
        case 4:
            return static_cast<std::uint64_t>(choices.next()) << (choices.next() % 64);
        case 5: {
            std::string text;
            for (int n = choices.next() % 24; n > 0; --n) text += static_cast<char>(choices.next());
            return text;
        }
        case 6:
            return q4::cli::Json::array({choices.next(), "Licht"});
        default:
            return q4::cli::Json::object({{"aktuell", choices.next()}});
    }
}

// Walks to a value chosen by the input and replaces it (or, in an object,
// adds a key beside it).
void mutate(q4::cli::Json& document, Choices& choices) {
    q4::cli::Json* at = &document;
    while ((at->is_object() || at->is_array()) && !at->empty() && choices.next() % 6 != 0) {
        const std::size_t index = choices.next() % at->size();
        if (at->is_array()) {
            at = &(*at)[index];
        } else {
            auto it = at->begin();
            std::advance(it, static_cast<long>(index));
            at = &it.value();
        }
    }
    if (at->is_object() && choices.next() % 4 == 0) {
        (*at)[std::string(1, static_cast<char>('a' + choices.next() % 26))] = valueFrom(choices);
    } else {
        *at = valueFrom(choices);
    }
}

std::string documentFrom(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || data[0] % 2 == 0)
        return std::string(reinterpret_cast<const char*>(data), size);
    Choices choices{data + 1, size - 1};
    // The party and one person of the export: small enough to be quick, and
    // every kind of field is in it.
    q4::cli::Json document = fixedExport();
    q4::cli::Json person = document["personen"][choices.next() % 20];
    document["personen"] = q4::cli::Json::array({std::move(person)});
    for (int n = 1 + choices.next() % 4; n > 0; --n) mutate(document, choices);
    return document.dump(-1, ' ', false, q4::cli::Json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFile file;
    file.bytes = fixedGame();
    q4::cli::Output output;
    const int status =
        q4::cli::importText(gamePath, "fuzz.json", documentFrom(data, size), {}, output, file);
    if (status != q4::cli::exit_status::done) {
        // Refused: not one write, not one changed byte.
        if (file.writes != 0 || file.bytes != fixedGame() || output.err.empty()) std::abort();
        return 0;
    }
    // Accepted: only bytes of written fields may differ.
    std::vector<bool> written(file.bytes.size(), false);
    for (const q4::FieldPosition& position : q4::allFieldPositions()) {
        if (!position.field->written) continue;
        for (std::size_t b = 0; b < position.width; ++b) written[position.offset + b] = true;
    }
    if (file.bytes.size() != fixedGame().size()) std::abort();
    for (std::size_t i = 0; i < file.bytes.size(); ++i) {
        if (file.bytes[i] != fixedGame()[i] && !written[i]) std::abort();
    }
    return 0;
}
