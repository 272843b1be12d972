#pragma once
// Reading back what a screen shows, for the tests of everything that draws.
#include <string>

#include "screen/cp437.h"
#include "screen/screen.h"

namespace q4::test {

// The characters of a run of cells as UTF-8.
inline std::string textOf(const Screen& screen, int row, int col, int length) {
    return cp437ToUtf8(screen.text(row, col, length));
}

// True when every cell (character and colour) of the two screens is the same;
// the cursor is not compared.
inline bool sameCells(const Screen& a, const Screen& b) {
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int col = 1; col <= Screen::cols; ++col) {
            if (a.cell(row, col) != b.cell(row, col)) return false;
        }
    }
    return true;
}

}  // namespace q4::test
