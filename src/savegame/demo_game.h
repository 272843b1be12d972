#pragma once
// A deterministic demo saved game: a party a player would recognise, with
// every class, each spell list, negative hit points, items of all four
// categories, keys and quest items. Used by `make run` and by tests.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "savegame/party_model.h"

namespace q4 {

inline constexpr std::size_t demoFileSize = 14000;  // a little past the party block

// The pattern of every byte the editor never reads, so that a byte changed by
// mistake stands out.
std::uint8_t demoFillerByte(std::size_t offset);

PartyModel demoParty();

// The whole demo file: the filler pattern with every loaded field of
// demoParty() written over it.
std::vector<std::uint8_t> demoSavedGameBytes();

}  // namespace q4
