// "Elementwiederstände": the six resistance pairs of the selected character.
#include "editors/editors.h"
#include "editors/pair_editor.h"

namespace q4 {

namespace {

constexpr PairEditorRow resistanceRows[] = {
    {"feuer", 2}, {"kaelte", 3}, {"elektrizitaet", 4}, {"gift", 5}, {"energie", 6}, {"magie", 7},
};

constexpr PairEditor resistancesEditor{" Elementwiederstände ", resistanceRows};

}  // namespace

void editResistances(const EditorContext& context) {
    static const EditorLayout layout = pairEditorLayout(resistancesEditor);
    runEditor(context, layout);
}

}  // namespace q4
