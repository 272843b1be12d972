#pragma once
// Start-up and the command loop: the menu bar asks for a command, and the menu's
// table carries it out when its guard holds; nothing happens otherwise.
#include <functional>
#include <string>

#include "shell/app.h"
#include "shell/menu_commands.h"

namespace q4 {

// Start-up steps up to the command loop: screen, menu-bar settings, shadow and
// colour scheme, the empty model, the placeholder roster entries, the menu bar.
void startUp(App& app);

// Runs until "Beenden" or until the terminal asks the program to end. Nothing
// is saved on the way out. `betweenCommands`, when given, runs before the menu
// bar is entered each time: a front end's own requests are carried out there,
// never in the middle of a dialog. It returns true when it did something, so
// the status line is drawn afresh.
void commandLoop(App& app, const CommandMenus& menus,
                 const std::function<bool(App&)>& betweenCommands = {});

// What one menu choice did.
struct Dispatched {
    bool endsProgram = false;
    std::string refusal;  // code page 437: what the refused entry needs; empty when it ran
};

// Carries out one menu choice, when its guard holds.
Dispatched dispatch(App& app, const CommandMenus& menus, MenuChoice choice);

}  // namespace q4
