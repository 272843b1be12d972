// "Alter": the natural age, kept in the saved game as a birth year relative to
// the party's current year, and the unnatural age.
#include <cstdint>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

constexpr NumberRange naturalAgeRange{18, 254, " 254", "  18"};
constexpr NumberRange unnaturalAgeRange{0, 255, " 255", "   0"};

// The game computes with 16-bit years; a difference beyond them wraps as there.
std::int16_t difference16(std::int64_t a, std::int64_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b));
}

const EditorLayout& ageLayout() {
    static const EditorLayout layout = [] {
        EditorLayout built;
        built.row = 5;
        built.col = 5;
        built.height = 10;
        built.width = 31;
        built.title = "Alter";
        // Both labels end in column 20; no label or caption has a hot key.
        built.controls = {
            NumberFieldSpec{2, 4, toCp437("natürliches Alter"), 2, 23, 4, naturalAgeRange},
            NumberFieldSpec{4, 2, toCp437("unnatürliches Alter"), 4, 23, 4, unnaturalAgeRange},
            ButtonSpec{7, 4, " Abbrechen "},
            ButtonSpec{7, 20, "  OK  "},
        };
        built.cancelControl = 3;
        built.okControl = 4;
        return built;
    }();
    return layout;
}

}  // namespace

void editAge(const EditorContext& context) {
    CharacterModel& character = context.character();
    const std::int16_t currentYear = context.party.currentYear;
    EditorValues values;
    values.texts = {numberText(difference16(currentYear, character.birthYear)),
                    numberText(character.unnaturalAge)};
    if (!runEditorCycle(context.toolkit, ageLayout(), values)) return;
    character.birthYear = difference16(currentYear, readRounded(values.texts[0]));
    character.unnaturalAge = static_cast<int>(readRounded(values.texts[1]));
}

}  // namespace q4
