// "Charakter Werte": the eight attribute pairs of the selected character.
#include "editors/editors.h"
#include "editors/pair_editor.h"

namespace q4 {

namespace {

// Row 9 stays empty so that "Stufe" stands apart from the seven attributes.
constexpr PairEditorRow attributeRows[] = {
    {"kraft", 2}, {"intellekt", 3},   {"persoenlichkeit", 4}, {"ausdauer", 5},
    {"tempo", 6}, {"genauigkeit", 7}, {"glueck", 8},          {"stufe", 10},
};

constexpr PairEditor attributesEditor{" Charactereigenschaften ", attributeRows};

}  // namespace

void editAttributes(const EditorContext& context) {
    static const EditorLayout layout = pairEditorLayout(attributesEditor);
    runEditor(context, layout);
}

}  // namespace q4
