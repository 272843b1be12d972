#pragma once
// Closing the gaps between filled item slots before they are stored.
#include "savegame/party_model.h"

namespace q4 {

// Moves the filled slots (kind not 0) in front of the empty ones, keeping their
// order: while some empty slot j stands just before a filled slot j + 1, the lowest
// such j takes all values of slot j + 1 and slot j + 1 becomes all zero. Every value
// of a slot moves with it (attribute, kind, special with its flag bits, spell,
// charges); an empty slot that no move overwrote keeps its values.
void compactSlots(ItemSlots& slots);

}  // namespace q4
