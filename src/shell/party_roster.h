#pragma once
// The roster menus' entries and the selection of a character.
#include "shell/app.h"

namespace q4 {

// Before any saved game is open: slots 1 and 11 are separator lines, the rest empty.
void setPlaceholderRoster(App& app);

// Takes the twenty names just read, clears the selection and rebuilds the menu bar.
void setRoster(App& app, const RosterNames& names);

// A slot whose name begins with byte 0 selects no character (and clears a selection).
void selectRosterSlot(App& app, int slot);

}  // namespace q4
