#pragma once
// The dialog shared by the attributes and the resistances editors: one row per
// pair, the first value in a left column of fields, the second after a "/" in a
// right column, every value a byte (0..255). The OK and cancel buttons come after
// the left column, so they are controls count + 1 and count + 2. The dialog
// clears the whole screen when it ends, by OK or by cancel.
#include <span>

#include "editors/editor_context.h"
#include "editors/editor_cycle.h"

namespace q4 {

struct PairRow {
    const char* label;  // UTF-8, "^" before the hot key
    int row;            // window row of the label and both fields
};

struct PairEditor {
    const char* title;  // UTF-8
    std::span<const PairRow> rows;
};

EditorLayout pairEditorLayout(const PairEditor& editor);

// Runs the dialog on first[k] / second[k] for every row k; stores on OK.
void runPairEditor(const EditorContext& context, const EditorLayout& layout, std::span<int> first,
                   std::span<int> second);

}  // namespace q4
