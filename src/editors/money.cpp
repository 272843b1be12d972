// "Gold", "Edelsteine", "Essen": the party's stock, one numeric field each, over
// the full unsigned range of its bytes (32 bits for gold and gems, 16 for food).
#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "savegame/field_catalogue.h"

namespace q4 {

namespace {

struct StockEditor {
    const char* title;
    const char* label;
    int fieldCol;
    int fieldWidth;
    NumberRange range;
};

constexpr NumberRange moneyRange{0, 4294967295LL, " 4294967295", "          0"};

constexpr StockEditor goldEditor{" Gold ", "Gold:", 9, 11, moneyRange};
constexpr StockEditor gemsEditor{" Edelsteine ", "Edelsteine:", 15, 11, moneyRange};
constexpr StockEditor foodEditor{" Essen ", "Portionen:", 15, 6,
                                 NumberRange{0, 65535, " 65535", "     0"}};

EditorLayout stockLayout(const StockEditor& editor) {
    EditorLayout layout;
    layout.row = 9;
    layout.col = 19;
    layout.height = 8;
    layout.width = 33;
    layout.title = editor.title;
    layout.framed = -1;
    layout.controls = {
        NumberFieldSpec{2, 2, editor.label, 2, editor.fieldCol, editor.fieldWidth, editor.range},
        ButtonSpec{5, 22, "  ^Ok  "},
        ButtonSpec{5, 3, "  ^Abbrechen  "},
    };
    layout.okControl = 2;
    layout.cancelControl = 3;
    return layout;
}

void editStock(const EditorContext& context, const EditorLayout& layout, const Field& field) {
    EditorValues values;
    values.texts = {numberText(fieldValue(context.party, field, 0))};
    if (!runEditorCycle(context.toolkit, layout, values)) return;
    // Normalised, so the rounded value lies within the field's range.
    setFieldValue(context.party, field, 0, 0, readRounded(values.texts[0]));
}

}  // namespace

void editGold(const EditorContext& context) {
    static const EditorLayout layout = stockLayout(goldEditor);
    editStock(context, layout, catalogueField("gold"));
}

void editGems(const EditorContext& context) {
    static const EditorLayout layout = stockLayout(gemsEditor);
    editStock(context, layout, catalogueField("edelsteine"));
}

void editFood(const EditorContext& context) {
    static const EditorLayout layout = stockLayout(foodEditor);
    editStock(context, layout, catalogueField("essen"));
}

}  // namespace q4
