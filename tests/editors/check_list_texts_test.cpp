// Every check list of every editor shows each of its texts whole: the names of
// keys, quest items, skills and spells as the game names them, none cut short.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "editor_harness.h"
#include "editors/editors.h"
#include "items/item_editors.h"
#include "support/name_texts.h"

namespace q4 {
namespace {

using Texts = std::span<const char* const>;

const std::vector<const char*> weaponFlagTexts = {"Defekt", "Verflucht"};

// Where a list's first mark stands on the screen, and its texts.
struct ListOnScreen {
    int row;
    int col;
    Texts texts;
};

struct Case {
    const char* editor;
    Editor edit;
    int classCode;  // chooses the spell table
    std::vector<ListOnScreen> lists;
};

std::vector<ListOnScreen> spellLists(Texts table) {
    return {{3, 3, table.first(13)}, {3, 28, table.subspan(13, 13)}, {3, 53, table.subspan(26)}};
}

TEST(CheckListTexts, EveryTextOfEveryCheckListShowsWhole) {
    const Texts quests(test::questItemTexts);
    const Texts skills(test::skillTexts);
    const Case cases[] = {
        {"Schlüssel", editKeys, 0, {{7, 19, test::keyTexts}}},
        {"Gegenstände", editQuestItems, 0, {{5, 4, quests.first(13)}, {5, 42, quests.subspan(13)}}},
        {"Talente", editSkills, 0, {{6, 4, skills.first(9)}, {6, 29, skills.subspan(9)}}},
        {"Sprüche, class 1", editSpells, 1, spellLists(test::spellTexts1)},
        {"Sprüche, class 2", editSpells, 2, spellLists(test::spellTexts2)},
        {"Sprüche, class 8", editSpells, 8, spellLists(test::spellTexts3)},
        {"Waffen", editWeapons, 0, {{16, 47, weaponFlagTexts}}},
    };
    for (const Case& c : cases) {
        EditorHarness h;
        h.character().classCode = c.classCode;
        const Screen& s = h.shownAfterScript(c.edit);
        for (const ListOnScreen& list : c.lists) {
            for (std::size_t i = 0; i < list.texts.size(); ++i) {
                const std::string shown = std::string("[ ] ") + list.texts[i];
                EXPECT_SHOWN(s, list.row + static_cast<int>(i), list.col, shown)
                    << " - " << c.editor << ", item " << i + 1;
            }
        }
    }
}

}  // namespace
}  // namespace q4
