#pragma once
// Runs selectFile through a ScriptedTerminal, as the "Öffnen" command does
// (the shadowed-buttons palette), and keeps what came out.
#include <functional>
#include <optional>
#include <string>

#include "filedialog/file_dialog.h"
#include "platform/file_services.h"
#include "screen/cp437.h"
#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace q4::testing {

// The window is centred: 18 x 54 at screen row 4, column 14.
inline constexpr int windowRow = 4;
inline constexpr int windowCol = 14;
inline int screenRow(int row) {
    return windowRow + row;
}
inline int screenCol(int col) {
    return windowCol + col;
}

struct DialogRun {
    bool accepted = false;
    std::string path;  // the chosen path; the start path when cancelled
    // -1 when the accepted path names a file that does not exist yet, else 0; the
    // value given to runDialog when cancelled.
    int newFileFlag = 0;
    ScriptedTerminal terminal;

    // Text of the last screen shown before the final key, at a window position.
    std::string text(int row, int col, int length) const {
        return terminal.lastScreen().text(screenRow(row), screenCol(col), length);
    }
    std::uint8_t attr(int row, int col) const {
        return terminal.lastScreen().attr(screenRow(row), screenCol(col));
    }
    // The first `length` columns of list row `item` (1 = top row) of a list.
    std::string fileRow(int item) const { return text(5 + item, 3, 14); }
    std::string directoryRow(int item) const { return text(5 + item, 20, 14); }
};

// `newFileFlag`: 0 enables the "Datei^name" field, anything else disables it.
inline void runDialog(DialogRun& run, FileServices& files,
                      const std::function<void(ScriptedTerminal&)>& script,
                      std::string path = "*.sav", int newFileFlag = 0,
                      DialogPalette scheme = DialogPalette::shadowedButtons) {
    script(run.terminal);
    Toolkit toolkit(run.terminal);
    toolkit.setDialogPalette(scheme);
    toolkit.setWindowShadow(WindowShadow::none);
    run.path = std::move(path);
    run.newFileFlag = newFileFlag;
    const std::optional<std::string> chosen =
        selectFile(toolkit, files, toCp437(" Datei Öffnen "), run.path, ".SAV",
                   newFileFlag == 0 ? NameField::enabled : NameField::disabled);
    run.accepted = chosen.has_value();
    if (!chosen) return;
    run.path = *chosen;
    run.newFileFlag = files.fileExists(*chosen) ? 0 : -1;
}

// A text cut or padded with blanks to `width` columns.
inline std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text.substr(0, width)
                                : text + std::string(width - text.size(), ' ');
}

// A list entry as its list's 14 columns show it.
inline std::string listRow(const std::string& entry) {
    return padded(entry, 14);
}

}  // namespace q4::testing
