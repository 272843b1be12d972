/*
 * Changes the roster entries and the selected character, both kept in the App, for the menus and
 * editors to read.
 */
#include "shell/party_roster.h"

#include "shell/menu_bar.h"

namespace q4 {

void setPlaceholderRoster(App& app) {
    for (RosterEntry& entry : app.rosterEntry) entry = RosterEntry{};
    app.rosterEntry[0].kind = RosterEntry::Kind::separator;
    app.rosterEntry[10].kind = RosterEntry::Kind::separator;
}

void setRoster(App& app, const RosterNames& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        app.rosterEntry[i] = RosterEntry{RosterEntry::Kind::name, names[i]};
    // The old number would select a person of the new party unasked.
    app.currentCharacter = 0;
    buildMenuBar(app);
}

void selectRosterSlot(App& app, int slot) {
    // A number outside the roster leaves the selection as it was.
    if (slot < 1 || slot > layout::characterCount) return;
    app.currentCharacter =
        app.rosterEntry[static_cast<std::size_t>(slot - 1)].selectable() ? slot : 0;
}

}  // namespace q4
