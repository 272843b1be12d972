#include "shell/file_commands.h"

#include <vector>

#include "filedialog/file_dialog.h"
#include "platform/file_services.h"
#include "savegame/saved_game.h"
#include "screen/cp437.h"
#include "shell/party_roster.h"

namespace q4 {

namespace {

// Splits a long path over lines that fit the message box.
std::vector<std::string> pathLines(const std::string& path) {
    constexpr std::size_t width = 60;
    std::string text = toCp437Shown(path);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < text.size(); i += width) lines.push_back(text.substr(i, width));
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
    for (std::string& line : pathLines(app.saveFilePath)) lines.push_back(line);
    lines.push_back("");
    lines.push_back(toCp437("Mit dem Stand des Editors überschreiben?"));
    int choice = app.toolkit.messageBox(toCp437(" Datei verändert "), lines,
                                        {toCp437(" ^Überschreiben "), toCp437(" ^Abbrechen ")});
    return choice == 1;
}

}  // namespace

void useDialogDisplaySettings(App& app) {
    app.toolkit.setGreyPalette(true);
    app.toolkit.setDialogPalette(6);
    app.toolkit.setWindowShadow(0);
}

bool openSavedGame(App& app, const std::string& path) {
    Result<SavedGame> opened = openSavedGame(path, app.systemCalls);
    if (!opened.ok()) {
        report(app, "Die Datei kann nicht geöffnet werden:", path, opened.error().reason);
        return false;
    }
    // Read everything into fresh copies first, so a failure leaves the open game as it was.
    SavedGame& game = opened.value();
    RosterNames names{};
    PartyModel party{};
    Status status = readRoster(game, names);
    if (status.ok()) status = loadSavedGame(game, party);
    if (!status.ok()) {
        report(app, "Der Spielstand kann nicht gelesen werden:", path, status.error().reason);
        return false;
    }
    app.game.emplace(std::move(game));
    app.saveFilePath = path;
    app.party = party;
    setRoster(app, names);
    return true;
}

void openCommand(App& app) {
    const std::string remembered = app.saveFilePath;
    useDialogDisplaySettings(app);
    std::string path = startPath(app.files.style(), app.saveFilePath, "*.sav");
    int newFileFlag = 0;  // always 0, so the name field is always enabled
    bool accepted = selectFile(app.toolkit, app.files, toCp437(" Datei Öffnen "), path, ".SAV",
                               newFileFlag, app.openCancelled);
    if (accepted && !app.openCancelled && !path.empty()) {
        app.newFileFlag = newFileFlag;
        if (!openSavedGame(app, path)) app.saveFilePath = remembered;
    } else {
        app.saveFilePath = remembered;
    }
    app.openCancelled = false;
}

void saveCommand(App& app) {
    if (!app.game) return;
    Result<bool> changed = fileChangedSinceLoad(*app.game);
    if (!changed.ok()) {
        report(app, notSaved, app.saveFilePath, changed.error().reason);
        return;
    }
    OnChangedFile onChanged = OnChangedFile::refuse;
    if (changed.value()) {
        if (!confirmOverwrite(app)) return;
        onChanged = OnChangedFile::overwrite;
    }
    Status saved = saveSavedGame(*app.game, app.party, onChanged);
    if (!saved.ok()) report(app, notSaved, app.saveFilePath, saved.error().reason);
}

}  // namespace q4
