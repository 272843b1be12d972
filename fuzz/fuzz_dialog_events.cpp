// Random keys, mouse events, pastes and pauses into a dialog with every kind of control and into
// the menu bar: nothing may crash, and the bound variables stay within what the
// controls allow (field lengths, list selections, check-list bits).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace {

using namespace q4;

constexpr KeyCode specialKeys[] = {
    key::enter,  key::escape,   key::tab,  key::shiftTab, key::backspace, key::space,
    key::up,     key::down,     key::left, key::right,    key::home,      key::end,
    key::pageUp, key::pageDown, key::del,  key::f10,
};

void require(bool ok) {
    if (!ok) std::abort();
}

// Two bytes make one event: a kind and a value.
void feed(ScriptedTerminal& term, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::size_t left = size - i;
        const std::uint8_t kind = data[i] % 8;
        const std::uint8_t value = data[i + 1];
        switch (kind) {
            case 0:
                term.key(specialKeys[value % std::size(specialKeys)]);
                break;
            case 1:
                term.key(typedKey(value));
                break;
            case 2:
                term.key(altKey(value));
                break;
            case 3:
                term.click(1 + value % 25, 1 + (value * 7) % 80);
                break;
            case 4:
                term.doubleClick(1 + value % 25, 1 + (value * 13) % 80);
                break;
            case 5:
                term.wheel(1 + value % 25, 1 + (value * 3) % 80, value & 1);
                break;
            case 6:
                // A few bytes of the input itself, so pastes hold any code page 437 text.
                term.paste(std::string(reinterpret_cast<const char*>(data + i),
                                       std::min<std::size_t>(left, value % 8)));
                break;
            default:
                // Long enough pauses reset the lists' type-ahead prefix.
                term.pause(std::chrono::milliseconds(value * 8));
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedTerminal term;
    feed(term, data, size);
    Toolkit tk(term);
    tk.setMenuBarTitle("Quorvandel  IV");
    tk.addMenu("^Datei", {{"^Offnen"}, {"", true}, {"^Beenden"}});
    tk.addMenu("^Leer", {{"", true}});

    std::string number = " 15";
    std::string text = "abc";
    std::vector<std::string> items{"Eins", "Zwei", "Drei", "Vier", "Fuenf", "Sechs", "", "x"};
    int selection = 99;
    int marks = 0;
    int row = 0, col = 0;
    // The first byte picks the settings, so both schemes and both list modes are fuzzed.
    const std::uint8_t settings = size > 0 ? data[0] : 0;
    tk.setDialogPalette(settings & 1 ? DialogPalette::shadowedButtons : DialogPalette::plain);
    tk.setWindowShadow(settings & 2 ? WindowShadow::none : WindowShadow::rightAndBelow);
    tk.setListHeight(3);
    tk.setFieldWidthLimit(8);
    tk.openDialog(row, col, 14, 50, " Fuzz ", WindowFrame::framed);
    tk.setListMoveEndsRun((settings & 4) != 0);
    tk.addNumberField(1, 2, "^Zahl", 1, 10, 4, number);
    tk.addTextField(2, 2, "^Text", 2, 10, 20, text);
    tk.addListBox(4, 2, "^Liste", 5, 2, 10, items, selection);
    tk.addCheckList(4, 20, "^Marken", 5, 20, "A:B:C", marks);
    tk.addButton(10, 5, " ^Ok ");
    tk.addButton(10, 20, " ^Ab ");
    tk.enableControl(5, false);
    try {
        for (int run = 0; run < 1000; ++run) {
            const int control = tk.runDialog();
            require(control >= 1 && control <= 6 && control != 5);
            require(tk.lastKey() == key::enter || tk.lastKey() == key::escape);
            require(number.size() <= 4 && text.size() <= 20);
            require((marks & ~0b111) == 0);
            if (selection != 99) require(selection >= 1 && selection <= 6);
            if (run % 3 == 2) {
                const std::optional<MenuChoice> choice = tk.runMenuBar();
                require(choice.has_value() == (tk.lastKey() == key::enter));
                if (choice)
                    require(choice->menu == 1 && (choice->entry == 1 || choice->entry == 3));
            }
        }
    } catch (const ScriptExhausted&) {
    }
    tk.closeDialog();
    return 0;
}
