#include "shell/command_loop.h"

#include "shell/menu_bar.h"
#include "shell/party_roster.h"
#include "shell/status_line.h"

namespace q4 {

namespace {

constexpr std::uint8_t desktopAttr = 0x30;  // black on cyan below the menu bar

// Returns false when the entry ends the program.
bool carryOut(App& app, const CommandMenu& menu, int entry) {
    if (entry < 1 || entry > static_cast<int>(menu.entries.size())) return true;
    const MenuCommand& command = menu.entries[static_cast<std::size_t>(entry - 1)];
    if (!guardHolds(app, command.guard)) return true;
    if (command.run) command.run(app);
    return !command.endsProgram;
}

}  // namespace

void startUp(App& app) {
    Toolkit& tk = app.toolkit;
    tk.setMenuBarSettings(MenuBarSettings{});
    tk.setWindowShadow(2);
    tk.setDialogPalette(1);
    tk.setTextColour(desktopAttr);
    tk.clearScreen(desktopAttr);
    app.party = emptyPartyModel();
    setPlaceholderRoster(app);
    buildMenuBar(app);
}

bool dispatch(App& app, const CommandMenus& menus, MenuChoice choice) {
    switch (choice.menu) {
        case menu::file:
            return carryOut(app, menus.file, choice.entry);
        case menu::personsLow:
        case menu::personsHigh:
            if (choice.entry >= 1 && choice.entry <= 10)
                selectRosterSlot(app, (choice.menu == menu::personsLow ? 0 : 10) + choice.entry);
            return true;
        case menu::edit:
            return carryOut(app, menus.edit, choice.entry);
        default:
            return true;
    }
}

void commandLoop(App& app, const CommandMenus& menus) {
    Toolkit& tk = app.toolkit;
    for (;;) {
        drawStatusLine(app);
        const std::optional<MenuChoice> choice = tk.runMenuBar();
        if (tk.quitRequested()) return;
        if (!choice) continue;
        if (!dispatch(app, menus, *choice)) return;
        if (tk.quitRequested()) return;
    }
}

}  // namespace q4
