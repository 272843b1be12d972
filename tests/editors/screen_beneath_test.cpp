// What every editor leaves on the screen when it closes, by OK, by its cancel
// button and by Esc: the screen beneath comes back, or, where the dialog
// clears the whole screen by design, a blank screen with the cursor at home.
#include <gtest/gtest.h>

#include <functional>

#include "editor_harness.h"
#include "editors/editors.h"
#include "items/item_editors.h"

namespace q4 {
namespace {

enum class Leaves { screenBeneath, blankScreen };

using Script = std::function<void(ScriptedTerminal&)>;

Script altKey(char letter) {
    return [letter](ScriptedTerminal& t) { t.alt(letter); };
}

// Enter on control `control`, reached by Tab from the first.
Script enterOnControl(int control) {
    return [control](ScriptedTerminal& t) {
        for (int k = 1; k < control; ++k) t.key(key::tab);
        t.key(key::enter);
    };
}

struct EditorCase {
    const char* name;
    Editor edit;
    Leaves leaves;
    Script ok;
    Script cancel;
};

const EditorCase editorCases[] = {
    {"Charakter Werte", editAttributes, Leaves::blankScreen, altKey('o'), altKey('b')},
    {"Elementwiederstände", editResistances, Leaves::blankScreen, altKey('o'), altKey('b')},
    {"Sprüche", editSpells, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Talente", editSkills, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Alter", editAge, Leaves::screenBeneath, enterOnControl(4), enterOnControl(3)},
    {"Treffer/Magiepunkte", editPointsAndArmour, Leaves::screenBeneath, enterOnControl(5),
     enterOnControl(4)},
    {"Gold", editGold, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Edelsteine", editGems, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Essen", editFood, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Schlüssel", editKeys, Leaves::screenBeneath, enterOnControl(3), enterOnControl(2)},
    {"Gegenstände", editQuestItems, Leaves::screenBeneath, enterOnControl(4), enterOnControl(3)},
    {"Waffen", editWeapons, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Rüstungen", editArmour, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Accessoires", editAccessories, Leaves::screenBeneath, altKey('o'), altKey('a')},
    {"Verschiedenes", editMiscItems, Leaves::screenBeneath, altKey('o'), altKey('a')},
};

bool isBlankWithCursorHome(const Screen& screen) {
    for (int row = 1; row <= Screen::rows; ++row) {
        if (screen.text(row, 1, Screen::cols) != std::string(Screen::cols, ' ')) return false;
    }
    return screen.cursor.row == 1 && screen.cursor.col == 1;
}

TEST(EveryEditor, LeavesTheScreenBeneathOrABlankOneByOkCancelAndEsc) {
    const Script esc = [](ScriptedTerminal& t) { t.key(key::escape); };
    for (const EditorCase& c : editorCases) {
        const std::pair<const char*, const Script*> closings[] = {
            {"OK", &c.ok}, {"cancel", &c.cancel}, {"Esc", &esc}};
        for (const auto& [how, script] : closings) {
            EditorHarness h;
            h.character().classCode = 1;  // a class with spells, so every editor opens
            h.fillScreenWithPattern();
            const Screen before = h.toolkit.screen();
            (*script)(h.terminal);
            h.run(c.edit);
            const Screen& after = h.toolkit.screen();
            if (c.leaves == Leaves::screenBeneath) {
                EXPECT_TRUE(sameCells(after, before)) << c.name << " closed by " << how;
            } else {
                EXPECT_TRUE(isBlankWithCursorHome(after)) << c.name << " closed by " << how;
            }
        }
    }
}

}  // namespace
}  // namespace q4
