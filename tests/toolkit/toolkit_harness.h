#pragma once
// Helpers shared by the toolkit's dialog tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/cp437.h"
#include "screen/screen.h"
#include "support/screen_text.h"
#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace q4::test {

inline std::string cp(std::string_view utf8) {
    return toCp437(utf8);
}

// A screen full of different characters and colours, so that a wrongly
// restored cell shows.
inline void fillPattern(Screen& s) {
    for (int r = 1; r <= Screen::rows; ++r)
        for (int c = 1; c <= Screen::cols; ++c)
            s.setCell(r, c,
                      Cell{static_cast<std::uint8_t>('A' + (r * 7 + c) % 26),
                           static_cast<std::uint8_t>((r * 16 + c) % 256)});
}

// What a case does at the keyboard and with the mouse, in tables of cases.
using Script = std::function<void(ScriptedTerminal&)>;

// A toolkit on a scripted terminal: what every dialog test starts from.
struct ScriptedDialog {
    ScriptedTerminal term;
    Toolkit tk{term};

    // Runs the dialog until the script is used up; the last screen is the one
    // the user sees while the dialog waits.
    const Screen& waiting() {
        EXPECT_THROW(tk.runDialog(), ScriptExhausted);
        return term.lastScreen();
    }
};

// A window at (1, 1) with one text field, "Dateiname", of `maxLength`
// characters; `widthLimit`, if not 0, is set as the field width limit first.
struct TextFieldDialog : ScriptedDialog {
    std::string path;

    explicit TextFieldDialog(int maxLength, std::string text = {}, int widthLimit = 0)
        : path(std::move(text)) {
        if (widthLimit != 0) tk.setFieldWidthLimit(widthLimit);
        int row = 1, col = 1;
        tk.openDialog(row, col, 6, 60, "", WindowFrame::framed);
        tk.addTextField(1, 2, "Datei^name", 2, 2, maxLength, path);
    }
};

}  // namespace q4::test
