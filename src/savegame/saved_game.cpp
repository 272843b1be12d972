#include "savegame/saved_game.h"

#include <algorithm>

#include "savegame/field_catalogue.h"

namespace q4 {

namespace {

// A snapshot too short for the known fields: the file shrank after opening.
bool holdsEveryField(const FileSnapshot& snapshot) {
    return snapshot.bytes.size() >= layout::minimumFileSize;
}

FileError shrunk() {
    return FileError{FileProblem::tooShort,
                     "Die Datei ist inzwischen zu kurz für einen Spielstand; "
                     "ein anderes Programm hat sie wohl verändert"};
}

Result<FileSnapshot> snapshotOf(SavedGameFile& file) {
    Result<FileSnapshot> snapshot = file.readSnapshot(keptBytesLimit);
    if (snapshot.ok() && !holdsEveryField(snapshot.value())) return shrunk();
    return snapshot;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

SavedGame::SavedGame(SavedGameFile file, FileSnapshot kept)
    : file_(std::move(file)), kept_(std::move(kept)) {}

bool SavedGame::differsFromKept(const FileSnapshot& now) const {
    if (now.identity.size != kept_.identity.size || now.bytes.size() != kept_.bytes.size()) {
        return true;
    }
    // Beyond keptBytesLimit only the time can tell.
    if (now.identity.size > now.bytes.size() &&
        !sameTime(now.identity.modified, kept_.identity.modified)) {
        return true;
    }
    for (std::size_t i = 0; i < now.bytes.size(); ++i) {
        if (now.bytes[i] == kept_.bytes[i]) continue;
        if (!unsettled_.empty() && now.bytes[i] == unsettled_[i]) continue;
        return true;
    }
    return false;
}

Result<SavedGame> openSavedGame(const std::string& path, SystemCalls& calls) {
    Result<SavedGameFile> file = SavedGameFile::open(path, layout::minimumFileSize, calls);
    if (!file.ok()) return file.error();
    Result<FileSnapshot> snapshot = snapshotOf(file.value());
    if (!snapshot.ok()) return snapshot.error();
    return SavedGame(std::move(file.value()), std::move(snapshot.value()));
}

Status readRoster(SavedGame& game, RosterNames& names) {
    Result<FileSnapshot> snapshot = snapshotOf(game.file_);
    if (!snapshot.ok()) return snapshot.error();
    PartyModel decoded;
    decodeFields(snapshot.value().bytes, decoded);
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        names[static_cast<std::size_t>(slot - 1)] = decoded.character(slot).name;
    }
    return Status::success();
}

Status loadSavedGame(SavedGame& game, PartyModel& model) {
    Result<FileSnapshot> snapshot = snapshotOf(game.file_);
    if (!snapshot.ok()) return snapshot.error();
    PartyModel decoded;
    decodeFields(snapshot.value().bytes, decoded);
    model = decoded;
    game.kept_ = std::move(snapshot.value());
    game.unsettled_.clear();
    return Status::success();
}

Result<bool> fileChangedSinceLoad(SavedGame& game) {
    // A fresh look at the path: a file that was replaced counts as changed.
    Result<SavedGameFile> file = game.file_.reopen();
    if (!file.ok()) return file.error();
    Result<FileSnapshot> now = snapshotOf(file.value());
    if (!now.ok()) return now.error();
    return game.differsFromKept(now.value());
}

Status saveSavedGame(SavedGame& game, const PartyModel& model, OnChangedFile onChanged) {
    // Reopen, so that the save goes to the file that is at the path now.
    Result<SavedGameFile> reopened = game.file_.reopen();
    if (!reopened.ok()) return reopened.error();
    SavedGameFile& file = reopened.value();
    if (file.readOnly()) {
        return FileError{FileProblem::noWritePermission,
                         "Die Datei ist schreibgeschützt; es wurde nichts gespeichert"};
    }

    Result<FileSnapshot> now = snapshotOf(file);
    if (!now.ok()) return now.error();
    FileSnapshot& current = now.value();
    if (game.differsFromKept(current)) {
        if (onChanged == OnChangedFile::refuse) {
            return FileError{FileProblem::changedOnDisk,
                             "Die Datei wurde seit dem Laden von einem anderen Programm "
                             "geändert; es wurde nichts gespeichert"};
        }
        // The user chose to keep the other program's bytes outside the fields.
        game.kept_ = current;
        game.unsettled_.clear();
    }

    // Patch the fields into the range they span, as the file holds it now.
    const ByteRange range = writtenRange();
    std::vector<std::uint8_t> intended = current.bytes;
    std::span<std::uint8_t> block(intended.data() + range.begin, range.end - range.begin);
    encodeFields(model, FieldSelection::written, block, range.begin);

    game.unsettled_ = intended;
    if (Status written = file.writeAt(range.begin, block); !written.ok()) return written;
    if (Status flushed = file.flush(); !flushed.ok()) return flushed;

    FileIdentity identity = current.identity;
    if (Result<FileIdentity> after = file.currentIdentity(); after.ok()) identity = after.value();
    game.kept_ = FileSnapshot{identity, std::move(intended)};
    game.unsettled_.clear();
    game.file_ = std::move(file);
    return Status::success();
}

}  // namespace q4
