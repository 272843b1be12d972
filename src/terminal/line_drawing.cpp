/*
 * Maps a code page 437 byte to a line shape through a constant table with one entry for each code
 * from 0xB0 to 0xDF.
 */
#include "terminal/line_drawing.h"

#include <array>

namespace q4 {
namespace {

using G = LineGlyph;

// 0xB0 .. 0xDF
constexpr std::array<LineGlyph, 48> shapes = {
    G::lightShade, G::mediumShade, G::mediumShade, G::vertical,    // ░ ▒ ▓ │
    G::teeLeft,    G::teeLeft,     G::teeLeft,     G::upperRight,  // ┤ ╡ ╢ ╖
    G::upperRight, G::teeLeft,     G::vertical,    G::upperRight,  // ╕ ╣ ║ ╗
    G::lowerRight, G::lowerRight,  G::lowerRight,  G::upperRight,  // ╝ ╜ ╛ ┐
    G::lowerLeft,  G::teeUp,       G::teeDown,     G::teeRight,    // └ ┴ ┬ ├
    G::horizontal, G::cross,       G::teeRight,    G::teeRight,    // ─ ┼ ╞ ╟
    G::lowerLeft,  G::upperLeft,   G::teeUp,       G::teeDown,     // ╚ ╔ ╩ ╦
    G::teeRight,   G::horizontal,  G::cross,       G::teeUp,       // ╠ ═ ╬ ╧
    G::teeUp,      G::teeDown,     G::teeDown,     G::lowerLeft,   // ╨ ╤ ╥ ╙
    G::lowerLeft,  G::upperLeft,   G::upperLeft,   G::cross,       // ╘ ╒ ╓ ╫
    G::cross,      G::lowerRight,  G::upperLeft,   G::block,       // ╪ ┘ ┌ █
    G::block,      G::block,       G::block,       G::block,       // ▄ ▌ ▐ ▀
};

}  // namespace

LineGlyph lineGlyphOf(std::uint8_t cp437) {
    // The table has 48 entries, so a code outside this range would index beyond it; letters and
    // digits leave here as none.
    if (cp437 < 0xB0 || cp437 > 0xDF) return LineGlyph::none;
    // 0xC4 gives index 20, the entry for horizontal; 0xDF reaches the last one, 47.
    return shapes[cp437 - 0xB0];
}

}  // namespace q4
