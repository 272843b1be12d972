/*
 * Centres the screen in the terminal window, maps terminal positions back to screen cells and
 * wraps text to a width. screenCell subtracts the offsets forWindow computed, so a resized window
 * needs a new layout.
 */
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
    // A window one row short is still accepted; the last screen row is then left out.
    layout.shownRows = rows < Screen::rows ? Screen::rows - 1 : Screen::rows;
    // An odd spare row goes below: 5 spare rows give offset 2.
    layout.rowOffset = (rows - layout.shownRows) / 2;
    layout.colOffset = (cols - Screen::cols) / 2;
    return layout;
}

std::optional<TerminalLayout::Cell> TerminalLayout::screenCell(int terminalRow,
                                                               int terminalCol) const {
    if (tooSmall) return std::nullopt;
    const int row = terminalRow - rowOffset;
    const int col = terminalCol - colOffset;
    // Positions count from 1: with rowOffset 2, terminal row 3 is screen row 1.
    if (row < 1 || row > shownRows || col < 1 || col > Screen::cols) return std::nullopt;
    return Cell{row, col};
}

std::vector<std::string> wrappedLines(std::string_view text, int cols) {
    std::vector<std::string> lines;
    const auto width = static_cast<std::size_t>(std::max(cols, 1));
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view paragraph = text.substr(0, end);
        std::string line;
        while (!paragraph.empty()) {
            const std::size_t blank = paragraph.find(' ');
            const std::string_view word = paragraph.substr(0, blank);
            paragraph = blank == std::string_view::npos ? "" : paragraph.substr(blank + 1);
            // The 1 is the joining blank: at width 10 "window too" just fits and "small" wraps.
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                lines.push_back(std::move(line));
                line.clear();
            }
            if (!line.empty()) line += ' ';
            // A word wider than the line is cut, its rest dropped.
            line += word.substr(0, width - line.size());
        }
        // Empty paragraphs also give a line, so empty text returns one.
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

}  // namespace q4
