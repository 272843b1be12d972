#pragma once
// The dialog colour schemes: which PC attribute each part of a dialog is drawn in.
#include <cstdint>

namespace q4 {

enum class DialogPalette {
    plain,            // the start-up scheme
    shadowedButtons,  // from the first "Öffnen" on: darker frame, buttons with a shadow
};

struct DialogColours {
    std::uint8_t window;  // background and plain text (drawText)
    std::uint8_t frame;
    std::uint8_t title;
    std::uint8_t label;
    std::uint8_t labelFocused;  // the label of the focused control
    std::uint8_t labelHotKey;
    std::uint8_t disabled;  // labels, texts and items of a disabled control
    std::uint8_t field;
    std::uint8_t fieldFocused;
    std::uint8_t fieldSelected;  // focused, whole text selected: typing replaces it
    std::uint8_t fieldDisabled;
    std::uint8_t list;
    std::uint8_t listHighlight;  // the chosen item while the list has the focus
    std::uint8_t listHighlightUnfocused;
    std::uint8_t listDisabled;
    std::uint8_t scrollBar;
    std::uint8_t checkItem;
    std::uint8_t checkCursor;  // the highlighted item while the check list has the focus
    std::uint8_t button;
    std::uint8_t buttonHotKey;
    std::uint8_t buttonFocused;
    std::uint8_t buttonFocusedHotKey;
    std::uint8_t buttonDisabled;
    bool buttonShadow;  // a one-cell shadow right of and below each button
};

const DialogColours& dialogColours(DialogPalette palette);

// The attribute of a cell darkened by a window shadow: its character stays.
inline constexpr std::uint8_t shadowAttr = 0x08;

}  // namespace q4
