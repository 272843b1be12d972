// The browser's keydown events and pasted text, as the program reads them.
#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/cp437.h"

namespace q4::web {
namespace {

struct KeyCase {
    const char* key;  // KeyboardEvent.key, UTF-8
    int modifiers;
    KeyCode expected;
    const char* code = "";  // KeyboardEvent.code, where it matters
};

constexpr int shift = modifier::shift;
constexpr int ctrl = modifier::ctrl;
constexpr int alt = modifier::alt;
constexpr int altGr = modifier::ctrl | modifier::alt | modifier::altGraph;
constexpr int meta = modifier::meta;

TEST(BrowserKeys, EachKeyOfThePageIsThePcKeyCodeOrLeftToTheBrowser) {
    const KeyCase cases[] = {
        {"Enter", 0, key::enter},
        {"Escape", 0, key::escape},
        {"Tab", 0, key::tab},
        {"Tab", shift, key::shiftTab},
        {"Backspace", 0, key::backspace},
        {"Delete", 0, key::del},
        {"Insert", 0, key::insert},
        {"Home", 0, key::home},
        {"End", 0, key::end},
        {"PageUp", 0, key::pageUp},
        {"PageDown", 0, key::pageDown},
        {"ArrowUp", 0, key::up},
        {"ArrowDown", 0, key::down},
        {"ArrowLeft", alt, key::left},  // not the browser's "back"
        {"ArrowRight", 0, key::right},
        {"F1", 0, key::f1},
        {"F10", 0, key::f10},
        {"F12", 0, key::f12},
        {" ", 0, key::space},
        {"a", 0, 0x1E61},
        {"A", shift, 0x1E41},
        {"7", 0, 0x0837},
        {"ä", 0, typedKey(0x84)},
        {"Ö", shift, typedKey(0x99)},
        {"ß", 0, typedKey(0xE1)},
        {"p", alt, 0x1900},  // Alt+P: character code 0, the key's scan code
        {"e", alt, 0x1200},
        {"ö", alt, altKey(0x94), "Semicolon"},
        // macOS: Option types a character or starts a dead key; the key's place counts.
        {"π", alt, 0x1900, "KeyP"},
        {"Dead", alt, 0x3100, "KeyN"},
        {"¡", alt, altKey('1'), "Digit1"},
        {"ß", alt, 0x1F00, "KeyS"},         // Option+S, not Alt+ß
        {"ß", alt, altKey(0xE1), "Minus"},  // Alt+ß on a German keyboard
        {"z", alt, altKey('z'), "KeyY"},    // German layout: the letter, not the place
        {"π", 0, typedKey(0xE3), "KeyP"},   // without Alt it is the typed character
        {"@", altGr, typedKey('@')},        // AltGr+Q on a German keyboard types
        {"{", altGr, typedKey('{')},
        // The browser's own: copy, paste, tabs, and what types nothing here.
        {"c", ctrl, 0},
        {"v", ctrl, 0},
        {"v", meta, 0, "KeyV"},  // Cmd+V, Cmd+C, Cmd+L on a Mac: the browser's
        {"c", meta, 0, "KeyC"},
        {"d", meta, 0, "KeyD"},
        {"Tab", meta, 0},
        {"Tab", ctrl, 0},
        {"Shift", shift, 0},
        {"Alt", alt, 0},
        {"Dead", 0, 0},
        {"Unidentified", 0, 0},
        {"€", 0, 0},  // code page 437 has no euro sign
        {"", 0, 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(browserKey(c.key, c.code, c.modifiers), c.expected)
            << "key \"" << c.key << "\" with modifiers " << c.modifiers;
    }
}

TEST(BrowserKeys, PastedTextLosesLineEndsControlsAndWhatCodePage437Lacks) {
    EXPECT_EQ(pastedText("Zeile 1\r\nZeile 2\n"), "Zeile 1Zeile 2");
    EXPECT_EQ(pastedText("a\tb\x1b[2~c\x7f"), "ab[2~c");
    EXPECT_EQ(pastedText("Größe 12 €"), toCp437("Größe 12 "));
    EXPECT_EQ(pastedText("x\xff\xc3y"), "xy");  // invalid UTF-8 is dropped, not guessed
    EXPECT_EQ(pastedText(""), "");
}

}  // namespace
}  // namespace q4::web
