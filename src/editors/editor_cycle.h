#pragma once
// The editor cycle every character and party editor runs: open the window, add
// the controls in their order, run the dialog until OK or cancel, keep the
// numeric entries within their ranges, close, and on OK store every control.
//
// An editor is one declaration (EditorLayout): each control says where it is,
// what it shows and where its value comes from and goes (load and store on the
// editor's context), each button its role. Control n is controls[n - 1], so
// the declaration order is the control numbering and the tab order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editors/check_list_marks.h"
#include "editors/editor_context.h"
#include "names/number_text.h"
#include "savegame/field_catalogue.h"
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
    NumberRange range;
    std::function<std::int64_t(const EditorContext&)> load;
    // Called on OK with the rounded value of a text within `range`.
    std::function<void(const EditorContext&, std::int64_t)> store;
};

enum class ButtonRole { ok, cancel };

struct ButtonSpec {
    int row = 0;
    int col = 0;
    std::string caption;
    ButtonRole role = ButtonRole::ok;
};

struct CheckListSpec {
    int labelRow = 0;
    int labelCol = 0;
    std::string label;
    int listRow = 0;
    int listCol = 0;
    std::string items;                              // item texts separated by ":"
    std::function<int(const EditorContext&)> load;  // the marks, bit k-1 for item k
    std::function<void(const EditorContext&, int)> store;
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
    WindowFrame frame = WindowFrame::framed;
    std::vector<ControlSpec> controls;  // control number n is controls[n - 1]
    Normalisation normalisation = Normalisation::afterEachRun;
    Closing closing = Closing::restoreScreen;
    std::optional<int> fieldWidthLimit;  // set before building and left so; nullopt: as it is

    int numberFieldCount() const;
    int checkListCount() const;
    // The number of the button with this role; 0 when there is none.
    int controlWithRole(ButtonRole role) const;
};

// Where a labelled control sits: label row and column, control row and column.
struct ControlPlace {
    int labelRow = 0;
    int labelCol = 0;
    int row = 0;
    int col = 0;
};

// A number field bound to one element of a catalogue field: its label (unless
// one is given) and range come from the catalogue, its value is the element of
// the context's character (record fields) or of the party block.
NumberFieldSpec catalogueNumber(const ControlPlace& place, int width, std::string_view fieldId,
                                int element = 0, std::optional<std::string_view> labelUtf8 = {});

// A check list over elements first .. first + count - 1 of a catalogue field of
// flags: item k is marked when element first + k - 1 is held under the field's
// held rule, and OK stores 1 for a marked item and 0 for the others.
CheckListSpec catalogueFlags(const ControlPlace& place, std::string label, std::string items,
                             std::string_view fieldId, int first, int count);

// The check-list items of those elements from their catalogue labels.
std::string catalogueItems(std::string_view fieldId, int first, int count);

ButtonSpec button(int row, int col, std::string caption, ButtonRole role);

// Runs the editor on `context`: fills every control from its load, runs the
// cycle and, when the user accepts with OK, stores every control. Returns true
// on OK; on Esc or the cancel button nothing is stored.
bool runEditor(const EditorContext& context, const EditorLayout& layout);

// What an editor's dialog edits: one edit text per number field and one mark
// mask per check list, each in the order of the controls.
struct EditorValues {
    std::vector<std::string> texts;
    std::vector<int> marks;
};

// The cycle alone, on values the caller filled. Returns true when the user
// accepted with OK; the texts are then normalised and ready to be stored.
bool runEditorCycle(Toolkit& toolkit, const EditorLayout& layout, EditorValues& values);

// Normalises every edit text to the range of its field.
void normaliseAll(const EditorLayout& layout, std::vector<std::string>& texts);

}  // namespace q4
