// A small program for the end-to-end tests of the curses terminal: the menu bar
// of q4edit with a few entries, one dialog with a number field and two buttons,
// and a status line that tells what the last action was.
//   "^Datei" / "^Öffnen"   opens the dialog " Gold ändern " (field, list, buttons)
//   "^Datei" / "^Beenden"  ends the program
//   "^Editieren" / any     shows the chosen entry in the status line
// With --grey the grey palette is on from the start.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "terminal/terminal_curses.h"
#include "toolkit/toolkit.h"

namespace {

using q4::toCp437;

void statusLine(q4::Toolkit& tk, const std::string& utf8) {
    std::string text = toCp437(utf8);
    text.resize(q4::Screen::cols, ' ');
    tk.screen().put(25, 1, text, 0x30);
}

void buildMenuBar(q4::Toolkit& tk) {
    tk.setMenuBarTitle(toCp437("Quorvandel  IV"));
    tk.addMenu(toCp437("^Datei"),
               {{toCp437("^Öffnen")}, {toCp437("^Speichern")}, {"", true}, {toCp437("^Beenden")}});
    tk.addMenu(toCp437("^Editieren"), {{toCp437("^Charakter Werte")},
                                       {toCp437("^Elementwiederstände")},
                                       {toCp437("^Talente")},
                                       {toCp437("^Sprüche")},
                                       {"", true},
                                       {toCp437("^Gold")},
                                       {toCp437("Gegenst^ände")}});
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

struct Choices {
    std::string gold = "    1234";
    int klasse = 1;
};

// Gold (a number field), Klasse (a list box) and two buttons.
void editGold(q4::Toolkit& tk, Choices& choices) {
    static const std::vector<std::string> classes = {
        toCp437("Krieger"), toCp437("Magier"), toCp437("Priester"),
        toCp437("Dieb"),    toCp437("Jäger"),  toCp437("Barde"),
    };
    int row = 0, col = 0;
    tk.openDialog(row, col, 14, 40, toCp437(" Gold ändern "), q4::WindowFrame::framed);
    std::string text = choices.gold;
    int klasse = choices.klasse;
    tk.addNumberField(2, 3, toCp437("^Gold:"), 2, 20, 8, text);
    tk.setListHeight(4);
    tk.addListBox(4, 3, toCp437("^Klasse:"), 4, 20, 12, classes, klasse);
    tk.addButton(10, 6, toCp437("  ^Ok  "));
    tk.addButton(10, 22, toCp437(" ^Abbruch "));
    const int control = tk.runDialog();
    const bool accepted = tk.lastKey() == q4::key::enter && control != 4;
    tk.closeDialog();
    if (accepted) {
        choices.gold = text;
        choices.klasse = klasse;
    }
    statusLine(tk, accepted ? "Gold übernommen: " + trimmed(choices.gold) +
                                  ", Klasse: " + q4::cp437ToUtf8(classes[klasse - 1])
                            : "Dialog abgebrochen");
}

int run(bool grey) {
    q4::CursesTerminal terminal;
    q4::Toolkit tk(terminal);
    tk.setMenuBarSettings(q4::MenuBarSettings{});
    tk.setWindowShadow(q4::WindowShadow::rightAndBelow);
    tk.setDialogPalette(grey ? q4::DialogPalette::shadowedButtons : q4::DialogPalette::plain);
    tk.setGreyPalette(grey);
    tk.clearScreen(0x30);
    buildMenuBar(tk);
    statusLine(tk, "Bereit");
    Choices choices;
    while (!tk.quitRequested()) {
        const std::optional<q4::MenuChoice> choice = tk.runMenuBar();
        if (tk.quitRequested()) break;
        if (!choice) {
            statusLine(tk, tk.lastKey() == q4::key::escape ? "Menü verlassen (Esc)"
                                                           : "Menü verlassen (F10)");
            continue;
        }
        const int menu = choice->menu, entry = choice->entry;
        if (menu == 1 && entry == 4) break;
        if (menu == 1 && entry == 1) {
            editGold(tk, choices);
        } else {
            statusLine(
                tk, "Gewählt: Menü " + std::to_string(menu) + " Eintrag " + std::to_string(entry));
        }
    }
    terminal.restore();
    std::puts(tk.quitRequested() ? "dialog_demo: beendet durch Signal" : "dialog_demo: beendet");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool grey = argc > 1 && std::strcmp(argv[1], "--grey") == 0;
    try {
        return run(grey);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dialog_demo: %s\n", e.what());
        return 1;
    }
}
