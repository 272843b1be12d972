#include "editors/pair_editor.h"

#include "screen/cp437.h"

namespace q4 {

namespace {

constexpr NumberRange byteRange{0, 255, " 255", "   0"};

constexpr int windowRow = 3;
constexpr int windowCol = 3;
constexpr int windowHeight = 15;
constexpr int windowWidth = 50;
constexpr int firstLabelCol = 5;
constexpr int firstFieldCol = 30;
constexpr int slashLabelCol = 35;
constexpr int secondFieldCol = 37;
constexpr int fieldWidth = 4;
constexpr int buttonRow = 12;
constexpr int okCol = 39;
constexpr int cancelCol = 3;

}  // namespace

EditorLayout pairEditorLayout(const PairEditor& editor) {
    EditorLayout layout;
    layout.row = windowRow;
    layout.col = windowCol;
    layout.height = windowHeight;
    layout.width = windowWidth;
    layout.title = toCp437(editor.title);
    layout.closing = Closing::clearScreen;
    for (const PairRow& row : editor.rows) {
        layout.controls.push_back(NumberFieldSpec{row.row, firstLabelCol, toCp437(row.label),
                                                  row.row, firstFieldCol, fieldWidth, byteRange});
    }
    layout.controls.push_back(ButtonSpec{buttonRow, okCol, "  ^Ok  "});
    layout.okControl = static_cast<int>(layout.controls.size());
    layout.controls.push_back(ButtonSpec{buttonRow, cancelCol, " A^bbrechen "});
    layout.cancelControl = static_cast<int>(layout.controls.size());
    for (const PairRow& row : editor.rows) {
        layout.controls.push_back(NumberFieldSpec{row.row, slashLabelCol, "/", row.row,
                                                  secondFieldCol, fieldWidth, byteRange});
    }
    return layout;
}

void runPairEditor(const EditorContext& context, const EditorLayout& layout, std::span<int> first,
                   std::span<int> second) {
    const std::size_t count = first.size();
    EditorValues values;
    for (std::size_t k = 0; k < count; ++k) values.texts.push_back(numberText(first[k]));
    for (std::size_t k = 0; k < count; ++k) values.texts.push_back(numberText(second[k]));

    if (!runEditorCycle(context.toolkit, layout, values)) return;
    for (std::size_t k = 0; k < count; ++k) {
        first[k] = static_cast<int>(readRounded(values.texts[k]));
        second[k] = static_cast<int>(readRounded(values.texts[count + k]));
    }
}

}  // namespace q4
