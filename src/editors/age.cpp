// "Alter": the natural age, kept in the saved game as a birth year relative to
// the party's current year, and the unnatural age.
#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "names/natural_age.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

NumberFieldSpec naturalAgeField() {
    NumberFieldSpec field;
    field.labelRow = 2;
    field.labelCol = 4;
    field.label = toCp437("natürliches Alter");
    field.fieldRow = 2;
    field.fieldCol = 23;
    field.width = 4;
    field.range = rightAlignedRange(naturalAgeLowest, naturalAgeHighest, field.width);
    field.load = [](const EditorContext& context) -> std::int64_t {
        return naturalAge(context.party.currentYear, context.character().birthYear);
    };
    field.store = [](const EditorContext& context, std::int64_t age) {
        context.character().birthYear = birthYearForAge(context.party.currentYear, age);
    };
    return field;
}

const EditorLayout& ageLayout() {
    // Both labels end in column 20; no label or caption has a hot key.
    static const EditorLayout layout{
        .row = 5,
        .col = 5,
        .height = 10,
        .width = 31,
        .title = "Alter",
        .controls =
            {
                naturalAgeField(),
                catalogueNumber({4, 2, 4, 23}, 4, "unnatuerliches_alter"),
                button(7, 4, " Abbrechen ", ButtonRole::cancel),
                button(7, 20, "  OK  ", ButtonRole::ok),
            },
        .fieldWidthLimit = std::nullopt,
    };
    return layout;
}

}  // namespace

void editAge(const EditorContext& context) {
    runEditor(context, ageLayout());
}

}  // namespace q4
