#pragma once
// An open saved game and the only operations that touch its file: opening it
// (which reads it once, for the roster and the model) and saving the model
// back in place. Failures come back as values with a German reason; the model
// is never lost and nothing ends the program.
//
//     Result<SavedGame> game = openSavedGame(path);        // checks, one read
//     PartyModel model = game.value().party();              // edit this copy
//     Status saved = saveSavedGame(game.value(), model);    // asks nothing
//     if (!saved.ok() && saved.error().problem == FileProblem::changedOnDisk)
//         ... ask the user, then saveSavedGame(game.value(), model, OnChangedFile::overwrite);
#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_status.h"
#include "platform/saved_game_file.h"
#include "platform/system_calls.h"
#include "savegame/party_model.h"

namespace q4 {

using RosterName = std::array<std::uint8_t, layout::record::nameLength>;
using RosterNames = std::array<RosterName, layout::characterCount>;

class SavedGame;

// The twenty 16-byte names of a model, 0 bytes included.
RosterNames rosterOf(const PartyModel& model);

enum class OnChangedFile {
    refuse,     // fail with FileProblem::changedOnDisk and leave the file alone
    overwrite,  // the user agreed: write the model's fields into the file as it is now
};

// Files up to this size are kept whole for change detection; of larger ones
// the first bytes (all known fields among them), the size and the time.
inline constexpr std::uint64_t keptBytesLimit = 16u << 20;

// How long a save waits for another instance's save of the same file.
inline constexpr std::chrono::milliseconds saveLockPatience{2000};

// Opens the saved game at path with the checks of the saved-game file (an
// existing regular file of at least 13,843 bytes; a link is followed once,
// never one planted by another user) and reads it once: that read gives the
// roster, the model and the state later saves compare against.
Result<SavedGame> openSavedGame(const std::string& path, SystemCalls& calls = SystemCalls::real());

// Writes the written fields of the model into the file in place. Under a lock
// that keeps other instances' saves out (waiting at most saveLockPatience,
// then FileProblem::locked), the save reads the file once, compares it with
// the state of the last load or save, and writes only the fields whose bytes
// the model changes against what it just read, each field whole, each run of
// adjacent changed fields in one positioned write; then it flushes. A byte it
// does not change is never written. Fails without touching the file when the
// file is read-only, was replaced by something that is no saved game, or
// (with OnChangedFile::refuse) holds other bytes than at the last load or
// save: FileProblem::changedOnDisk, the cue to ask the user. A failure during
// or after the first write sets FileError::stateUncertain; success is
// reported only when every changed byte was written and flushed.
Status saveSavedGame(SavedGame& game, const PartyModel& model,
                     OnChangedFile onChanged = OnChangedFile::refuse);

class SavedGame {
  public:
    const std::string& path() const { return file_.path(); }  // as the user gave it
    // True when the file could only be opened for reading; a save then fails
    // without touching the file.
    bool readOnly() const { return file_.readOnly(); }

    // The party as the file held it when it was opened or last saved: every
    // loaded field, the names included.
    PartyModel party() const;
    // The same into `model`, which it replaces whole: no 22 KB copy on the stack.
    void readParty(PartyModel& model) const;
    // The twenty 16-byte names as stored, 0 bytes included.
    RosterNames roster() const;
    // The file's size at opening or at the last save, and its bytes as it
    // holds them now, read from the open file.
    std::uint64_t size() const { return kept_.identity.size; }
    Status readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
        return file_.readAt(offset, bytes);
    }

  private:
    SavedGame(SavedGameFile file, FileSnapshot kept);

    friend Result<SavedGame> openSavedGame(const std::string& path, SystemCalls& calls);
    friend Status saveSavedGame(SavedGame& game, const PartyModel& model, OnChangedFile onChanged);

    bool differsFromKept(const FileSnapshot& now) const;

    SavedGameFile file_;
    // The file as it was at opening or at the last save (see keptBytesLimit).
    FileSnapshot kept_;
    // What a failed save meant to write; the file may hold a mix of these and
    // the kept bytes, which is our own doing, not another program's.
    std::vector<std::uint8_t> unsettled_;
};

}  // namespace q4
