#include "savegame/saved_game.h"

#include <algorithm>
#include <memory>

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

bool differsWithin(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                   const ByteRange& range) {
    return !std::equal(a.begin() + static_cast<std::ptrdiff_t>(range.begin),
                       a.begin() + static_cast<std::ptrdiff_t>(range.end),
                       b.begin() + static_cast<std::ptrdiff_t>(range.begin));
}

// The runs of adjacent written fields whose bytes in `intended` differ from
// `current`, or from `settled` when that is given: each field whole, and no
// field that keeps its bytes.
std::vector<ByteRange> changedRuns(const std::vector<std::uint8_t>& intended,
                                   const std::vector<std::uint8_t>& current,
                                   const std::vector<std::uint8_t>* settled) {
    // Only the changed fields are put in file order: a save changes few of
    // the thousands there are.
    std::vector<ByteRange> changed;
    for (const FieldPosition& position : allFieldPositions()) {
        if (!position.field->written) continue;
        const ByteRange field{position.offset, position.offset + position.width};
        if (differsWithin(intended, current, field) ||
            (settled != nullptr && differsWithin(intended, *settled, field))) {
            changed.push_back(field);
        }
    }
    std::sort(changed.begin(), changed.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
    std::vector<ByteRange> runs;
    for (const ByteRange& field : changed) {
        if (!runs.empty() && runs.back().end == field.begin) {
            runs.back().end = field.end;
        } else {
            runs.push_back(field);
        }
    }
    return runs;
}

Status writeRuns(SavedGameFile& file, const std::vector<std::uint8_t>& bytes,
                 const std::vector<ByteRange>& runs) {
    for (const ByteRange& run : runs) {
        std::span<const std::uint8_t> piece(bytes.data() + run.begin, run.end - run.begin);
        if (Status written = file.writeAt(run.begin, piece); !written.ok()) return written;
    }
    return file.flush();
}

}  // namespace

SavedGame::SavedGame(SavedGameFile file, FileSnapshot kept)
    : file_(std::move(file)), kept_(std::move(kept)) {}

PartyModel SavedGame::party() const {
    PartyModel decoded;
    decodeFields(kept_.bytes, decoded);
    return decoded;
}

void SavedGame::readParty(PartyModel& model) const {
    model = emptyPartyModel();
    decodeFields(kept_.bytes, model);
}

RosterNames rosterOf(const PartyModel& model) {
    RosterNames names{};
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        names[static_cast<std::size_t>(slot - 1)] = model.character(slot).name;
    }
    return names;
}

RosterNames SavedGame::roster() const {
    const auto decoded = std::make_unique<PartyModel>();
    readParty(*decoded);
    return rosterOf(*decoded);
}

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

Status saveSavedGame(SavedGame& game, const PartyModel& model, OnChangedFile onChanged) {
    // Reopen, so that the save goes to the file that is at the path now.
    Result<SavedGameFile> reopened = game.file_.reopen();
    if (!reopened.ok()) return reopened.error();
    SavedGameFile& file = reopened.value();
    if (file.readOnly()) {
        return FileError{FileProblem::noWritePermission,
                         "Die Datei ist schreibgeschützt; es wurde nichts gespeichert"};
    }
    // Another q4edit saving the same file waits here, and then sees this
    // save's bytes as a change: reading, comparing and writing are one step.
    if (Status locked = file.lock(saveLockPatience); !locked.ok()) return locked;

    Result<FileSnapshot> now = snapshotOf(file);
    if (!now.ok()) return now.error();
    FileSnapshot& current = now.value();
    // After a failed save its bytes may have reached only the cache, not the
    // disk: the fields it changed are written (and flushed) again.
    std::vector<std::uint8_t> settled;
    if (!game.unsettled_.empty()) settled = game.kept_.bytes;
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

    std::vector<std::uint8_t> intended = current.bytes;
    encodeFields(model, FieldSelection::written, intended, 0);
    const std::vector<ByteRange> runs =
        changedRuns(intended, current.bytes, settled.empty() ? nullptr : &settled);
    if (!runs.empty()) {
        game.unsettled_ = intended;
        if (Status written = writeRuns(file, intended, runs); !written.ok()) return written;
    }

    FileIdentity identity = current.identity;
    if (Result<FileIdentity> after = file.currentIdentity(); after.ok()) identity = after.value();
    file.unlock();
    game.kept_ = FileSnapshot{identity, std::move(intended)};
    game.unsettled_.clear();
    game.file_ = std::move(file);
    return Status::success();
}

}  // namespace q4
