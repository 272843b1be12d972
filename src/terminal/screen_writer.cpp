/*
 * Turns a code page 437 screen into the bytes that make a terminal show it, leaving out what is
 * already there. It keeps a model of the terminal: drawn cells, pen, cursor position and cursor
 * visibility. update() compares the wanted cells with that model and sends the differences, while
 * repaint() clears first and then goes through update(). The model changes while the strings are
 * built, so they must reach the terminal whole and in order; after other output, forget() or
 * repaint() must drop the old model.
 */
#include "terminal/screen_writer.h"

#include <algorithm>
#include <span>
#include <utility>

#include "screen/cp437.h"
#include "screen/utf8.h"

namespace q4 {
namespace {

// Plain stand-ins where a terminal's line-drawing set lacks a shape.
char plainLine(LineGlyph g) {
    switch (g) {
        case LineGlyph::vertical:
            return '|';
        case LineGlyph::horizontal:
            return '-';
        case LineGlyph::lightShade:
        case LineGlyph::mediumShade:
        case LineGlyph::block:
            return '#';
        default:
            return '+';
    }
}

// The shape and, for blocks and shades (button shadows among them), the others
// of that family from the nearest on: a terminal's stipple is closer to a block
// than any plain character.
std::span<const LineGlyph> alike(const LineGlyph& shape) {
    using G = LineGlyph;
    static constexpr G block[] = {G::block, G::mediumShade, G::lightShade};
    static constexpr G medium[] = {G::mediumShade, G::lightShade, G::block};
    static constexpr G light[] = {G::lightShade, G::mediumShade, G::block};
    switch (shape) {
        case G::block:
            return block;
        case G::mediumShade:
            return medium;
        case G::lightShade:
            return light;
        default:
            // This span points at the caller's own variable, so the argument must outlive it; a
            // temporary would leave it dangling.
            return {&shape, 1};
    }
}

// "ESC [ params m", whose parameters can be joined with those of another.
bool isPlainSgr(std::string_view s) {
    // With fewer than three bytes the range below would run backwards. ESC[m passes, with an empty
    // parameter list; ESC[?1m does not.
    if (s.size() < 3 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return false;
    return std::all_of(s.begin() + 2, s.end() - 1,
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

void appendSgr(std::string& out, const std::vector<std::string>& pieces) {
    // ESC[1m and ESC[31m, nine bytes, become ESC[1;31m, seven. One piece of another form sends the
    // whole set unjoined, in the same order.
    const bool joinable =
        pieces.size() > 1 && std::all_of(pieces.begin(), pieces.end(), isPlainSgr);
    if (!joinable) {
        for (const std::string& p : pieces) out += p;
        return;
    }
    out += "\x1b[";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += ';';
        out += std::string_view(pieces[i]).substr(2, pieces[i].size() - 3);
    }
    out += 'm';
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCodes codes) : codes_(std::move(codes)) {
    for (std::size_t ch = 0; ch < glyphs_.size(); ++ch) {
        glyphs_[ch] = glyphOf(static_cast<std::uint8_t>(ch));
    }
}

// Makes a colour's sequence at its first use and packs it behind the earlier ones. The view points
// into bytes_, which a later call may reallocate, so setPen() copies it at once.
std::string_view ScreenWriter::ColourSequences::get(
    int colour, const std::function<std::string(int colour)>& make) {
    const auto c = static_cast<std::size_t>(colour & 0xFF);
    if (!made_[c]) {
        made_[c] = true;
        starts_[c] = static_cast<std::uint16_t>(bytes_.size());
        const std::string sequence = make ? make(static_cast<int>(c)) : std::string();
        if (sequence.size() <= 0xFF && bytes_.size() + sequence.size() <= 0xFFFF) {
            bytes_ += sequence;
            sizes_[c] = static_cast<std::uint8_t>(sequence.size());
        }
    }
    return std::string_view(bytes_).substr(starts_[c], sizes_[c]);
}

// After this the next setPen() begins with a reset, and -1 matches no real position or visibility,
// so the next move and cursor setting are sent. drawn_ must be emptied, because the resize() in
// update() would otherwise keep the old cells.
void ScreenWriter::forget() {
    drawn_.clear();
    penKnown_ = false;
    lineDrawingKnown_ = false;
    row_ = col_ = -1;
    cursorVisible_ = -1;
}

ScreenWriter::Glyph::Glyph(std::string_view s, bool lineDrawing)
    : size(static_cast<std::uint8_t>(std::min(s.size(), bytes.size()))), lineDrawing(lineDrawing) {
    std::copy_n(s.begin(), size, bytes.begin());
}

ScreenWriter::Glyph ScreenWriter::glyphOf(std::uint8_t ch) const {
    if (codes_.utf8) {
        std::string bytes;
        utf8::append(bytes, cp437ToUnicode(ch));
        return {bytes, false};
    }
    // Tries the shape itself, then its relatives, then a plain character. Where the set has light
    // shade but not medium, medium comes out as light; with no shade or block it becomes '#'.
    const LineGlyph shape = lineGlyphOf(ch);
    if (shape == LineGlyph::none) return {std::string(1, asciiFallback(ch)), false};
    for (const LineGlyph like : alike(shape)) {
        const char c = codes_.lineDrawing[static_cast<std::size_t>(like)];
        if (c != 0) return {std::string(1, c), true};
    }
    return {std::string(1, plainLine(shape)), false};
}

ScreenWriter::Pen ScreenWriter::pen(const Drawn& d) const {
    return {colour::styleFor(d.attr, codes_.depth, d.greyPalette), glyph(d).lineDrawing};
}

// The same bytes in the same pen, whatever the character codes were.
bool ScreenWriter::looksAlike(const Drawn& a, const Drawn& b) const {
    if (!a.valid || !b.valid) return false;
    // The same cell is alike without working out glyph and pen: most cells of an update.
    if (a.ch == b.ch && a.attr == b.attr && a.greyPalette == b.greyPalette) return true;
    // Different codes can match here: outside UTF-8, 0xB3 and 0xBA both become the vertical shape,
    // so with equal pens swapping them sends nothing.
    return glyph(a) == glyph(b) && samePen(pen(a), pen(b));
}

bool ScreenWriter::samePen(const Pen& a, const Pen& b) const {
    return a.style == b.style && a.lineDrawing == b.lineDrawing;
}

void ScreenWriter::setPen(std::string& out, const Pen& pen) {
    const colour::Style& want = pen.style;
    const colour::Style& have = pen_.style;
    // No sequence here takes away a single attribute, so dropping bold, reverse or a colour goes
    // through a reset. That loses the rest too, so the recorded style is emptied and what is still
    // wanted goes out again below.
    const bool reset = !penKnown_ || (have.bold && !want.bold) || (have.reverse && !want.reverse) ||
                       (have.foreground >= 0 && want.foreground < 0) ||
                       (have.background >= 0 && want.background < 0);
    if (reset) {
        out += codes_.reset;
        pen_.style = {};
        penKnown_ = true;
        if (codes_.resetEndsLineDrawing) {
            pen_.lineDrawing = false;
            lineDrawingKnown_ = true;
        }
    }
    std::vector<std::string> sgr;
    if (want.bold && !pen_.style.bold) sgr.push_back(codes_.bold);
    if (want.reverse && !pen_.style.reverse) sgr.push_back(codes_.reverse);
    if (want.foreground >= 0 && want.foreground != pen_.style.foreground) {
        sgr.emplace_back(foregrounds_.get(want.foreground, codes_.foreground));
    }
    if (want.background >= 0 && want.background != pen_.style.background) {
        sgr.emplace_back(backgrounds_.get(want.background, codes_.background));
    }
    appendSgr(out, sgr);
    pen_.style = want;
    // This follows the reset, which may have ended line drawing. While the set is unknown, the
    // switch is sent even if the recorded value agrees.
    if (!lineDrawingKnown_ || pen_.lineDrawing != pen.lineDrawing) {
        out += pen.lineDrawing ? codes_.lineDrawingOn : codes_.lineDrawingOff;
        pen_.lineDrawing = pen.lineDrawing;
        lineDrawingKnown_ = true;
    }
}

void ScreenWriter::moveTo(std::string& out, int row, int col) {
    if (row == row_ && col == col_) return;
    std::string best = codes_.moveTo(row, col);
    // A relative move counts from col_, so it needs a known position on the same row; it replaces
    // the absolute move when strictly shorter.
    if (row == row_ && col_ >= 0 && col > col_ && codes_.moveRight) {
        std::string right = codes_.moveRight(col - col_);
        if (!right.empty() && right.size() < best.size()) best = std::move(right);
    }
    out += best;
    row_ = row;
    col_ = col;
}

void ScreenWriter::writeCell(std::string& out, const Drawn& cell) {
    setPen(out, pen(cell));
    out += glyph(cell).view();
    if (++col_ >= terminalCols_) row_ = col_ = -1;  // a pending wrap: position unsure
}

void ScreenWriter::setCursorVisible(std::string& out, bool visible) {
    const int v = visible ? 1 : 0;
    if (cursorVisible_ == v) return;
    out += visible ? codes_.showCursor : codes_.hideCursor;
    cursorVisible_ = v;
}

// Call this once a reset and a clear are in the output: it records a fresh pen and the cursor at
// the top left. Clearing does not change cursor visibility, so that is carried over forget().
void ScreenWriter::cleared() {
    const int cursor = cursorVisible_;
    forget();
    cursorVisible_ = cursor;
    pen_ = {};
    penKnown_ = true;
    if (codes_.resetEndsLineDrawing) lineDrawingKnown_ = true;
    row_ = col_ = 0;
}

std::string ScreenWriter::repaint(const Screen& screen, const TerminalLayout& layout,
                                  int terminalRows, int terminalCols, bool greyPalette) {
    std::string out = codes_.reset + codes_.clearScreen;
    cleared();
    // Where the screen fills the whole window and clearing takes the current
    // background, clear in the commonest blank instead: those cells are then done.
    const bool fillsWindow = layout.rowOffset == 0 && layout.colOffset == 0 &&
                             terminalCols == Screen::cols && terminalRows == layout.shownRows;
    if (codes_.backgroundColourErase && fillsWindow && codes_.depth != colour::Depth::none) {
        std::array<int, 256> blanks{};
        for (int row = 1; row <= layout.shownRows; ++row) {
            for (int col = 1; col <= Screen::cols; ++col) {
                const Cell c = screen.cell(row, col);
                if (c.ch == ' ' || c.ch == 0) ++blanks[c.attr];
            }
        }
        const auto commonest = std::max_element(blanks.begin(), blanks.end()) - blanks.begin();
        const Drawn blank{' ', static_cast<std::uint8_t>(commonest), greyPalette, true};
        const Pen blankPen = pen(blank);
        // With no blanks at all the index is 0, hence the count test. Erasing fills with the
        // background colour, which is not what a reversed blank shows.
        if (blanks[commonest] > 0 && !blankPen.style.reverse && blankPen.style.background >= 0) {
            setPen(out, blankPen);
            // The pen is set first, since the clear takes the background then in force. Recording
            // these cells as blank lets update() skip those that match.
            out += codes_.clearScreen;
            drawn_.assign(static_cast<std::size_t>(Screen::rows * Screen::cols), blank);
            row_ = col_ = 0;
        }
    }
    out += update(screen, layout, terminalRows, terminalCols, greyPalette);
    return out;
}

std::string ScreenWriter::update(const Screen& screen, const TerminalLayout& layout,
                                 int terminalRows, int terminalCols, bool greyPalette) {
    std::string out;
    terminalRows_ = terminalRows;
    terminalCols_ = terminalCols;
    drawn_.resize(static_cast<std::size_t>(Screen::rows * Screen::cols));
    const auto wanted = [&](int row, int col) {
        const Cell cell = screen.cell(row, col);
        return Drawn{cell.ch, cell.attr, greyPalette, true};
    };
    const auto index = [](int row, int col) {
        return static_cast<std::size_t>((row - 1) * Screen::cols + (col - 1));
    };
    const auto shows = [&](const Drawn& d, std::size_t i) { return looksAlike(drawn_[i], d); };
    const bool canErase = codes_.eraseChars && codes_.backgroundColourErase;

    for (int row = 1; row <= layout.shownRows; ++row) {
        const int tr = row - 1 + layout.rowOffset;
        for (int col = 1; col <= Screen::cols; ++col) {
            const Drawn want = wanted(row, col);
            if (shows(want, index(row, col))) continue;
            const Pen wantPen = pen(want);
            const int tc = col - 1 + layout.colOffset;
            // Writing the bottom right cell can scroll the window. drawn_ is not updated for it,
            // as nothing was sent.
            if (!codes_.writeLastCell && tr == terminalRows - 1 && tc == terminalCols - 1) continue;

            // A run of equal blanks: erased in one sequence where that is shorter.
            if (canErase && glyph(want).view() == " " && wantPen.style.background >= 0 &&
                !wantPen.style.reverse) {
                // Blanks already right may lie inside the run but do not end it: if columns 10 to
                // 30 are blank and 21 to 30 already right, columns 10 to 20 are erased.
                int last = col;  // the last cell of the run that still needs drawing
                for (int c = col + 1; c <= Screen::cols; ++c) {
                    const Drawn next = wanted(row, c);
                    if (glyph(next).view() != " " || !samePen(pen(next), wantPen)) break;
                    if (!shows(next, index(row, c))) last = c;
                }
                const int count = last - col + 1;
                const std::string erase = codes_.eraseChars(count);
                // With a five-byte erase sequence the run needs at least 14 cells; a shorter one
                // is handled cell by cell below.
                if (count > static_cast<int>(erase.size()) + 8) {
                    moveTo(out, tr, tc);
                    setPen(out, wantPen);
                    out += erase;
                    // Erasing leaves the cursor in place, so row_ and col_ stay as they are. Cells
                    // passed over are recorded too, and the loop resumes behind the run.
                    for (int c = col; c <= last; ++c) drawn_[index(row, c)] = want;
                    col = last;
                    continue;
                }
            }

            // A short gap of cells already right in the current pen: writing them
            // again is shorter than moving over them.
            if (row_ == tr && col_ >= 0 && col_ < tc && tc - col_ <= 4) {
                // Turns a terminal column back into a screen column: col_ 14 with offset 10 is
                // column 5. Below 1 the gap starts left of the screen, where drawn_ has no cells.
                const int firstGapCol = col_ - layout.colOffset + 1;
                std::string gap;
                bool reuse = firstGapCol >= 1;
                for (int c = firstGapCol; reuse && c < col; ++c) {
                    const Drawn& d = drawn_[index(row, c)];
                    // The gap goes out without setPen(), so one cell that is unknown or in another
                    // pen rules it out.
                    reuse = d.valid && samePen(pen(d), pen_);
                    gap += glyph(d).view();
                }
                std::string move = codes_.moveTo(tr, tc);
                if (codes_.moveRight) {
                    std::string right = codes_.moveRight(tc - col_);
                    if (!right.empty() && right.size() < move.size()) move = right;
                }
                // The comparison is in bytes, since a UTF-8 glyph can take several. After the gap
                // the cursor stands at tc, so moveTo() below adds nothing.
                if (reuse && gap.size() <= move.size()) {
                    out += gap;
                    col_ = tc;
                }
            }
            moveTo(out, tr, tc);
            writeCell(out, want);
            drawn_[index(row, col)] = want;
        }
    }

    const Cursor& c = screen.cursor;
    const bool cursorShown =
        c.visible && Screen::contains(c.row, c.col) && c.row <= layout.shownRows;
    // Drawing moves the cursor about, so it is put in place last and made visible after that.
    if (cursorShown) moveTo(out, c.row - 1 + layout.rowOffset, c.col - 1 + layout.colOffset);
    setCursorVisible(out, cursorShown);
    return out;
}

std::string ScreenWriter::notice(std::string_view text, int terminalRows, int terminalCols) {
    std::string out = codes_.reset + codes_.clearScreen;
    cleared();
    const std::vector<std::string> lines = wrappedLines(text, terminalCols);
    const int shown = std::min(static_cast<int>(lines.size()), terminalRows);
    for (int row = 0; row < shown; ++row) {
        if (row > 0) out += codes_.moveTo(row, 0);
        out += lines[static_cast<std::size_t>(row)];
    }
    // The lines went out without writeCell(), so the position is no longer tracked and the next
    // move must be absolute.
    row_ = col_ = -1;
    setCursorVisible(out, false);
    return out;
}

std::string ScreenWriter::leave() {
    std::string out = codes_.reset;
    // Where a reset leaves line drawing on, later text from other programs would appear as line
    // shapes without this.
    if (!codes_.resetEndsLineDrawing) out += codes_.lineDrawingOff;
    out += codes_.showCursor;
    forget();
    return out;
}

}  // namespace q4
