/*
 * Builds a two-column layout by walking the rows twice, first for element 0 of each pair, then for
 * element 1, with the buttons between. Tab order follows the list, so it runs down the left
 * column, through OK and cancel, then down the right.
 */
#include "editors/pair_editor.h"

#include "screen/cp437.h"

namespace q4 {

namespace {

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
    for (const PairEditorRow& row : editor.rows) {
        layout.controls.push_back(catalogueNumber({row.row, firstLabelCol, row.row, firstFieldCol},
                                                  fieldWidth, row.fieldId, 0));
    }
    layout.controls.push_back(button(buttonRow, okCol, "  ^Ok  ", ButtonRole::ok));
    layout.controls.push_back(button(buttonRow, cancelCol, " A^bbrechen ", ButtonRole::cancel));
    for (const PairEditorRow& row : editor.rows) {
        // The "/" replaces the catalogue label, so the status line borrows the name of the left
        // field; that works only while both share a label row.
        layout.controls.push_back(catalogueNumber({row.row, slashLabelCol, row.row, secondFieldCol},
                                                  fieldWidth, row.fieldId, 1, "/"));
    }
    return layout;
}

}  // namespace q4
