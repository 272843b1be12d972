#pragma once
// Where the 80 x 25 screen sits in a terminal window of any size: centred in a
// larger one; in one of 24 rows without row 25 (it holds only the status line);
// in a smaller one not at all (a one-line notice asks for a larger window).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q4 {

struct TerminalLayout {
    // Rows or columns beyond this count as this many: centring needs no more, and
    // a terminal may report anything up to 65,535.
    static constexpr int largestWindow = 500;

    bool tooSmall = false;
    int rowOffset = 0;  // terminal row of screen row r is r + rowOffset (both from 1)
    int colOffset = 0;
    int shownRows = 25;

    static TerminalLayout forWindow(int rows, int cols);

    struct Cell {
        int row;
        int col;
    };
    // The screen cell under a terminal cell, none outside the shown screen.
    std::optional<Cell> screenCell(int terminalRow, int terminalCol) const;
};

// The notice shown while the window is too small: the size needed and the way
// out, since keys typed blind are dropped. ASCII, so that any locale shows it.
inline constexpr const char* windowTooSmallNotice =
    "Das Fenster ist zu klein: q4edit braucht mindestens 80 x 24 Zeichen.\n"
    "Strg+C beendet q4edit, ohne zu speichern.";

// The lines of a text for a window `cols` wide: each "\n" starts a line, words
// that do not fit go to the next one, a word wider than the window is cut.
std::vector<std::string> wrappedLines(std::string_view text, int cols);

}  // namespace q4
