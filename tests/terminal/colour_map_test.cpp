#include "terminal/colour_map.h"

#include <gtest/gtest.h>

namespace q4::colour {
namespace {

TEST(ColourMap, PcColoursUseTheNearestFixedXterm256Colours) {
    // black, blue, green, cyan, red, magenta, brown, light grey, dark grey,
    // light blue, light green, light cyan, light red, light magenta, yellow, white
    const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(xterm256Index(pc, false), expected[pc]) << pc;
}

TEST(ColourMap, GreyPaletteTurnsFourColoursIntoFixedGreys) {
    // intensities 36, 45, 29, 59 of 63 are 146, 182, 117, 239 of 255
    EXPECT_EQ(xterm256Index(6, true), 246);   // grey 148
    EXPECT_EQ(xterm256Index(7, true), 249);   // grey 178
    EXPECT_EQ(xterm256Index(8, true), 243);   // grey 118
    EXPECT_EQ(xterm256Index(15, true), 255);  // grey 238
    for (int pc : {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14}) {
        EXPECT_EQ(xterm256Index(pc, true), xterm256Index(pc, false)) << pc;
    }
}

TEST(ColourMap, XtermCubeAndRampColours) {
    EXPECT_EQ(xterm256Colour(16), (Rgb{0, 0, 0}));
    EXPECT_EQ(xterm256Colour(19), (Rgb{0, 0, 0xAF}));
    EXPECT_EQ(xterm256Colour(130), (Rgb{0xAF, 0x5F, 0}));
    EXPECT_EQ(xterm256Colour(231), (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(xterm256Colour(232), (Rgb{8, 8, 8}));
    EXPECT_EQ(xterm256Colour(255), (Rgb{238, 238, 238}));
}

TEST(ColourMap, SixteenColoursSwapRedAndBlue) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansi16Index(pc, false), expected[pc]) << pc;
    EXPECT_EQ(ansi16Index(6, true), 7);  // brown becomes a grey
}

TEST(ColourMap, StylesPerDepth) {
    struct Case {
        std::uint8_t attr;
        Depth depth;
        bool grey;
        Style style;
    };
    const Case cases[] = {
        {0x30, Depth::many, false, {16, 37, false, false}},
        {0xF1, Depth::many, false, {19, 231, false, false}},  // bright background, no blink
        {0x76, Depth::many, true, {246, 249, false, false}},
        {0x1E, Depth::sixteen, false, {11, 4, false, false}},
        {0xC0, Depth::sixteen, false, {0, 9, false, false}},
        {0x1E, Depth::eight, false, {3, 4, true, false}},  // bright foreground: bold
        {0x47, Depth::eight, false, {7, 1, false, false}},
        {0xF0, Depth::eight, false, {0, 7, false, false}},  // no bright background there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(styleFor(c.attr, c.depth, c.grey), c.style) << int(c.attr);
    }
}

TEST(ColourMap, WithoutColourHighlightsStayDistinguishable) {
    struct Case {
        std::uint8_t attr;
        bool reverse;
        bool bold;
    };
    const Case cases[] = {
        {0x30, true, false},   // desktop and status line: black on cyan
        {0x70, true, false},   // menu bar, pull-down, window
        {0x74, true, true},    // hot key letter on grey
        {0x7F, true, true},    // frame, focused label
        {0x0F, false, true},   // highlighted menu entry, active title
        {0x1F, false, true},   // focused button, list highlight
        {0x47, false, false},  // program title on red
        {0x20, false, false},  // button on green
        {0x07, false, false},
    };
    for (const Case& c : cases) {
        const Style s = styleFor(c.attr, Depth::none, false);
        EXPECT_EQ(s.reverse, c.reverse) << int(c.attr);
        EXPECT_EQ(s.bold, c.bold) << int(c.attr);
        EXPECT_EQ(s.foreground, -1);
    }
    // The highlighted entry differs from the other entries of a pull-down.
    EXPECT_NE(styleFor(0x0F, Depth::none, false), styleFor(0x70, Depth::none, false));
    EXPECT_NE(styleFor(0x1F, Depth::none, false), styleFor(0x30, Depth::none, false));
}

TEST(ColourMap, DepthFromTheNumberOfColours) {
    EXPECT_EQ(depthFor(-1), Depth::none);
    EXPECT_EQ(depthFor(0), Depth::none);
    EXPECT_EQ(depthFor(8), Depth::eight);
    EXPECT_EQ(depthFor(16), Depth::sixteen);
    EXPECT_EQ(depthFor(88), Depth::sixteen);
    EXPECT_EQ(depthFor(256), Depth::many);
    EXPECT_EQ(depthFor(16777216), Depth::many);
}

}  // namespace
}  // namespace q4::colour
