#pragma once
// Helpers shared by the toolkit's dialog tests.
#include <string>
#include <string_view>

#include "screen/cp437.h"
#include "screen/screen.h"

namespace q4::test {

// The characters of a run of cells as UTF-8.
inline std::string textAt(const Screen& s, int row, int col, int length) {
    return cp437ToUtf8(s.text(row, col, length));
}

inline std::string cp(std::string_view utf8) {
    return toCp437(utf8);
}

}  // namespace q4::test

namespace q4::test {

// Every cell equal (the cursor is not compared).
inline bool sameCells(const Screen& a, const Screen& b) {
    for (int r = 1; r <= Screen::rows; ++r)
        for (int c = 1; c <= Screen::cols; ++c)
            if (!(a.cell(r, c) == b.cell(r, c))) return false;
    return true;
}

// A screen full of different characters and colours, so that a wrongly
// restored cell shows.
inline void fillPattern(Screen& s) {
    for (int r = 1; r <= Screen::rows; ++r)
        for (int c = 1; c <= Screen::cols; ++c)
            s.setCell(r, c,
                      Cell{static_cast<std::uint8_t>('A' + (r * 7 + c) % 26),
                           static_cast<std::uint8_t>((r * 16 + c) % 256)});
}

}  // namespace q4::test
