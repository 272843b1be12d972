#pragma once
// The "Datei" and "Editieren" menus as tables: each entry's text, when it does
// something, and what it does. The menu bar shows the texts and the command loop
// carries out the same entries, so an entry's number is its place in its table.
#include <functional>
#include <vector>

#include "shell/app.h"

namespace q4 {

// When a chosen entry does something; otherwise it does nothing, silently.
enum class Guard {
    always,
    gameOpen,           // a saved game is open
    characterSelected,  // a roster slot with a name is selected
    spellCaster,        // ... and its class code has a spell list
};

using MenuAction = std::function<void(App&)>;

struct MenuCommand {
    const char* text = nullptr;  // UTF-8, "^" before the hot key; none: a separator line
    Guard guard = Guard::always;
    MenuAction run;            // none: choosing the entry does nothing
    bool endsProgram = false;  // after `run`, the command loop ends
};

struct CommandMenu {
    const char* title;  // UTF-8, "^" before the hot key
    std::vector<MenuCommand> entries;
};

struct CommandMenus {
    CommandMenu file;  // "^Datei"
    CommandMenu edit;  // "^Editieren"
};

// The program's menus with the commands they run.
CommandMenus commandMenus();

bool guardHolds(const App& app, Guard guard);

// What is missing for an entry whose guard does not hold (UTF-8, one status
// line), told to the user instead of nothing happening.
const char* refusalText(const App& app, Guard guard);

}  // namespace q4
