/*
 * Frames are built from filled edges plus single corner cells, written straight to the given
 * screen, while shadows only repaint attributes. Positions name the top-left cell and sizes count
 * the border.
 */
#include "toolkit/box.h"

#include "toolkit/dialog_colours.h"

namespace q4 {
namespace {

struct BoxChars {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr BoxChars singleBox{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr BoxChars doubleBox{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

}  // namespace

void drawBox(Screen& screen, int row, int col, int height, int width, BoxStyle style,
             std::uint8_t attr) {
    // Below two cells, opposite edges would fall on the same row or column.
    if (height < 2 || width < 2) return;
    const BoxChars& b = style == BoxStyle::single ? singleBox : doubleBox;
    // Last row inside the box: row 3 with height 5 gives 7.
    const int bottom = row + height - 1;
    const int right = col + width - 1;
    screen.fill(row, col + 1, 1, width - 2, b.horizontal, attr);
    screen.fill(bottom, col + 1, 1, width - 2, b.horizontal, attr);
    screen.fill(row + 1, col, height - 2, 1, b.vertical, attr);
    screen.fill(row + 1, right, height - 2, 1, b.vertical, attr);
    screen.setCell(row, col, Cell{b.topLeft, attr});
    screen.setCell(row, right, Cell{b.topRight, attr});
    screen.setCell(bottom, col, Cell{b.bottomLeft, attr});
    screen.setCell(bottom, right, Cell{b.bottomRight, attr});
}

void drawBoxSeparator(Screen& screen, int row, int col, int width, std::uint8_t attr) {
    if (width < 2) return;
    screen.fill(row, col + 1, 1, width - 2, 0xC4, attr);
    screen.setCell(row, col, Cell{0xC3, attr});
    screen.setCell(row, col + width - 1, Cell{0xB4, attr});
}

// A 4 x 10 window at row 2, column 5 darkens rows 3 to 6 of columns 15 and 16, then row 6 from
// column 7 to 16.
void drawWindowShadow(Screen& screen, int row, int col, int height, int width) {
    screen.paint(row + shadowRows, col + width, height, shadowColumns, shadowAttr);
    screen.paint(row + height, col + shadowColumns, shadowRows, width, shadowAttr);
}

}  // namespace q4
