/*
 * Maps 1-based rows and columns onto one array, row after row. Bounds are checked per cell, so
 * text and rectangles may hang over any edge.
 */
#include "screen/screen.h"

namespace q4 {

Cell Screen::cell(int row, int col) const {
    if (!contains(row, col)) return Cell{};
    // Row 2, column 1 gives (2 - 1) * 80 + 0 = 80, the cell after row 1's last.
    return cells_[(row - 1) * cols + (col - 1)];
}

void Screen::setCell(int row, int col, Cell c) {
    if (contains(row, col)) cells_[(row - 1) * cols + (col - 1)] = c;
}

void Screen::put(int row, int col, std::string_view cp437, std::uint8_t attr) {
    for (char ch : cp437) {
        setCell(row, col++, Cell{static_cast<std::uint8_t>(ch), attr});
    }
}

void Screen::paint(int row, int col, int height, int width, std::uint8_t attr) {
    for (int r = row; r < row + height; ++r)
        for (int c = col; c < col + width; ++c)
            if (contains(r, c)) cells_[(r - 1) * cols + (c - 1)].attr = attr;
}

void Screen::fill(int row, int col, int height, int width, std::uint8_t ch, std::uint8_t attr) {
    for (int r = row; r < row + height; ++r)
        for (int c = col; c < col + width; ++c) setCell(r, c, Cell{ch, attr});
}

std::string Screen::text(int row, int col, int length) const {
    std::string out;
    // A negative length, cast to size_t, would be huge and make reserve throw, so it counts as 0.
    out.reserve(static_cast<std::size_t>(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(cell(row, col + i).ch));
    return out;
}

}  // namespace q4
