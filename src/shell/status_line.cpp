/*
 * Composes the bottom screen row from the App's state: the file on the left, the character on the
 * right. The character text is made first because its length decides how much of the path fits.
 */
#include "shell/status_line.h"

#include <string>

#include "screen/cp437.h"

namespace q4 {

namespace {

constexpr std::uint8_t statusAttr = 0x30;  // black on cyan

// Zero bytes become blanks and trailing blanks go, so a padded name takes no room from the path.
std::string characterText(const App& app) {
    if (app.currentCharacter == 0) return "";
    const auto& name = app.party.character(app.currentCharacter).name;
    std::string text(name.begin(), name.end());
    for (char& c : text)
        if (c == '\0') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return "Person " + std::to_string(app.currentCharacter) + ": " + text;
}

}  // namespace

std::string statusLineText(const App& app) {
    constexpr std::size_t width = Screen::cols;
    std::string right = characterText(app);
    std::string left;
    if (!app.game) {
        left = toCp437("Keine Datei geöffnet - F10 oder Alt+Buchstabe öffnet das Menü");
    } else {
        std::string readOnly = app.game->readOnly() ? toCp437("  (schreibgeschützt)") : "";
        std::string path = toCp437Shown(app.game->path());
        // Room for one blank before, the note, and two blanks before the character.
        std::size_t room = width - 1 - readOnly.size() - (right.empty() ? 1 : right.size() + 3);
        // The end is kept, as it holds the file name. With 80 columns, no note and 20 characters
        // on the right, room is 56: a path of 70 becomes "..." and its last 53.
        if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
        left = path + readOnly;
    }
    std::string line = " " + left;
    // Compared by adding, since subtracting unsigned sizes would wrap on a full line.
    if (line.size() + right.size() + 1 < width)
        line.append(width - line.size() - right.size() - 1, ' ');
    line += right;
    line.resize(width, ' ');
    return line;
}

void drawStatusLine(App& app) {
    app.toolkit.screen().put(Screen::rows, 1, statusLineText(app), statusAttr);
}

}  // namespace q4
