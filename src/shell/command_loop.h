#pragma once
// Start-up and the command loop: the menu bar asks for a command, the dispatch
// table carries it out when its guard holds, and nothing happens otherwise.
#include <functional>
#include <string>
#include <vector>

#include "editors/editor_context.h"
#include "shell/app.h"

namespace q4 {

// When an entry of the "Editieren" menu does something.
enum class Guard {
    gameOpen,           // a saved game is open
    characterSelected,  // a roster slot with a name is selected
    spellCaster,        // ... and its class code has a spell list
};

using Editor = std::function<void(const EditorContext&)>;

struct EditCommand {
    int entry;  // entry number in the "Editieren" menu, separators counted
    Guard guard;
    Editor run;  // empty: the entry does nothing
};

// The "Editieren" entries and their editors.
std::vector<EditCommand> editCommands();

// True for the class codes that have a spell list.
bool isSpellCaster(int classCode);

// Start-up steps up to the command loop: screen, menu-bar settings, shadow and
// colour scheme, the empty model, the placeholder roster entries, the menu bar.
void startUp(App& app);

// Runs until "Beenden" or until the terminal asks the program to end. Nothing
// is saved on the way out.
void commandLoop(App& app, const std::vector<EditCommand>& commands);

// Carries out one menu choice (menu number 1..4, entry number from 1).
// Returns false when the choice ends the program.
bool dispatch(App& app, const std::vector<EditCommand>& commands, int menuNumber, int entryNumber);

}  // namespace q4
