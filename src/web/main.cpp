// q4edit in the browser: the editor's shell with the page as its terminal and
// the page's files.
#include <string>
#include <vector>

#include "savegame/saved_game.h"
#include "screen/cp437.h"
#include "shell/command_loop.h"
#include "shell/file_commands.h"
#include "web/page_file_services.h"
#include "web/page_system_calls.h"
#include "web/page_terminal.h"

namespace {

// A path on one line of a message box: its end, where the name is.
std::string shownPath(const std::string& path) {
    constexpr std::size_t width = 60;
    const std::string shown = q4::toCp437Shown(path);
    return shown.size() <= width ? shown : "..." + shown.substr(shown.size() - (width - 3));
}

// A file given to the page would replace edits not yet saved: the user is
// asked first (the terminal's "Öffnen" is the user's own choice; a file
// dropped while a dialog was open is not).
bool replaceUnsavedEdits(q4::App& app, const std::string& path) {
    using q4::toCp437;
    const std::vector<std::string> lines{toCp437("Die Änderungen an"), shownPath(app.game->path()),
                                         toCp437("sind nicht gespeichert. Stattdessen öffnen:"),
                                         shownPath(path)};
    // A question: keys typed before it appeared do not answer it, and Enter
    // alone keeps the edits.
    return app.toolkit.question(toCp437(" Nicht gespeichert "), lines,
                                {toCp437(" ^Abbrechen "), toCp437(" ^Öffnen ")}) == 2;
}

}  // namespace

int main() {
    using namespace q4;
    web::PageTerminal terminal;
    Toolkit toolkit(terminal);
    web::PageFileServices files;
    web::PageSystemCalls calls;
    App app(toolkit, files, calls);
    const auto unsaved = [&app] { return app.game && !(app.party == app.game->party()); };
    terminal.beforeEachWait([&unsaved] { web::announceUnsaved(unsaved()); });
    startUp(app);

    // A file given to the page is opened between two commands; while a
    // command runs (a dialog is open) it waits for the command to end. A save
    // that had nothing to write still gives the user the file (a download).
    CommandMenus menus = commandMenus();
    for (CommandMenu* menu : {&menus.file, &menus.edit}) {
        for (MenuCommand& entry : menu->entries) {
            if (!entry.run) continue;
            entry.run = [&terminal, &calls, &unsaved, run = std::move(entry.run)](App& a) {
                terminal.setAtMenuBar(false);
                run(a);
                const std::optional<std::string> unchanged = calls.takeSaveWithoutWrites();
                if (unchanged && !unsaved()) web::announceSavedUnchanged(*unchanged);
            };
        }
    }
    commandLoop(app, menus, [&terminal, &unsaved](App& a) {
        terminal.setAtMenuBar(false);
        const std::optional<std::string> path = terminal.takeOpenRequest();
        if (path && (!unsaved() || replaceUnsavedEdits(a, *path))) {
            useDialogDisplaySettings(a);
            openIntoApp(a, *path);
        }
        terminal.setAtMenuBar(true);
        return path.has_value();
    });
    web::announceEnd();
    return 0;
}
