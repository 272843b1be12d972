/*
 * Pins down the exact bytes a ScreenWriter sends for a given Screen, using terminal codes written
 * out by hand so that no terminfo database is needed. A repaint brings the writer and the terminal
 * to a known state, and each later update returns just the bytes for what differs from the last
 * one. The writer carries the cursor position and current colours from call to call, so the
 * expectations within a test depend on the order of the updates before them.
 */
#include "terminal/screen_writer.h"

#include <gtest/gtest.h>

#include "screen/cp437.h"

namespace q4 {
namespace {

std::string csi(int a, char final) {
    return "\x1b[" + std::to_string(a) + final;
}

// The sequences of xterm-256color, as terminfo gives them.
TerminalCodes xtermCodes() {
    TerminalCodes c;
    c.utf8 = true;
    c.depth = colour::Depth::many;
    // Takes zero-based positions while the sequence counts from one, hence the +1 on both:
    // moveTo(4, 9) gives ESC [5;10H.
    c.moveTo = [](int row, int col) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    };
    c.moveRight = [](int n) { return csi(n, 'C'); };
    c.eraseChars = [](int n) { return csi(n, 'X'); };
    c.foreground = [](int n) { return "\x1b[38;5;" + std::to_string(n) + "m"; };
    c.background = [](int n) { return "\x1b[48;5;" + std::to_string(n) + "m"; };
    c.reset = "\x1b(B\x1b[m";
    c.bold = "\x1b[1m";
    c.reverse = "\x1b[7m";
    c.lineDrawingOn = "\x1b(0";
    c.lineDrawingOff = "\x1b(B";
    // The reset string above begins with ESC ( B, the same bytes as lineDrawingOff, so a reset
    // also leaves the line-drawing set.
    c.resetEndsLineDrawing = true;
    c.backgroundColourErase = true;
    c.clearScreen = "\x1b[H\x1b[2J";
    c.showCursor = "\x1b[?25h";
    c.hideCursor = "\x1b[?25l";
    // One character of the line-drawing set per glyph. A 0 means the set has nothing for that
    // glyph, and the writer must fall back to something else.
    c.lineDrawing = {0, 'x', 'q', 'l', 'k', 'm', 'j', 't', 'u', 'w', 'v', 'n', 'h', 'a', '0'};
    return c;
}

const TerminalLayout fullWindow = TerminalLayout::forWindow(25, 80);

struct Fixture {
    ScreenWriter writer;
    Screen screen;
    // The repaint's bytes are dropped on purpose: they leave the writer knowing a blank 0x30
    // screen with 0x30 as the current colours. Tests that draw in 0x30 therefore expect no colour
    // sequence.
    explicit Fixture(TerminalCodes codes = xtermCodes()) : writer(std::move(codes)) {
        screen.clear(0x30);
        writer.repaint(screen, fullWindow, 25, 80, false);
    }
    std::string update(bool grey = false) {
        return writer.update(screen, fullWindow, 25, 80, grey);
    }
};

TEST(ScreenWriter, AnUnchangedScreenSendsNothing) {
    Fixture f;
    EXPECT_EQ(f.update(), "");
}

TEST(ScreenWriter, RepaintClearsInTheCommonestBlankAndDrawsOnlyTheRest) {
    ScreenWriter writer(xtermCodes());
    Screen screen;
    screen.clear(0x30);
    // Drawn at the top left, where clearScreen has just put the cursor, so the expected bytes hold
    // no move before the text.
    screen.put(1, 1, "Hi", 0x47);
    EXPECT_EQ(writer.repaint(screen, fullWindow, 25, 80, false),
              "\x1b(B\x1b[m\x1b[H\x1b[2J"             // attributes off, cleared
              "\x1b[38;5;16;48;5;37m\x1b[H\x1b[2J"    // cleared in black on cyan
              "\x1b[38;5;248;48;5;124mHi\x1b[?25l");  // the one non-blank run
    // In a larger window the clear would colour the margin too: every row is drawn.
    const TerminalLayout centred = TerminalLayout::forWindow(40, 120);
    // The 80-column erase shows that whole rows are blanked one by one inside the margins, in
    // place of a coloured clear.
    const std::string bytes = writer.repaint(screen, centred, 40, 120, false);
    EXPECT_EQ(bytes.find("\x1b[38;5;16;48;5;37m\x1b[H"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[80X"), std::string::npos);
}

TEST(ScreenWriter, OneChangedCellIsOneMoveAndOneCharacter) {
    Fixture f;
    f.screen.put(5, 10, "A", 0x30);
    EXPECT_EQ(f.update(), "\x1b[5;10HA");
    f.screen.put(5, 11, "B", 0x30);  // right after it: no move
    EXPECT_EQ(f.update(), "B");
}

TEST(ScreenWriter, ColoursAreSetOnlyWhenTheyChangeAndJoinedInOneSequence) {
    Fixture f;
    // The high digit of the attribute is the background and the low one the foreground: 0x1F gives
    // background 19 and foreground 231, and 0x1E below changes just the foreground, to 227.
    f.screen.put(3, 1, "ab", 0x1F);
    EXPECT_EQ(f.update(), "\x1b[3;1H\x1b[38;5;231;48;5;19mab");
    f.screen.put(3, 3, "c", 0x1E);  // only the foreground differs
    EXPECT_EQ(f.update(), "\x1b[38;5;227mc");
}

TEST(ScreenWriter, MovingAMenuHighlightSendsOnlyTheTwoEntries) {
    Fixture f;
    const std::string first = toCp437(" Charakter Werte     ");
    const std::string second = toCp437(" Elementwiederstände ");
    f.screen.put(3, 28, first, 0x0F);
    f.screen.put(4, 28, second, 0x70);
    // This first drawing ends with the second entry in 0x70, and those colours carry over. The
    // swapped first entry below therefore needs a move but no colour sequence.
    f.update();
    f.screen.put(3, 28, first, 0x70);
    f.screen.put(4, 28, second, 0x0F);
    const std::string bytes = f.update();
    // The pen is still black on grey from drawing the second entry.
    EXPECT_EQ(bytes,
              "\x1b[3;28H Charakter Werte     "
              "\x1b[4;28H\x1b[38;5;231;48;5;16m Elementwiederst\xc3\xa4nde ");
    // Changed cells: 42 characters (43 bytes in UTF-8); one move and one colour each.
    EXPECT_LE(bytes.size(), 43u + 2 * (7 + 19));
}

TEST(ScreenWriter, BlankRunsAreErasedInOneSequence) {
    Fixture f;
    // Black is the foreground of both 0x30 and 0x70, so only the background is sent. Erasing can
    // stand for coloured blanks because these codes set backgroundColourErase.
    f.screen.fill(10, 1, 1, 80, ' ', 0x70);
    EXPECT_EQ(f.update(), "\x1b[10;1H\x1b[48;5;248m\x1b[80X");  // black stays
}

TEST(ScreenWriter, ShortGapsAreWrittenAgainInsteadOfMovedOver) {
    Fixture f;
    f.screen.put(5, 10, "abc", 0x30);
    f.update();
    // The b in column 11 is unchanged, but sending it again costs one byte, less than any move
    // sequence. After z the cursor is in column 13, so reaching column 40 takes a move of 27.
    f.screen.put(5, 10, "x", 0x30);
    f.screen.put(5, 12, "z", 0x30);
    EXPECT_EQ(f.update(), "\x1b[5;10Hxbz");
    f.screen.put(5, 40, "q", 0x30);  // far: a move to the right
    EXPECT_EQ(f.update(), "\x1b[27Cq");
}

TEST(ScreenWriter, AttributesThatEndNeedAReset) {
    TerminalCodes mono = xtermCodes();
    // Without colours, attributes are told apart by reverse and bold. Neither has a code here that
    // ends it alone, so each change that drops one goes through a full reset.
    mono.depth = colour::Depth::none;
    Fixture f(mono);
    f.screen.put(2, 1, "a", 0x0F);
    f.screen.put(2, 2, "b", 0x07);
    // reverse (desktop) -> bold (white on black) -> plain
    EXPECT_EQ(f.update(), "\x1b[2;1H\x1b(B\x1b[m\x1b[1ma\x1b(B\x1b[mb");
}

TEST(ScreenWriter, WithoutUtf8BoxesUseTheLineDrawingSetAndLettersArePlain) {
    TerminalCodes c = xtermCodes();
    c.utf8 = false;
    Fixture f(c);
    // Single and double frame characters share one shape, so the double corner comes out as k. The
    // set is switched on once for the three frame cells and off before the letter, which would
    // otherwise show as a drawing character.
    f.screen.put(2, 1, toCp437("┌─╗ä"), 0x30);
    EXPECT_EQ(f.update(), "\x1b[2;1H\x1b(0lqk\x1b(Ba");
    // The first fixture took its codes by value, so emptying the table here affects just the
    // second one.
    c.lineDrawing = {};  // a terminal without a line-drawing set
    Fixture plain(c);
    plain.screen.put(2, 1, toCp437("┌─│"), 0x30);
    EXPECT_EQ(plain.update(), "\x1b[2;1H+-|");
}

TEST(ScreenWriter, WithoutUtf8ShadowBlocksUseTheNearestBlockOrStippleOfTheSet) {
    TerminalCodes c = xtermCodes();
    c.utf8 = false;
    struct Case {
        const char* what;
        // Entries left out of an initializer are 0, so the last case has nothing beyond the two
        // straight lines.
        std::array<char, 15> set;
        const char* shown;
    };
    // In the first expected string the first 0 after the bracket belongs to the switch-on
    // sequence, and the other three are the blocks.
    const Case cases[] = {
        {"a solid block",
         {0, 'x', 'q', 'l', 'k', 'm', 'j', 't', 'u', 'w', 'v', 'n', 'h', 'a', '0'},
         "\x1b(0000\x1b(B"},
        {"only a stipple (xterm)",
         {0, 'x', 'q', 'l', 'k', 'm', 'j', 't', 'u', 'w', 'v', 'n', 0, 'a', 0},
         "\x1b(0aaa\x1b(B"},
        {"no block and no stipple", {0, 'x', 'q'}, "###"},
    };
    for (const Case& k : cases) {
        c.lineDrawing = k.set;
        Fixture f(c);
        f.screen.put(2, 1, toCp437("▄▀█"), 0x30);
        // An ordinary x right after the blocks forces the switch back to plain text. Sent within
        // the set, it would appear as a vertical line.
        f.screen.put(2, 4, "x", 0x30);
        EXPECT_EQ(f.update(), std::string("\x1b[2;1H") + k.shown + "x") << k.what;
    }
}

TEST(ScreenWriter, CursorIsPlacedAndShownOnlyWhenVisible) {
    Fixture f;
    // Row, column and visibility. Hiding the cursor later sends no move, since its place no longer
    // matters.
    f.screen.cursor = {7, 12, true};
    EXPECT_EQ(f.update(), "\x1b[7;12H\x1b[?25h");
    EXPECT_EQ(f.update(), "");
    f.screen.cursor.visible = false;
    EXPECT_EQ(f.update(), "\x1b[?25l");
}

TEST(ScreenWriter, TheCentredScreenIsOffset) {
    ScreenWriter writer(xtermCodes());
    Screen screen;
    screen.clear(0x30);
    const TerminalLayout centred = TerminalLayout::forWindow(40, 120);
    writer.repaint(screen, centred, 40, 120, false);
    screen.put(1, 1, "Q", 0x30);
    // A 40 by 120 window puts 7 rows above and 20 columns left of the screen, so cell 1,1 lands at
    // 8,21.
    EXPECT_EQ(writer.update(screen, centred, 40, 120, false), "\x1b[8;21HQ");
}

TEST(ScreenWriter, TheBottomRightCellIsLeftAloneWhereItWouldScroll) {
    TerminalCodes c = xtermCodes();
    c.writeLastCell = false;
    Fixture f(c);
    // In a 25 by 80 window this cell is also the window's last one. With writeLastCell off the
    // change is skipped and nothing is sent.
    f.screen.put(25, 80, "x", 0x30);
    EXPECT_EQ(f.update(), "");
}

TEST(ScreenWriter, TheGreyPaletteResendsOnlyCellsInItsColours) {
    Fixture f;
    f.screen.put(2, 1, "g", 0x70);  // light grey: changes
    f.screen.put(2, 5, "b", 0x1E);  // blue and yellow: stay
    f.update();
    // The screen itself is unchanged; just the palette flag differs. Background 248 becomes 249
    // for the grey cell, and the foreground is sent too because the last cell drawn was yellow.
    EXPECT_EQ(f.update(true), "\x1b[2;1H\x1b[38;5;16;48;5;249mg");
}

TEST(ScreenWriter, NoticeClearsAndAForgottenTerminalIsRepaintedFully) {
    Fixture f;
    // At 5 columns the text wraps after "zu", and the second line gets its own move. The notice
    // overwrites the screen, so the next update can't rely on what was drawn before and must send
    // everything.
    EXPECT_EQ(f.writer.notice("zu klein", 24, 5), "\x1b(B\x1b[m\x1b[H\x1b[2Jzu\x1b[2;1Hklein");
    const std::string all = f.update();
    EXPECT_NE(all.find("\x1b[80X"), std::string::npos);  // every row drawn again
    EXPECT_EQ(f.update(), "");
}

}  // namespace
}  // namespace q4
