// While a number field of an editor has the focus, the status line names the
// field and its range, and says what Enter does.
#include <gtest/gtest.h>

#include "editor_harness.h"
#include "editors/editors.h"
#include "items/item_editors.h"

namespace q4 {
namespace {

TEST(RangeHints, EveryKindOfNumberFieldNamesItsLabelAndRange) {
    struct Case {
        Editor edit;
        int tabs;  // from the first control to the field
        const char* said;
    };
    const Case cases[] = {
        {editAttributes, 0, "Kraft: 0 bis 255"},
        {editAttributes, 6, "Glück: 0 bis 255"},
        // The second value of a pair is labelled "/" only.
        {editAttributes, 10, "Kraft, zweiter Wert: 0 bis 255"},
        {editResistances, 13, "Magie, zweiter Wert: 0 bis 255"},
        {editAge, 0, "natürliches Alter: 18 bis 254"},
        {editAge, 1, "unnatürliches Alter: 0 bis 255"},
        {editPointsAndArmour, 0, "zusätzliche Rüstungsklasse: 0 bis 255"},
        {editPointsAndArmour, 1, "Trefferpunkte: -32768 bis 32767"},
        {editGold, 0, "Gold: 0 bis 4294967295"},
        {editFood, 0, "Portionen: 0 bis 65535"},
        {editQuestItems, 4, "Phirnawurzeln: 0 bis 255"},
        {editQuestItems, 5, "Megakredite: 0 bis 255"},
        {editMiscItems, 3, "Anwendungen: 0 bis 63"},
    };
    for (const Case& c : cases) {
        EditorHarness h;
        for (int i = 0; i < c.tabs; ++i) h.terminal.key(key::tab);
        const Screen& s = h.shownAfterScript(c.edit);
        const std::string said = std::string(" ") + c.said + " - Enter zeigt den Wert im Bereich";
        EXPECT_SHOWN(s, Screen::rows, 1, said);
        EXPECT_EQ(textOf(s, Screen::rows, static_cast<int>(toCp437(said).size()) + 1, 1), " ")
            << c.said;
        EXPECT_EQ(s.attr(Screen::rows, 1), 0x30) << c.said;
    }
}

TEST(RangeHints, TheStatusLineComesBackWhenTheEditorCloses) {
    EditorHarness h;
    h.fillScreenWithPattern();
    const Screen before = h.toolkit.screen();
    for (int i = 0; i < 4; ++i) h.terminal.key(key::tab);  // Phirnawurzeln
    h.terminal.pause().key(key::escape);
    h.run(editQuestItems);
    EXPECT_EQ(textOf(h.terminal.screens().back(), Screen::rows, 2, 13), "Phirnawurzeln");
    EXPECT_TRUE(sameCells(h.toolkit.screen(), before));
}

}  // namespace
}  // namespace q4
