/*
 * Defines the rows of the two command menus and the conditions they run under. commandMenus builds
 * the tables afresh on each call, guardHolds tests a row's condition against the App's current
 * state, and refusalText names the first thing missing when that test fails.
 */
#include "shell/menu_commands.h"

#include "editors/editors.h"
#include "items/item_editors.h"
#include "names/spell_names.h"
#include "shell/file_commands.h"

namespace q4 {

namespace {

using EditorFunction = void (*)(const EditorContext&);

// An editor works on the model and the selected character, never on the shell.
MenuAction editor(EditorFunction edit) {
    // Only the function pointer is captured; the context is made at each run, so the editor gets
    // the character selected then, not when the table was built.
    return [edit](App& app) { edit(EditorContext{app.toolkit, app.party, app.currentCharacter}); };
}

const MenuCommand separator{};

}  // namespace

CommandMenus commandMenus() {
    // Separators count as rows: "^Gold" is entry 12, after ten character rows and a line. A row
    // inserted above it shifts its number.
    return {
        {"^Datei",
         {
             {"^Öffnen", Guard::always, openCommand},
             {"^Speichern", Guard::gameOpen, saveCommand},
             separator,
             {.text = "^Beenden", .guard = Guard::always, .run = nullptr, .endsProgram = true},
         }},
        {"^Editieren",
         {
             {"^Charakter Werte", Guard::characterSelected, editor(editAttributes)},
             {"^Elementwiederstände", Guard::characterSelected, editor(editResistances)},
             {"^Talente", Guard::characterSelected, editor(editSkills)},
             {"^Sprüche", Guard::spellCaster, editor(editSpells)},
             {"^Waffen", Guard::characterSelected, editor(editWeapons)},
             {"^Rüstungen", Guard::characterSelected, editor(editArmour)},
             {"^Accessoires", Guard::characterSelected, editor(editAccessories)},
             {"^Verschiedenes", Guard::characterSelected, editor(editMiscItems)},
             {"A^lter", Guard::characterSelected, editor(editAge)},
             {"Tre^ffer/Magiepunkte", Guard::characterSelected, editor(editPointsAndArmour)},
             separator,
             {"^Gold", Guard::gameOpen, editor(editGold)},
             {"E^delsteine", Guard::gameOpen, editor(editGems)},
             {"Esse^n", Guard::gameOpen, editor(editFood)},
             {"Sc^hlüssel", Guard::gameOpen, editor(editKeys)},
             {"Gegenst^ände", Guard::gameOpen, editor(editQuestItems)},
         }},
    };
}

bool guardHolds(const App& app, Guard guard) {
    switch (guard) {
        case Guard::always:
            return true;
        case Guard::gameOpen:
            return app.game.has_value();
        case Guard::characterSelected:
            return app.currentCharacter != 0;
        case Guard::spellCaster:
            // 0 means nobody is selected, so it is tested before the party is asked for that
            // character.
            return app.currentCharacter != 0 &&
                   castsSpells(app.party.character(app.currentCharacter).classCode);
    }
    return false;
}

// The checks go from the widest need to the narrowest: for a spell row with no file open, the
// answer is to open one. The first two do not look at `guard`, so the text fits only a guard that
// does not hold.
const char* refusalText(const App& app, Guard guard) {
    if (!guardHolds(app, Guard::gameOpen)) return "Zuerst einen Spielstand öffnen: Datei / Öffnen";
    if (!guardHolds(app, Guard::characterSelected))
        return "Zuerst eine Person wählen: Menü \"Person 1-10\" oder \"Person 11-20\"";
    if (guard == Guard::spellCaster)
        return "Diese Person zaubert nicht: ihre Klasse hat keine Sprüche";
    return "";
}

}  // namespace q4
