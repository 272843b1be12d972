#pragma once
// What differs between two saved games: the known fields by name, and the
// runs of other bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/json_reader.h"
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

// Runs of bytes outside every known field that differ, in file order; bytes
// that only one of the files has count as differing.
std::vector<ByteRun> otherByteRuns(std::span<const std::uint8_t> before,
                                   std::span<const std::uint8_t> after);

// "/personen/2/kraft/aktuell: 15 -> 18", "/partei/gold: 100 -> 250"; "andere Bytes ...".
std::string differencesText(const std::vector<FieldChange>& fields,
                            const std::vector<ByteRun>& bytes);
Json differencesJson(const std::vector<FieldChange>& fields, const std::vector<ByteRun>& bytes);

}  // namespace q4::cli
