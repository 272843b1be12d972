#pragma once
// The 80 x 25 text screen: one code page 437 byte and one PC attribute per cell
// (background in the high four bits, foreground in the low four), plus the cursor.
// Rows and columns count from 1, as on the DOS screen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace q4 {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct Cursor {
    int row = 1;
    int col = 1;
    bool visible = false;
    bool operator==(const Cursor&) const = default;
};

class Screen {
  public:
    static constexpr int rows = 25;
    static constexpr int cols = 80;

    Screen() = default;

    static bool contains(int row, int col) {
        return row >= 1 && row <= rows && col >= 1 && col <= cols;
    }

    // Cells outside the screen are ignored by the writers and read as a blank.
    Cell cell(int row, int col) const;
    void setCell(int row, int col, Cell c);

    // Writes cp437 text from (row, col) on one row, clipped at the right edge.
    void put(int row, int col, std::string_view cp437, std::uint8_t attr);
    // Recolours without changing the characters.
    void paint(int row, int col, int height, int width, std::uint8_t attr);
    void fill(int row, int col, int height, int width, std::uint8_t ch, std::uint8_t attr);
    void clear(std::uint8_t attr) { fill(1, 1, rows, cols, ' ', attr); }

    // The characters of a run of cells (cp437 bytes), for drawing code and tests.
    std::string text(int row, int col, int length) const;
    std::uint8_t attr(int row, int col) const { return cell(row, col).attr; }

    Cursor cursor;

    bool operator==(const Screen&) const = default;

  private:
    std::array<Cell, rows * cols> cells_{};
};

}  // namespace q4
