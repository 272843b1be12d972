#pragma once
// The German names of a field's codes and flags, as the screens show them,
// for reading (UTF-8, without the padding of the tables) and for looking a
// name up again (without regard to case).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/field_catalogue.h"

namespace q4::cli {

// Item codes -------------------------------------------------------------

// The name of a code of an item field ("" for 0 and for codes the table has
// no name for). For weapon specials, the slayer code (slayerCodeMask) counts.
const std::string& codeName(NameTableId table, std::int64_t code);
// The highest code with a name: the lists of the dialogs offer 0..this.
int lastNamedCode(NameTableId table);
// The codes named `text`: the exact spelling first, else without regard to
// case (several codes share a name: "Kraft" is 30 and 59).
std::vector<int> codesNamed(NameTableId table, std::string_view text);

// Flags ------------------------------------------------------------------

// The names of a flags field's elements for this slot: skills, the spells of
// the character's class, keys, quest items; empty for a class without spells.
const std::vector<std::string>& flagNames(const Field& field, const PartyModel& model, int slot);
// The elements whose name is `text` (exact spelling first, else without
// regard to case).
std::vector<int> flagsNamed(const std::vector<std::string>& names, std::string_view text);

// A label as the screens show it, without hot-key mark and trailing blanks.
std::string shownLabel(const Field& field);

}  // namespace q4::cli
