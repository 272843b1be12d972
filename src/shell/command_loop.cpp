#include "shell/command_loop.h"

#include "editors/editors.h"
#include "items/item_editors.h"
#include "shell/file_commands.h"
#include "shell/menu_bar.h"
#include "shell/party_roster.h"
#include "shell/status_line.h"

namespace q4 {

namespace {

constexpr std::uint8_t desktopAttr = 0x30;  // black on cyan below the menu bar

bool guardHolds(const App& app, Guard guard) {
    switch (guard) {
        case Guard::gameOpen:
            return app.game.has_value();
        case Guard::characterSelected:
            return app.currentCharacter != 0;
        case Guard::spellCaster:
            return app.currentCharacter != 0 &&
                   isSpellCaster(app.party.character(app.currentCharacter).classCode);
    }
    return false;
}

void runEditCommand(App& app, const std::vector<EditCommand>& commands, int entryNumber) {
    for (const EditCommand& command : commands) {
        if (command.entry != entryNumber) continue;
        if (command.run && guardHolds(app, command.guard))
            command.run(EditorContext{app.toolkit, app.party, app.currentCharacter});
        return;
    }
}

}  // namespace

bool isSpellCaster(int classCode) {
    switch (classCode) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 9:
            return true;
        default:
            return false;
    }
}

std::vector<EditCommand> editCommands() {
    return {
        {1, Guard::characterSelected, editAttributes},
        {2, Guard::characterSelected, editResistances},
        {3, Guard::characterSelected, editSkills},
        {4, Guard::spellCaster, editSpells},
        {5, Guard::characterSelected, editWeapons},
        {6, Guard::characterSelected, editArmour},
        {7, Guard::characterSelected, editAccessories},
        {8, Guard::characterSelected, editMiscItems},
        {9, Guard::characterSelected, editAge},
        {10, Guard::characterSelected, editPointsAndArmour},
        {12, Guard::gameOpen, editGold},
        {13, Guard::gameOpen, editGems},
        {14, Guard::gameOpen, editFood},
        {15, Guard::gameOpen, editKeys},
        {16, Guard::gameOpen, editQuestItems},
    };
}

void startUp(App& app) {
    Toolkit& tk = app.toolkit;
    tk.setMenuBarSettings(MenuBarSettings{});
    tk.setWindowShadow(2);
    tk.setDialogPalette(1);
    tk.setTextColour(desktopAttr);
    tk.clearScreen(desktopAttr);
    app.party = PartyModel{};
    setPlaceholderRoster(app);
    buildMenuBar(app);
}

bool dispatch(App& app, const std::vector<EditCommand>& commands, int menuNumber, int entryNumber) {
    switch (menuNumber) {
        case menu::file:
            if (entryNumber == 1) openCommand(app);
            if (entryNumber == 2 && app.game) saveCommand(app);
            return entryNumber != 4;
        case menu::personsLow:
        case menu::personsHigh:
            if (entryNumber >= 1 && entryNumber <= 10)
                selectRosterSlot(app, (menuNumber == menu::personsLow ? 0 : 10) + entryNumber);
            return true;
        case menu::edit:
            runEditCommand(app, commands, entryNumber);
            return true;
        default:
            return true;
    }
}

void commandLoop(App& app, const std::vector<EditCommand>& commands) {
    Toolkit& tk = app.toolkit;
    for (;;) {
        drawStatusLine(app);
        const std::optional<MenuChoice> choice = tk.runMenuBar();
        if (tk.quitRequested()) return;
        if (!choice) continue;
        if (!dispatch(app, commands, choice->menu, choice->entry)) return;
        if (tk.quitRequested()) return;
    }
}

}  // namespace q4
