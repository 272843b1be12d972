#pragma once
// One address per field: the JSON pointer of its value in the export
// document ("/personen/1/waffen/0/art" is slot 2's first weapon's kind).
// diff, --dry-run and set name fields by it; docs/saved-game-json.md
// describes the scheme.
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_reader.h"
#include "cli/problems.h"
#include "savegame/field_catalogue.h"

namespace q4::cli {

// The pointer of one element of a field in a slot (0 for the party): the
// weapon special's slayer code under "special"; its two flags have
// weaponFlagPointer.
std::string fieldPointer(const Field& field, int slot, int element);
// "/personen/0/waffen/3/defekt"
std::string weaponFlagPointer(int slot, int item, std::string_view flag);

// One POINTER=VALUE of `set`: VALUE is JSON (a number, true, "text") or,
// when it is none, the text itself (a name: Lang Schwert).
struct Assignment {
    std::string pointer;
    Json value;
};

// "POINTER=VALUE" split and read; a problem (the argument as its place) when
// there is no "=" or the pointer does not start with "/".
std::optional<Assignment> readAssignment(const std::string& argument, Problems& problems);

// The smallest document that sets the assignments' values at their
// pointers, so that import's problems name those same pointers: the persons
// and item slots before an addressed one stand with only their "platz" or
// "nummer", and a flag list's other values are the model's. A pointer that
// leads nowhere in the document (or stands twice) is a problem, and the
// document holds the other assignments, so that import names their problems too.
Json assignmentDocument(const std::vector<Assignment>& assignments, const PartyModel& model,
                        Problems& problems);

}  // namespace q4::cli
