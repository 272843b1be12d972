#pragma once
// JSON as the commands print it: indented by two, UTF-8 as it is, but DEL
// and the C1 controls, which JSON may carry raw, escaped, so that no
// terminal acts on them.
#include <string>

#include "cli/json_reader.h"
#include "savegame/party_model.h"

namespace q4::cli {

// The value as text starting at `level` levels of indentation (its first
// line not indented), without a final line end.
std::string jsonText(const Json& value, int level = 0);

// The text of exportDocument(model) followed by a line end, written one
// person at a time, so that the whole document never stands in memory as a tree.
std::string exportText(const PartyModel& model);

}  // namespace q4::cli
