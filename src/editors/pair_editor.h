#pragma once
// The dialog shared by the attributes and the resistances editors: one row per
// pair field of the catalogue, the first value in a left column of fields, the
// second after a "/" in a right column, every value a byte (0..255). The OK and
// cancel buttons come after the left column, so they are controls count + 1
// and count + 2. The dialog clears the whole screen when it ends, by OK or by
// cancel.
#include <span>
#include <string_view>

#include "editors/editor_cycle.h"

namespace q4 {

struct PairEditorRow {
    std::string_view fieldId;  // a pair field; its label is the row's label
    int row;                   // window row of the label and both fields
};

struct PairEditor {
    const char* title;  // UTF-8
    std::span<const PairEditorRow> rows;
};

EditorLayout pairEditorLayout(const PairEditor& editor);

}  // namespace q4
