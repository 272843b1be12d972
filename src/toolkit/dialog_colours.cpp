#include "toolkit/dialog_colours.h"

namespace q4 {
namespace {

// Classic DOS look: light grey windows with black text, red hot keys, entry
// fields in blue, lists in cyan, buttons in green.
constexpr DialogColours plain{
    .window = 0x70,
    .frame = 0x7F,
    .title = 0x7F,
    .label = 0x70,
    .labelFocused = 0x7F,
    .labelHotKey = 0x74,
    .disabled = 0x78,
    .field = 0x1F,
    .fieldFocused = 0x1E,
    .fieldSelected = 0x2F,
    .fieldDisabled = 0x17,
    .list = 0x30,
    .listHighlight = 0x1F,
    .listHighlightUnfocused = 0x3F,
    .listDisabled = 0x38,
    .scrollBar = 0x31,
    .checkItem = 0x70,
    .checkCursor = 0x1F,
    .button = 0x20,
    .buttonHotKey = 0x2E,
    .buttonFocused = 0x1F,
    .buttonFocusedHotKey = 0x1E,
    .buttonDisabled = 0x78,
    .buttonShadow = false,
};

// The file dialog and the editors after it: darker frame, cyan buttons with
// a shadow (the greys of the grey palette keep it readable); all else as
// the plain scheme.
constexpr DialogColours shadowedButtons = [] {
    DialogColours c = plain;
    c.frame = 0x78;
    c.title = 0x71;
    c.fieldSelected = 0x3F;
    c.fieldDisabled = 0x18;
    c.button = 0x30;
    c.buttonHotKey = 0x34;
    c.buttonDisabled = 0x38;
    c.buttonShadow = true;
    return c;
}();

}  // namespace

const DialogColours& dialogColours(DialogPalette palette) {
    return palette == DialogPalette::shadowedButtons ? shadowedButtons : plain;
}

}  // namespace q4
