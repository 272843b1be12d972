#pragma once
// What differs between two saved games: the known fields by name, and the
// runs of other bytes.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cli/json_reader.h"
#include "platform/file_status.h"
#include "savegame/party_model.h"

namespace q4::cli {

struct FieldChange {
    std::string pointer;  // the field's address: "/personen/2/kraft/aktuell", "/partei/gold"
    std::string before;   // the value as text, with its name where the screens have one
    std::string after;
    Json beforeValue;  // the value as the document has it: a number, a flag, a name's text
    Json afterValue;
};

struct ByteRun {
    std::uint64_t offset;
    std::uint64_t length;
};

// The fields whose values differ, in catalogue order, characters first.
std::vector<FieldChange> fieldChanges(const PartyModel& before, const PartyModel& after);

// The next bytes of a file, read from its start to its end: fills the buffer
// as far as it can and returns how many bytes it put there, 0 at the end.
using ByteSource = std::function<Result<std::size_t>(std::span<std::uint8_t>)>;

// What differs outside the known fields, and how long each file is.
struct OtherBytes {
    std::vector<ByteRun> runs;
    std::uint64_t beforeSize = 0;
    std::uint64_t afterSize = 0;

    bool none() const { return runs.empty() && beforeSize == afterSize; }
};

// Runs of bytes outside every known field that differ, in file order; bytes
// that only one of the files has count as differing. Both files are read
// whole, piece by piece, so that files of any size take the same memory.
Result<OtherBytes> compareOtherBytes(const ByteSource& before, const ByteSource& after);
std::vector<ByteRun> otherByteRuns(std::span<const std::uint8_t> before,
                                   std::span<const std::uint8_t> after);

// "/personen/2/kraft/aktuell: 15 -> 18", "/partei/gold: 100 -> 250"; "andere Bytes ...";
// "Dateigröße: ..." when the sizes differ.
std::string differencesText(const std::vector<FieldChange>& fields, const OtherBytes& bytes);
Json differencesJson(const std::vector<FieldChange>& fields, const OtherBytes& bytes);

}  // namespace q4::cli
