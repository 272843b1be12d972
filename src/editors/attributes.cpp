// "Charakter Werte": the eight attribute pairs of the selected character.
#include "editors/editors.h"
#include "editors/pair_editor.h"

namespace q4 {

namespace {

// Row 9 stays empty so that "Stufe" stands apart from the seven attributes.
constexpr PairRow attributeRows[] = {
    {"^Kraft", 2}, {"^Intellekt", 3},   {"^Persönlichkeit", 4}, {"^Ausdauer", 5},
    {"^Tempo", 6}, {"^Genauigkeit", 7}, {"G^lück", 8},          {"^Stufe", 10},
};

constexpr PairEditor attributesEditor{" Charactereigenschaften ", attributeRows};

}  // namespace

void editAttributes(const EditorContext& context) {
    CharacterModel& character = context.character();
    static const EditorLayout layout = pairEditorLayout(attributesEditor);
    runPairEditor(context, layout, character.attrFirst, character.attrSecond);
}

}  // namespace q4
