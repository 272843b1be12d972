#include "terminal/colour_map.h"

#include <array>
#include <cstddef>

namespace q4::colour {
namespace {

constexpr std::array<Rgb, 16> vga = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

struct GreyOf {
    int pc;
    int intensity;  // of 63, as the VGA palette registers hold it
};
constexpr std::array<GreyOf, 4> greyPaletteColours = {{{6, 36}, {7, 45}, {8, 29}, {15, 59}}};

constexpr int cubeLevels[] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

constexpr int distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Brightness as the eye sees it (ITU-R 601 weights), 0..255.
int luma(Rgb c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

}  // namespace

Depth depthFor(int terminalColours) {
    if (terminalColours >= 256) return Depth::many;
    if (terminalColours >= 16) return Depth::sixteen;
    if (terminalColours >= 8) return Depth::eight;
    return Depth::none;
}

namespace {

constexpr Rgb vgaOrGrey(int pc, bool greyPalette) {
    pc &= 0x0F;
    if (greyPalette) {
        for (const GreyOf& g : greyPaletteColours) {
            if (g.pc == pc) {
                const int v = (g.intensity * 255 + 31) / 63;
                return {v, v, v};
            }
        }
    }
    return vga[static_cast<std::size_t>(pc)];
}

constexpr Rgb cubeOrRamp(int index) {
    if (index >= 232) {
        const int v = 8 + 10 * (index - 232);
        return {v, v, v};
    }
    const int i = index - 16;
    return {cubeLevels[i / 36], cubeLevels[(i / 6) % 6], cubeLevels[i % 6]};
}

constexpr int nearestXterm256(Rgb wanted) {
    int best = 16;
    for (int index = 16; index < 256; ++index) {
        if (distance(cubeOrRamp(index), wanted) < distance(cubeOrRamp(best), wanted)) {
            best = index;
        }
    }
    return best;
}

// Worked out by the compiler: searching the 240 colours for each of the 32 was
// most of the program's work before its first screen.
constexpr auto nearestIndexes = [] {
    std::array<std::array<int, 16>, 2> t{};
    for (int grey = 0; grey < 2; ++grey) {
        for (int c = 0; c < 16; ++c) {
            t[static_cast<std::size_t>(grey)][static_cast<std::size_t>(c)] =
                nearestXterm256(vgaOrGrey(c, grey == 1));
        }
    }
    return t;
}();

}  // namespace

Rgb pcColour(int pc, bool greyPalette) {
    return vgaOrGrey(pc, greyPalette);
}

Rgb xterm256Colour(int index) {
    return cubeOrRamp(index);
}

int xterm256Index(int pc, bool greyPalette) {
    return nearestIndexes[greyPalette ? 1 : 0][static_cast<std::size_t>(pc & 0x0F)];
}

int ansi16Index(int pc, bool greyPalette) {
    pc &= 0x0F;
    if (greyPalette && pc == 6) pc = 7;
    return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

Style styleFor(std::uint8_t attr, Depth depth, bool greyPalette) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x0F;  // bit 7 is a bright background, never blinking
    switch (depth) {
        case Depth::many:
            return {xterm256Index(fg, greyPalette), xterm256Index(bg, greyPalette), false, false};
        case Depth::sixteen:
            return {ansi16Index(fg, greyPalette), ansi16Index(bg, greyPalette), false, false};
        case Depth::eight: {
            const int f = ansi16Index(fg, greyPalette);
            return {f & 7, ansi16Index(bg, greyPalette) & 7, (f & 8) != 0, false};
        }
        case Depth::none:
            break;
    }
    // Without colour the screen keeps its structure: cells on a light background
    // (windows, menus, the desktop) are reverse video, dark ones (the highlighted
    // entry, the focused button) normal; text that stands out by colour is bold.
    const bool lightBackground = luma(pcColour(bg, greyPalette)) >= 110;
    const bool plainText = lightBackground ? (fg == 0 || fg == 8) : fg <= 8;
    return {-1, -1, !plainText, lightBackground};
}

}  // namespace q4::colour
