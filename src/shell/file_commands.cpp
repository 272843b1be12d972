#include "shell/file_commands.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "filedialog/file_dialog.h"
#include "platform/file_services.h"
#include "savegame/saved_game.h"
#include "screen/cp437.h"
#include "shell/party_roster.h"

namespace q4 {

namespace {

// A path is shown on lines of this width, on at most this many, so the reason
// below it always has room in the message box.
constexpr std::size_t pathLineWidth = 60;
constexpr std::size_t maxPathLines = 6;

void appendLines(std::vector<std::string>& lines, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += pathLineWidth) {
        lines.emplace_back(text.substr(i, pathLineWidth));
    }
}

// A path too long for its lines is shortened in its middle: its start, "...",
// and on lines of their own its end with the file name.
std::vector<std::string> pathLines(const std::string& path) {
    const std::string text = toCp437Shown(path);
    std::vector<std::string> lines;
    if (text.size() <= pathLineWidth * maxPathLines) {
        appendLines(lines, text);
        return lines;
    }
    const std::size_t slash = text.rfind('/');
    const std::size_t nameLength = slash == std::string::npos ? text.size() : text.size() - slash;
    const std::size_t endLines = std::clamp<std::size_t>(
        (nameLength + pathLineWidth - 1) / pathLineWidth, 1, maxPathLines / 2);
    const std::size_t startLines = maxPathLines - endLines;
    appendLines(lines, text.substr(0, startLines * pathLineWidth - 3) + "...");
    appendLines(lines, std::string_view(text).substr(text.size() - endLines * pathLineWidth));
    return lines;
}

void report(App& app, const char* headline, const std::string& path, const std::string& reason) {
    std::vector<std::string> lines{toCp437(headline)};
    for (std::string& line : pathLines(path)) lines.push_back(line);
    lines.push_back("");
    lines.push_back(toCp437Shown(reason));
    app.toolkit.messageBox(toCp437(" Fehler "), lines, {toCp437("  ^Ok  ")});
}

constexpr const char* notSaved = "Der Spielstand wurde NICHT gespeichert:";

bool confirmOverwrite(App& app) {
    std::vector<std::string> lines{
        toCp437("Ein anderes Programm hat diese Datei seit dem Laden verändert:")};
    for (std::string& line : pathLines(app.game->path())) lines.push_back(line);
    lines.push_back("");
    lines.push_back(toCp437("Mit dem Stand des Editors überschreiben?"));
    int choice = app.toolkit.question(toCp437(" Datei verändert "), lines,
                                      {toCp437(" ^Überschreiben "), toCp437(" ^Abbrechen ")});
    return choice == 1;
}

}  // namespace

void useDialogDisplaySettings(App& app) {
    app.toolkit.setGreyPalette(true);
    app.toolkit.setDialogPalette(DialogPalette::shadowedButtons);
    app.toolkit.setWindowShadow(WindowShadow::none);
}

bool openIntoApp(App& app, const std::string& path) {
    Result<SavedGame> opened = openSavedGame(path, app.systemCalls);
    if (!opened.ok()) {
        report(app, "Die Datei kann nicht geöffnet werden:", path, opened.error().reason);
        return false;
    }
    SavedGame& game = opened.value();
    game.readParty(app.party);
    const RosterNames names = rosterOf(app.party);
    app.game.emplace(std::move(game));
    setRoster(app, names);
    return true;
}

void openCommand(App& app) {
    useDialogDisplaySettings(app);
    const std::string start =
        startPath(app.files.style(), app.game ? app.game->path() : std::string(), "*.sav");
    const std::optional<std::string> path =
        selectFile(app.toolkit, app.files, toCp437(" Datei Öffnen "), start, ".SAV");
    if (path && !path->empty()) openIntoApp(app, *path);
}

void saveCommand(App& app) {
    if (!app.game) return;
    // The save itself finds out, under its lock, whether another program
    // changed the file: one read per save, and a question only when it did.
    Status saved = saveSavedGame(*app.game, app.party);
    if (!saved.ok() && saved.error().problem == FileProblem::changedOnDisk) {
        if (!confirmOverwrite(app)) return;
        saved = saveSavedGame(*app.game, app.party, OnChangedFile::overwrite);
    }
    if (!saved.ok()) report(app, notSaved, app.game->path(), saved.error().reason);
}

}  // namespace q4
