#pragma once
// Frames and shadows drawn with the box characters of code page 437.
#include <cstdint>

#include "screen/screen.h"

namespace q4 {

enum class BoxStyle { single, double_ };

// Draws the outline of a box (the inside is left as it is).
void drawBox(Screen& screen, int row, int col, int height, int width, BoxStyle style,
             std::uint8_t attr);

// A horizontal line across a single-line box at `row`, joined to its sides.
void drawBoxSeparator(Screen& screen, int row, int col, int width, std::uint8_t attr);

// Darkens the cells right of (two columns) and below (one row) a window,
// keeping their characters.
void drawWindowShadow(Screen& screen, int row, int col, int height, int width);

// The cells a window with shadow covers: its own box plus the shadow.
inline constexpr int shadowColumns = 2;
inline constexpr int shadowRows = 1;

}  // namespace q4
