#pragma once
// The export document as text, written straight into one buffer: what a
// script asks for most, so it must not cost more than reading the file.
#include <string>

#include "savegame/party_model.h"

namespace q4::cli {

// The bytes of jsonText(exportDocument(model)) followed by a line end,
// without building the document as JSON values first.
std::string exportText(const PartyModel& model);

}  // namespace q4::cli
