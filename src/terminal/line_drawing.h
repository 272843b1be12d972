#pragma once
// The shape of the code page 437 box-drawing and block characters, for terminals
// that cannot show them as Unicode and draw them with their line-drawing set
// (single lines stand in for double ones).
#include <cstdint>

namespace q4 {

enum class LineGlyph {
    none,  // not a line-drawing character
    vertical,
    horizontal,
    upperLeft,
    upperRight,
    lowerLeft,
    lowerRight,
    teeRight,  // ├: a line leaves to the right
    teeLeft,   // ┤
    teeDown,   // ┬
    teeUp,     // ┴
    cross,
    lightShade,
    mediumShade,
    block,
};

LineGlyph lineGlyphOf(std::uint8_t cp437);

}  // namespace q4
