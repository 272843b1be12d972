#pragma once
// The three fixed tables of spell names, by spell place 1..39 (index place - 1),
// each name code page 437, padded with blanks to 19 characters.
#include <array>
#include <string>

#include "savegame/party_model.h"

namespace q4 {

inline constexpr int spellNameWidth = 19;

using SpellNames = std::array<std::string, layout::record::spellCount>;

const SpellNames& spellNames1();
const SpellNames& spellNames2();
const SpellNames& spellNames3();

// The table a character of this class sees; nullptr for a class without spells
// (only 1, 2, 3, 4, 8 and 9 cast spells).
const SpellNames* spellNamesForClass(int classCode);

// True for the classes that have a spell table, the ones the "Sprüche" editor serves.
bool castsSpells(int classCode);

}  // namespace q4
