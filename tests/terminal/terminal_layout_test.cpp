/*
 * Checks the pure calculations behind the terminal display: where the 25 by 80 screen sits in a
 * window, which screen cell a mouse position hits, which frame shape a CP437 character has, and
 * how the notice for a small window is wrapped. The tests run mostly through tables of inputs and
 * expected results, and no terminal is involved.
 */
#include "terminal/terminal_layout.h"

#include <gtest/gtest.h>

#include "screen/cp437.h"
#include "terminal/line_drawing.h"

namespace q4 {
namespace {

TEST(TerminalLayout, PlacesTheScreenByWindowSize) {
    struct Case {
        int rows, cols;
        bool tooSmall;
        int rowOffset, colOffset, shownRows;
    };
    // The margin is half the spare space, rounded down: 40 rows give (40 - 25) / 2 = 7, and 120
    // columns give 20. With 24 rows the screen is still accepted, one row short. Both sides are
    // capped at 500, so 65535 also yields 237 and 210.
    const Case cases[] = {
        {25, 80, false, 0, 0, 25},
        {24, 80, false, 0, 0, 24},
        {40, 120, false, 7, 20, 25},
        {26, 81, false, 0, 0, 25},
        {23, 80, true, 0, 0, 0},
        {25, 79, true, 0, 0, 0},
        {24, 200, false, 0, 60, 24},
        // Windows beyond the largest sane size count as that size.
        {500, 500, false, 237, 210, 25},
        {32768, 80, false, 237, 0, 25},
        {65535, 65535, false, 237, 210, 25},
    };
    for (const Case& c : cases) {
        const TerminalLayout l = TerminalLayout::forWindow(c.rows, c.cols);
        EXPECT_EQ(l.tooSmall, c.tooSmall) << c.rows << "x" << c.cols;
        EXPECT_EQ(l.rowOffset, c.rowOffset) << c.rows << "x" << c.cols;
        EXPECT_EQ(l.colOffset, c.colOffset) << c.rows << "x" << c.cols;
        EXPECT_EQ(l.shownRows, c.shownRows) << c.rows << "x" << c.cols;
    }
}

TEST(TerminalLayout, MouseCellsAreTranslatedAndClippedToTheScreen) {
    const TerminalLayout centred = TerminalLayout::forWindow(40, 120);
    // Asserted rather than expected, because the lines below dereference the result, which is
    // empty outside the screen.
    ASSERT_TRUE(centred.screenCell(8, 21));
    EXPECT_EQ(centred.screenCell(8, 21)->row, 1);
    EXPECT_EQ(centred.screenCell(8, 21)->col, 1);
    // The last cell inside: 32 - 7 = 25 and 100 - 20 = 80. Row 7 is still margin above the screen,
    // and column 101 is already past its right edge.
    EXPECT_EQ(centred.screenCell(32, 100)->row, 25);
    EXPECT_EQ(centred.screenCell(32, 100)->col, 80);
    EXPECT_FALSE(centred.screenCell(7, 30));
    EXPECT_FALSE(centred.screenCell(10, 101));
    // Row 25 isn't shown in a 24-row window, so it maps to no cell; a window that is too small has
    // no cells at all.
    EXPECT_FALSE(TerminalLayout::forWindow(24, 80).screenCell(25, 1));
    EXPECT_FALSE(TerminalLayout::forWindow(20, 70).screenCell(1, 1));
}

TEST(LineDrawing, FrameCharactersHaveTheirShapes) {
    struct Case {
        const char* utf8;
        LineGlyph glyph;
    };
    const Case cases[] = {
        {"┌", LineGlyph::upperLeft},  {"╔", LineGlyph::upperLeft},  {"┐", LineGlyph::upperRight},
        {"╗", LineGlyph::upperRight}, {"└", LineGlyph::lowerLeft},  {"╚", LineGlyph::lowerLeft},
        {"┘", LineGlyph::lowerRight}, {"╝", LineGlyph::lowerRight}, {"─", LineGlyph::horizontal},
        {"═", LineGlyph::horizontal}, {"│", LineGlyph::vertical},   {"║", LineGlyph::vertical},
        {"├", LineGlyph::teeRight},   {"╟", LineGlyph::teeRight},   {"┤", LineGlyph::teeLeft},
        {"╢", LineGlyph::teeLeft},    {"┬", LineGlyph::teeDown},    {"┴", LineGlyph::teeUp},
        {"┼", LineGlyph::cross},      {"░", LineGlyph::lightShade}, {"▒", LineGlyph::mediumShade},
        {"█", LineGlyph::block},      {"▀", LineGlyph::block},      {"a", LineGlyph::none},
        {"ä", LineGlyph::none},
    };
    // The cast to an unsigned byte matters because CP437 frame characters lie above 0x7F, where a
    // signed char would be negative.
    for (const Case& c : cases) {
        EXPECT_EQ(lineGlyphOf(static_cast<std::uint8_t>(toCp437(c.utf8)[0])), c.glyph) << c.utf8;
    }
    // Covers the whole block of shades, frames and solid blocks, so that none of its codes is left
    // without a shape.
    for (int c = 0xB0; c <= 0xDF; ++c) {
        EXPECT_NE(lineGlyphOf(static_cast<std::uint8_t>(c)), LineGlyph::none) << c;
    }
}

TEST(TerminalLayout, TheNoticeIsWrappedToTheWindowAtWordsAndLineEnds) {
    struct Case {
        const char* text;
        int cols;
        std::vector<std::string> lines;
    };
    // A line may fill the width exactly, as 8 characters do in 8 columns. The space at a break is
    // dropped, and so is the rest of a word that is cut.
    const Case cases[] = {
        {"zu klein", 80, {"zu klein"}},
        {"zu klein", 8, {"zu klein"}},
        {"zu klein", 5, {"zu", "klein"}},
        {"zu klein", 3, {"zu", "kle"}},  // a word wider than the window is cut
        {"eins\nzwei drei", 80, {"eins", "zwei drei"}},
        {"eins\nzwei drei", 6, {"eins", "zwei", "drei"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrappedLines(c.text, c.cols), c.lines) << c.text << c.cols;
    // The size needed and the way out fit a window of 40 columns, on lines of their own.
    for (const std::string& line : wrappedLines(windowTooSmallNotice, 40))
        EXPECT_LE(line.size(), 40u);
    // Checked at 80 columns because this sentence has 41 characters and would be split at 40.
    EXPECT_EQ(wrappedLines(windowTooSmallNotice, 80).back(),
              "Strg+C beendet q4edit, ohne zu speichern.");
}

}  // namespace
}  // namespace q4
