#pragma once
// An open saved game and the only operations that touch its file: reading the
// roster names, loading the model, asking whether another program changed the
// file, and saving the model back in place. Failures come back as values with
// a German reason; the model is never lost and nothing ends the program.
#include <array>
#include <cstdint>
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

enum class OnChangedFile {
    refuse,     // fail with FileProblem::changedOnDisk and leave the file alone
    overwrite,  // the user agreed: patch the fields into the file as it is now
};

// Files up to this size are kept whole for change detection; of larger ones
// the first bytes (all known fields among them), the size and the time.
inline constexpr std::uint64_t keptBytesLimit = 16u << 20;

// Opens the saved game at path with the checks of the file service (an
// existing regular file of at least 13,843 bytes; a link is followed once).
Result<SavedGame> openSavedGame(const std::string& path, SystemCalls& calls = SystemCalls::real());

// The twenty 16-byte names as stored, 0 bytes included.
Status readRoster(SavedGame& game, RosterNames& names);

// Fills every loaded field of the model (names too) from the file as it is
// now; that state becomes the one later saves compare against. On failure
// the model is left as it was.
Status loadSavedGame(SavedGame& game, PartyModel& model);

// True when the file no longer holds the bytes it held at loading (or the
// last save), even if its size and modification time were put back.
Result<bool> fileChangedSinceLoad(SavedGame& game);

// Writes the written fields of the model into the file in place: the byte
// range they span is read from the file, patched, written back in one
// positioned write and flushed. Bytes outside the fields keep their values.
// Fails without touching the file when it is read-only, was replaced by
// something that is no saved game, or (with OnChangedFile::refuse) was changed
// by another program. A failure during or after the write sets
// FileError::stateUncertain. Success is reported only when every byte was
// written and flushed.
Status saveSavedGame(SavedGame& game, const PartyModel& model,
                     OnChangedFile onChanged = OnChangedFile::refuse);

class SavedGame {
  public:
    const std::string& path() const { return file_.path(); }  // as the user gave it
    const std::string& targetPath() const { return file_.targetPath(); }
    // True when the file could only be opened for reading; a save then fails
    // without touching the file.
    bool readOnly() const { return file_.readOnly(); }

  private:
    SavedGame(SavedGameFile file, FileSnapshot kept);

    friend Result<SavedGame> openSavedGame(const std::string& path, SystemCalls& calls);
    friend Status readRoster(SavedGame& game, RosterNames& names);
    friend Status loadSavedGame(SavedGame& game, PartyModel& model);
    friend Result<bool> fileChangedSinceLoad(SavedGame& game);
    friend Status saveSavedGame(SavedGame& game, const PartyModel& model, OnChangedFile onChanged);

    bool differsFromKept(const FileSnapshot& now) const;

    SavedGameFile file_;
    // The file as it was at loading or at the last save (see keptBytesLimit).
    FileSnapshot kept_;
    // What a failed save meant to write; the file may hold a mix of these and
    // the kept bytes, which is our own doing, not another program's.
    std::vector<std::uint8_t> unsettled_;
};

}  // namespace q4
