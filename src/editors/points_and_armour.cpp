// "Treffer/Magiepunkte": the additional armour class, hit points and spell points
// of the selected character. The entries are kept within range before every
// run, so a value from the saved game outside its range is never shown.
#include <cstdint>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

constexpr NumberRange armourClassRange{0, 255, "   255", "     0"};
constexpr NumberRange hitPointsRange{-32768, 32767, " 32767", "-32768"};
constexpr NumberRange spellPointsRange{0, 32767, " 32767", "     0"};

const EditorLayout& pointsLayout() {
    static const EditorLayout layout = [] {
        EditorLayout built;
        built.row = 3;
        built.col = 2;
        built.height = 12;
        built.width = 48;
        built.title = toCp437("Rüstungsklasse/Spruch- und Trefferpunkte");
        // The buttons have no hot key, and the cancel button comes first.
        built.controls = {
            NumberFieldSpec{2, 5, toCp437("^zusätzliche Rüstungsklasse"), 2, 35, 6,
                            armourClassRange},
            NumberFieldSpec{4, 5, "^Trefferpunkte", 4, 35, 6, hitPointsRange},
            NumberFieldSpec{6, 5, "^Spruchpunkte", 6, 35, 6, spellPointsRange},
            ButtonSpec{9, 5, "  Abbrechen  "},
            ButtonSpec{9, 27, "  OK  "},
        };
        built.cancelControl = 4;
        built.okControl = 5;
        built.normalisation = Normalisation::alsoBeforeFirstRun;
        return built;
    }();
    return layout;
}

}  // namespace

void editPointsAndArmour(const EditorContext& context) {
    CharacterModel& character = context.character();
    EditorValues values;
    values.texts = {numberText(character.extraArmourClass), numberText(character.hitPoints),
                    numberText(character.spellPoints)};
    if (!runEditorCycle(context.toolkit, pointsLayout(), values)) return;
    // The texts are within range here, so each value fits its field.
    character.extraArmourClass = static_cast<int>(readRounded(values.texts[0]));
    character.hitPoints = static_cast<std::int16_t>(readRounded(values.texts[1]));
    character.spellPoints = static_cast<std::int16_t>(readRounded(values.texts[2]));
}

}  // namespace q4
