/*
 * Turns the command tables and the twenty roster entries into the toolkit's menus. The outer two
 * copy their tables row by row; the two between show ten roster slots each, as they are at the
 * moment of building. A later roster change reaches the bar only through another buildMenuBar
 * call, as setRoster makes.
 */
#include "shell/menu_bar.h"

#include <string>
#include <vector>

#include "screen/cp437.h"
#include "shell/menu_commands.h"

namespace q4 {

namespace {

MenuEntry separator() {
    return MenuEntry{"", true};
}

std::vector<MenuEntry> menuEntries(const CommandMenu& menu) {
    std::vector<MenuEntry> out;
    // One entry per row, separators included, so a command keeps its table position in the menu.
    for (const MenuCommand& command : menu.entries)
        out.push_back(command.text ? MenuEntry{toCp437(command.text)} : separator());
    return out;
}

// An empty roster entry adds nothing; names are shown byte for byte, 0 as blank.
std::vector<MenuEntry> rosterMenu(const App& app, int firstSlot) {
    std::vector<MenuEntry> entries;
    // Slots count from 1, the array from 0: firstSlot 11 reads elements 10 to 19.
    for (int slot = firstSlot; slot < firstSlot + 10; ++slot) {
        const RosterEntry& r = app.rosterEntry[static_cast<std::size_t>(slot - 1)];
        switch (r.kind) {
            case RosterEntry::Kind::empty:
                break;
            case RosterEntry::Kind::separator:
                entries.push_back(separator());
                break;
            case RosterEntry::Kind::name: {
                std::string text(r.bytes.begin(), r.bytes.end());
                for (char& c : text)
                    if (c == '\0') c = ' ';
                entries.push_back(MenuEntry{text, false, true});
                break;
            }
        }
    }
    return entries;
}

}  // namespace

void buildMenuBar(App& app) {
    Toolkit& tk = app.toolkit;
    tk.setMenuBarSettings(MenuBarSettings{});  // the defaults are the program's colours and layout
    tk.setMenuBarTitle(toCp437("Quorvandel  IV"));
    const CommandMenus menus = commandMenus();
    // The order of these four calls must match the menu numbers in menu_bar.h.
    tk.addMenu(toCp437(menus.file.title), menuEntries(menus.file));
    tk.addMenu(toCp437("^Person 1-10"), rosterMenu(app, 1));
    tk.addMenu(toCp437("Pe^rson 11-20"), rosterMenu(app, 11));
    tk.addMenu(toCp437(menus.edit.title), menuEntries(menus.edit));
}

}  // namespace q4
