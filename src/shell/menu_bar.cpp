#include "shell/menu_bar.h"

#include <string>
#include <vector>

#include "screen/cp437.h"

namespace q4 {

namespace {

MenuEntry entry(const char* utf8) {
    return MenuEntry{toCp437(utf8)};
}
MenuEntry separator() {
    return MenuEntry{"", true};
}

std::vector<MenuEntry> fileMenu() {
    return {entry("^Öffnen"), entry("^Speichern"), separator(), entry("^Beenden")};
}

std::vector<MenuEntry> editMenu() {
    return {entry("^Charakter Werte"),
            entry("^Elementwiederstände"),
            entry("^Talente"),
            entry("^Sprüche"),
            entry("^Waffen"),
            entry("^Rüstungen"),
            entry("^Accessoires"),
            entry("^Verschiedenes"),
            entry("A^lter"),
            entry("Tre^ffer/Magiepunkte"),
            separator(),
            entry("^Gold"),
            entry("E^delsteine"),
            entry("Esse^n"),
            entry("Sc^hlüssel"),
            entry("Gegenst^ände")};
}

// An empty roster entry adds nothing; names are shown byte for byte, 0 as blank.
std::vector<MenuEntry> rosterMenu(const App& app, int firstSlot) {
    std::vector<MenuEntry> entries;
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
    tk.addMenu(toCp437("^Datei"), fileMenu());
    tk.addMenu(toCp437("^Person 1-10"), rosterMenu(app, 1));
    tk.addMenu(toCp437("Pe^rson 11-20"), rosterMenu(app, 11));
    tk.addMenu(toCp437("^Editieren"), editMenu());
}

}  // namespace q4
