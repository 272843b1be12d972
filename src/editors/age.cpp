// "Alter": the natural age, kept in the saved game as a birth year relative to
// the party's current year, and the unnatural age.
#include <cstdint>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

// The game computes with 16-bit years; a difference beyond them wraps as there.
std::int16_t difference16(std::int64_t a, std::int64_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b));
}

// The natural age is no field of its own: it is the current year less the
// birth year, and storing it sets the birth year.
NumberFieldSpec naturalAge() {
    NumberFieldSpec spec;
    spec.labelRow = 2;
    spec.labelCol = 4;
    spec.label = toCp437("natürliches Alter");
    spec.fieldRow = 2;
    spec.fieldCol = 23;
    spec.width = 4;
    spec.range = rightAlignedRange(18, 254, spec.width);
    spec.load = [](const EditorContext& context) -> std::int64_t {
        return difference16(context.party.currentYear, context.character().birthYear);
    };
    spec.store = [](const EditorContext& context, std::int64_t age) {
        context.character().birthYear = difference16(context.party.currentYear, age);
    };
    return spec;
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
            naturalAge(),
            catalogueNumber({4, 2, 4, 23}, 4, "unnatuerliches_alter"),
            button(7, 4, " Abbrechen ", ButtonRole::cancel),
            button(7, 20, "  OK  ", ButtonRole::ok),
        };
        return built;
    }();
    return layout;
}

}  // namespace

void editAge(const EditorContext& context) {
    runEditor(context, ageLayout());
}

}  // namespace q4
