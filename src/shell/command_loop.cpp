/*
 * Prepares the screen and an empty model, then turns menu choices into actions until the program
 * ends. startUp comes first, as it builds the menu bar the loop runs. Each choice goes through
 * dispatch, which selects a roster slot or has carryOut run a table entry; the result travels back
 * so that the loop shows refusals.
 */
#include "shell/command_loop.h"

#include "screen/cp437.h"
#include "shell/menu_bar.h"
#include "shell/party_roster.h"
#include "shell/status_line.h"

namespace q4 {

namespace {

constexpr std::uint8_t desktopAttr = 0x30;  // black on cyan below the menu bar

Dispatched carryOut(App& app, const CommandMenu& menu, int entry) {
    // Entries count from 1; one outside the table gives the same empty result as a command that
    // ran.
    if (entry < 1 || entry > static_cast<int>(menu.entries.size())) return {};
    const MenuCommand& command = menu.entries[static_cast<std::size_t>(entry - 1)];
    if (!guardHolds(app, command.guard))
        return {.endsProgram = false, .refusal = toCp437(refusalText(app, command.guard))};
    // run may be empty; such an entry can still end the program.
    if (command.run) command.run(app);
    return {.endsProgram = command.endsProgram, .refusal = {}};
}

}  // namespace

void startUp(App& app) {
    Toolkit& tk = app.toolkit;
    tk.setMenuBarSettings(MenuBarSettings{});
    tk.setWindowShadow(WindowShadow::rightAndBelow);
    tk.setDialogPalette(DialogPalette::plain);
    tk.setTextColour(desktopAttr);
    tk.clearScreen(desktopAttr);
    app.party = emptyPartyModel();
    setPlaceholderRoster(app);
    buildMenuBar(app);
}

Dispatched dispatch(App& app, const CommandMenus& menus, MenuChoice choice) {
    switch (choice.menu) {
        case menu::file:
            return carryOut(app, menus.file, choice.entry);
        case menu::personsLow:
        case menu::personsHigh:
            // personsHigh continues the numbering: its entry 3 selects slot 13.
            if (choice.entry >= 1 && choice.entry <= 10)
                selectRosterSlot(app, (choice.menu == menu::personsLow ? 0 : 10) + choice.entry);
            return {};
        case menu::edit:
            return carryOut(app, menus.edit, choice.entry);
        default:
            return {};
    }
}

void commandLoop(App& app, const CommandMenus& menus,
                 const std::function<bool(App&)>& betweenCommands) {
    Toolkit& tk = app.toolkit;
    drawStatusLine(app);
    for (;;) {
        if (betweenCommands && betweenCommands(app)) drawStatusLine(app);
        const std::optional<MenuChoice> choice = tk.runMenuBar();
        // Tested before the choice, so that a quit request carries out no further command.
        if (tk.quitRequested()) return;
        if (!choice) continue;
        const Dispatched done = dispatch(app, menus, *choice);
        if (done.endsProgram || tk.quitRequested()) return;
        // Drawn before notify, so the status line is up to date when the message appears.
        drawStatusLine(app);
        if (!done.refusal.empty()) tk.notify(done.refusal);
    }
}

}  // namespace q4
