#include "terminal/terminal_layout.h"

#include <algorithm>

#include "screen/screen.h"

namespace q4 {

TerminalLayout TerminalLayout::forWindow(int rows, int cols) {
    rows = std::min(rows, largestWindow);
    cols = std::min(cols, largestWindow);
    TerminalLayout layout;
    if (rows < Screen::rows - 1 || cols < Screen::cols) {
        layout.tooSmall = true;
        layout.shownRows = 0;
        return layout;
    }
    layout.shownRows = rows < Screen::rows ? Screen::rows - 1 : Screen::rows;
    layout.rowOffset = (rows - layout.shownRows) / 2;
    layout.colOffset = (cols - Screen::cols) / 2;
    return layout;
}

std::optional<TerminalLayout::Cell> TerminalLayout::screenCell(int terminalRow,
                                                               int terminalCol) const {
    if (tooSmall) return std::nullopt;
    const int row = terminalRow - rowOffset;
    const int col = terminalCol - colOffset;
    if (row < 1 || row > shownRows || col < 1 || col > Screen::cols) return std::nullopt;
    return Cell{row, col};
}

}  // namespace q4
