// "Elementwiederstände": the six resistance pairs of the selected character.
#include "editors/editors.h"
#include "editors/pair_editor.h"

namespace q4 {

namespace {

constexpr PairRow resistanceRows[] = {
    {"^Feuer", 2}, {"^Kälte", 3},   {"^Elektrizität", 4},
    {"^Gift", 5},  {"^Energie", 6}, {"^Magie", 7},
};

constexpr PairEditor resistancesEditor{" Elementwiederstände ", resistanceRows};

}  // namespace

void editResistances(const EditorContext& context) {
    CharacterModel& character = context.character();
    static const EditorLayout layout = pairEditorLayout(resistancesEditor);
    runPairEditor(context, layout, character.resistFirst, character.resistSecond);
}

}  // namespace q4
