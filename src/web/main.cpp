// q4edit in the browser: the editor's shell with the page as its terminal and
// the page's files.
#include "savegame/saved_game.h"
#include "shell/command_loop.h"
#include "shell/file_commands.h"
#include "web/page_file_services.h"
#include "web/page_system_calls.h"
#include "web/page_terminal.h"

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
    commandLoop(app, menus, [&terminal](App& a) {
        terminal.setAtMenuBar(false);
        const std::optional<std::string> path = terminal.takeOpenRequest();
        if (path) {
            useDialogDisplaySettings(a);
            openIntoApp(a, *path);
        }
        terminal.setAtMenuBar(true);
        return path.has_value();
    });
    web::announceEnd();
    return 0;
}
