// "Gold", "Edelsteine", "Essen": the party's stock, one numeric field each, over
// the full unsigned range of its bytes (32 bits for gold and gems, 16 for food).
#include "editors/editor_cycle.h"
#include "editors/editors.h"

namespace q4 {

namespace {

EditorLayout stockLayout(const char* title, const char* fieldId, int fieldCol, int fieldWidth) {
    return {
        .row = 9,
        .col = 19,
        .height = 8,
        .width = 33,
        .title = title,
        .controls =
            {
                catalogueNumber({2, 2, 2, fieldCol}, fieldWidth, fieldId),
                button(5, 22, "  ^Ok  ", ButtonRole::ok),
                button(5, 3, "  ^Abbrechen  ", ButtonRole::cancel),
            },
        .fieldWidthLimit = std::nullopt,
    };
}

}  // namespace

void editGold(const EditorContext& context) {
    static const EditorLayout layout = stockLayout(" Gold ", "gold", 9, 11);
    runEditor(context, layout);
}

void editGems(const EditorContext& context) {
    static const EditorLayout layout = stockLayout(" Edelsteine ", "edelsteine", 15, 11);
    runEditor(context, layout);
}

void editFood(const EditorContext& context) {
    static const EditorLayout layout = stockLayout(" Essen ", "essen", 15, 6);
    runEditor(context, layout);
}

}  // namespace q4
