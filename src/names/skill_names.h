#pragma once
// The fixed table of the eighteen skill names, skill k at index k - 1, code
// page 437, padded with blanks to 13 characters.
#include <array>
#include <string>

#include "savegame/party_model.h"

namespace q4 {

inline constexpr int skillNameWidth = 13;

using SkillNames = std::array<std::string, layout::record::skillCount>;

const SkillNames& skillNames();

}  // namespace q4
