#pragma once
// The party and its characters as readable German text, one sheet each,
// no line wider than 80 columns.
#include <string>

#include "savegame/party_model.h"

namespace q4::cli {

std::string partySheet(const PartyModel& model);
// An empty slot gives one line that says so.
std::string characterSheet(const PartyModel& model, int slot);

}  // namespace q4::cli
