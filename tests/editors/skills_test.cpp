// The skills editor: check lists of skill names, flags of 1 or more marked.
#include <gtest/gtest.h>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// Each test gets a new harness, so flags a test does not set are expected to be 0.
class SkillsEditor : public ::testing::Test {
  protected:
    void run() {
        editSkills(h.context());
        // Fails when keys are left over. Without it, a dialog that closed too early could still
        // pass a test that expects unchanged flags.
        EXPECT_EQ(h.terminal.remaining(), 0u) << "the dialog ended before the script did";
    }
    EditorHarness h;
};

// Window at row 4, column 2; the lists at window (2, 2) and (2, 27).
constexpr int firstSkillRow = 6;
constexpr int firstSkillCol = 4;
constexpr int secondSkillCol = 29;

TEST_F(SkillsEditor, ShowsTitleAndNamesWithTheirMarks) {
    h.character().skills[1] = 1;
    const Screen& s = h.shownAfterScript(editSkills);
    EXPECT_SHOWN(s, 4, 21, " Talente ");
    EXPECT_SHOWN(s, firstSkillRow, firstSkillCol, "[ ] Diebstahl    ");
    EXPECT_SHOWN(s, firstSkillRow + 1, firstSkillCol, "[X] Waffenmeister");
    EXPECT_SHOWN(s, firstSkillRow + 8, firstSkillCol, "[ ] Händler      ");
    EXPECT_SHOWN(s, firstSkillRow, secondSkillCol, "[ ] Bergsteiger  ");
    EXPECT_SHOWN(s, firstSkillRow + 8, secondSkillCol, "[ ] Gefahrensinn ");
    EXPECT_SHOWN(s, 17, 32, "  Ok  ");
    EXPECT_SHOWN(s, 17, 8, "  Abbrechen  ");
}

TEST_F(SkillsEditor, AFlagFrom1To255ShowsMarkedAndIsStoredAs1) {
    h.character().skills[0] = 2;
    // Item 10 is the first of the second list: nine skills stand in each, so index 9 follows the
    // ninth row of the first.
    h.character().skills[9] = 255;
    h.character().skills[17] = 1;
    h.terminal.alt('o');
    run();
    for (std::size_t k = 0; k < 18; ++k) {
        // OK reduces 2 and 255 to 1 and leaves the 15 unmarked skills at 0.
        EXPECT_EQ(h.character().skills[k], k == 0 || k == 9 || k == 17 ? 1 : 0)
            << "skill " << k + 1;
    }
}

TEST_F(SkillsEditor, MarkingAnUnmarkedSkillAndOkStores1) {
    h.terminal.keys({key::down, key::down, key::space}).alt('o');
    run();
    EXPECT_EQ(h.character().skills[2], 1);
}

TEST_F(SkillsEditor, GefahrensinnIsTheNinthItemOfTheSecondListAndSetsSkill18) {
    // End jumps to the ninth item, index 9 + 8 = 17. The next Tab reaches OK, which is control 3
    // here.
    h.terminal.keys({key::tab, key::end, key::space, key::tab, key::enter});
    run();
    EXPECT_EQ(h.character().skills[17], 1);
    // Index 16 would be set by a position one too low, and index 8 if the keys had acted on the
    // first list.
    EXPECT_EQ(h.character().skills[16], 0);
    EXPECT_EQ(h.character().skills[8], 0);
}

TEST_F(SkillsEditor, EscAfterChangingMarksLeavesAllFlags) {
    // A stored 3 makes the test sharper: OK would turn it into 1, so it must still be 3 after Esc.
    h.character().skills[4] = 3;
    const CharacterModel before = h.character();
    h.terminal.keys({key::space, key::tab, key::space, key::escape});
    run();
    EXPECT_EQ(h.character(), before);
}

TEST_F(SkillsEditor, SetsTheFieldWidthLimitTo30) {
    h.terminal.key(key::escape);
    run();
    // The limit is read after the dialog has closed, so the editor must leave it set on the
    // toolkit.
    EXPECT_EQ(h.toolkit.fieldWidthLimit(), 30);
}

}  // namespace
}  // namespace q4
