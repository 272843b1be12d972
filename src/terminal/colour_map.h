#pragma once
// How the 16 PC text colours are shown on a terminal, whatever its theme: with
// 256 colours by the fixed colours nearest the VGA ones, with 16 by the terminal's
// own (ANSI order), with 8 by those and bold, without colour by reverse video and
// bold. No terminal colour is ever reprogrammed.
#include <cstdint>

namespace q4::colour {

enum class Depth { none, eight, sixteen, many };

// The depth a terminal offers, from the number of colours curses reports.
Depth depthFor(int terminalColours);

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// The VGA colour of PC colour 0..15; with the grey palette, colours 6, 7, 8 and
// 15 are the greys of intensity 36, 45, 29 and 59 of 63.
Rgb pcColour(int pc, bool greyPalette);

// The colour of xterm-256 index 16..255 (the 6 x 6 x 6 cube and the grey ramp).
Rgb xterm256Colour(int index);

// The fixed xterm-256 colour (16..255) nearest a PC colour. Indexes 0..15 are
// left out: terminal themes change them.
int xterm256Index(int pc, bool greyPalette);

// The terminal's own colour 0..15 for a PC colour: red and blue swapped (PC order
// is BGR, ANSI order RGB). Under the grey palette brown is shown light grey, the
// nearest of the sixteen to its grey.
int ansi16Index(int pc, bool greyPalette);

// What one cell attribute becomes on the terminal: colours -1 mean "no colour".
struct Style {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
    bool operator==(const Style&) const = default;
};

Style styleFor(std::uint8_t attr, Depth depth, bool greyPalette);

}  // namespace q4::colour
