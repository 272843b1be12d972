/*
 * Converts the skill names to code page 437 once, on the first call, and hands out the same array
 * afterwards.
 */
#include "names/skill_names.h"

#include "screen/cp437.h"

namespace q4 {

const SkillNames& skillNames() {
    static const SkillNames names = [] {
        constexpr std::array<const char*, layout::record::skillCount> utf8 = {
            "Diebstahl    ", "Waffenmeister", "Astrologe    ", "Bodybuilder  ", "Kartograf    ",
            "Kreuzritter  ", "Orient. sinn ", "Linguist     ", "Händler      ", "Bergsteiger  ",
            "Navigator    ", "Pfadfinder   ", "Gebetsmeister", "Taschendieb  ", "Schwimmer    ",
            "Verfolger    ", "Türenfinden  ", "Gefahrensinn ",
        };
        // The blanks are part of the literals and nothing pads or checks them here, so a changed
        // name must again fill 13 characters.
        SkillNames converted;
        for (std::size_t k = 0; k < converted.size(); ++k) converted[k] = toCp437(utf8[k]);
        return converted;
    }();
    return names;
}

}  // namespace q4
