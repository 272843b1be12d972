#pragma once
// The bytes that bring a terminal from what it shows to a new Screen: only the
// cells that changed, the cursor moved the shortest way, colours and attributes
// set only when they change (several in one SGR sequence), blank runs erased.
// It remembers what the terminal shows between updates, and it is pure: the
// terminal's escape sequences come in TerminalCodes, the bytes go out as a string.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"
#include "terminal/colour_map.h"
#include "terminal/line_drawing.h"
#include "terminal/terminal_layout.h"

namespace q4 {

// One terminal's escape sequences (from terminfo); rows and columns from 0.
struct TerminalCodes {
    bool utf8 = true;  // else plain letters and the line-drawing set
    colour::Depth depth = colour::Depth::many;
    std::function<std::string(int row, int col)> moveTo;
    std::function<std::string(int count)> moveRight;   // may be empty
    std::function<std::string(int count)> eraseChars;  // may be empty
    std::function<std::string(int colour)> foreground;
    std::function<std::string(int colour)> background;
    std::string reset;  // all attributes off
    std::string bold;
    std::string reverse;
    std::string lineDrawingOn;
    std::string lineDrawingOff;
    bool resetEndsLineDrawing = false;
    bool backgroundColourErase = false;  // erased cells take the current background
    std::string clearScreen;
    std::string showCursor;
    std::string hideCursor;
    // The terminal's character for each LineGlyph in its line-drawing set, 0 where
    // it has none (then a plain + - | # stands in).
    std::array<char, 15> lineDrawing{};
    bool writeLastCell = true;  // false: writing the bottom-right cell would scroll
};

class ScreenWriter {
  public:
    explicit ScreenWriter(TerminalCodes codes);

    // Clears the terminal and draws all of `screen`.
    std::string repaint(const Screen& screen, const TerminalLayout& layout, int terminalRows,
                        int terminalCols, bool greyPalette);
    // Draws what differs from the last repaint or update.
    std::string update(const Screen& screen, const TerminalLayout& layout, int terminalRows,
                       int terminalCols, bool greyPalette);
    // Clears the terminal and shows the text from the top, wrapped to the window.
    std::string notice(std::string_view text, int terminalRows, int terminalCols);
    // Attributes off and the cursor shown, before the terminal is handed back.
    std::string leave();
    // Something else wrote to the terminal: nothing shown or set is known any more.
    void forget();
    // The terminal was just cleared, attributes off, the cursor at the top left.
    void cleared();

  private:
    struct Pen {
        colour::Style style;
        bool lineDrawing = false;
    };
    // A character's bytes on this terminal: code page 437 takes at most three
    // bytes of UTF-8, or one of the terminal's line-drawing set.
    struct Glyph {
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
        bool lineDrawing = false;
        Glyph() = default;
        Glyph(std::string_view s, bool lineDrawing);
        std::string_view view() const { return {bytes.data(), size}; }
        bool operator==(const Glyph&) const = default;
    };
    // A cell as the screen holds it; its glyph and pen follow from that, so the
    // picture of the terminal stays small.
    struct Drawn {
        std::uint8_t ch = 0;
        std::uint8_t attr = 0;
        bool greyPalette = false;
        bool valid = false;
    };

    Glyph glyphOf(std::uint8_t ch) const;
    const Glyph& glyph(const Drawn& d) const { return glyphs_[d.ch]; }
    Pen pen(const Drawn& d) const;
    bool looksAlike(const Drawn& a, const Drawn& b) const;
    bool samePen(const Pen& a, const Pen& b) const;
    void setPen(std::string& out, const Pen& pen);
    void moveTo(std::string& out, int row, int col);
    void writeCell(std::string& out, const Drawn& cell);
    void setCursorVisible(std::string& out, bool visible);

    TerminalCodes codes_;
    // The 256 sequences of one kind, each worked out when it is first used (a
    // screen uses a few) and kept end to end.
    class ColourSequences {
      public:
        std::string_view get(int colour, const std::function<std::string(int colour)>& make);

      private:
        std::string bytes_;
        std::array<std::uint16_t, 256> starts_{};
        std::array<std::uint8_t, 256> sizes_{};
        std::bitset<256> made_;
    };
    ColourSequences foregrounds_;
    ColourSequences backgrounds_;
    std::array<Glyph, 256> glyphs_;
    std::vector<Drawn> drawn_;  // the screen's cells as the terminal shows them

    Pen pen_;
    bool penKnown_ = false;
    bool lineDrawingKnown_ = false;
    int row_ = -1;  // the terminal's cursor, -1: unknown
    int col_ = -1;
    int terminalRows_ = 0;
    int terminalCols_ = 0;
    int cursorVisible_ = -1;  // -1: unknown
};

}  // namespace q4
