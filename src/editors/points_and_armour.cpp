// "Treffer/Magiepunkte": the additional armour class, hit points and spell points
// of the selected character. The entries are kept within range before every
// run, so a value from the saved game outside its range is never shown.
#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

const EditorLayout& pointsLayout() {
    // The buttons have no hot key, and the cancel button comes first.
    static const EditorLayout layout{
        .row = 3,
        .col = 2,
        .height = 12,
        .width = 48,
        .title = toCp437("Rüstungsklasse/Spruch- und Trefferpunkte"),
        .controls =
            {
                catalogueNumber({2, 5, 2, 35}, 6, "ruestungsklasse"),
                catalogueNumber({4, 5, 4, 35}, 6, "trefferpunkte"),
                catalogueNumber({6, 5, 6, 35}, 6, "spruchpunkte"),
                button(9, 5, "  Abbrechen  ", ButtonRole::cancel),
                button(9, 27, "  OK  ", ButtonRole::ok),
            },
        .normalisation = Normalisation::alsoBeforeFirstRun,
        .fieldWidthLimit = std::nullopt,
    };
    return layout;
}

}  // namespace

void editPointsAndArmour(const EditorContext& context) {
    runEditor(context, pointsLayout());
}

}  // namespace q4
