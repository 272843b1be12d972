#pragma once
// The editor cycle every character and party editor runs: open the window, add
// the controls in their binding order, run the dialog until OK or cancel, keep
// the numeric entries within their ranges, close. An editor is a description of
// its dialog (EditorLayout) plus the steps that fill the values from the model
// and store them back on OK.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editors/edit_dialog.h"
#include "toolkit/toolkit.h"

namespace q4 {

// Texts are code page 437; a "^" marks the hot key. Positions are relative to
// the window's top-left corner.
struct NumberFieldSpec {
    int labelRow = 0;
    int labelCol = 0;
    std::string label;
    int fieldRow = 0;
    int fieldCol = 0;
    int width = 0;
    NumberRange range;  // limit texts point at literals
};

struct ButtonSpec {
    int row = 0;
    int col = 0;
    std::string caption;
};

struct CheckListSpec {
    int labelRow = 0;
    int labelCol = 0;
    std::string label;
    int listRow = 0;
    int listCol = 0;
    std::string items;  // item texts separated by ":"
};

using ControlSpec = std::variant<NumberFieldSpec, ButtonSpec, CheckListSpec>;

enum class Normalisation {
    afterEachRun,        // values from the model are shown as they are until the first run
    alsoBeforeFirstRun,  // an out-of-range value is never shown
};

enum class Closing {
    restoreScreen,  // closeDialog: the screen beneath comes back
    clearScreen,    // the whole screen is cleared, then closeDialogKeepScreen
};

struct EditorLayout {
    int row = 0;
    int col = 0;
    int height = 0;
    int width = 0;
    std::string title;
    int framed = 1;
    std::vector<ControlSpec> controls;  // control number n is controls[n - 1]
    int okControl = 0;
    int cancelControl = 0;
    Normalisation normalisation = Normalisation::afterEachRun;
    Closing closing = Closing::restoreScreen;
    std::optional<int> fieldWidthLimit;  // set before building and left so

    int numberFieldCount() const;
    int checkListCount() const;
};

// What an editor's dialog edits: one edit text per number field and one mark
// mask per check list, each in the order of the controls.
struct EditorValues {
    std::vector<std::string> texts;
    std::vector<int> marks;
};

// Runs the cycle on `values` (filled from the model by the caller). Returns true
// when the user accepted with OK; the texts are then normalised and ready to be
// stored. On Esc or the cancel button it returns false and the caller stores nothing.
bool runEditorCycle(Toolkit& toolkit, const EditorLayout& layout, EditorValues& values);

// Normalises every edit text to the range of its field.
void normaliseAll(const EditorLayout& layout, std::vector<std::string>& texts);

}  // namespace q4
