// The spells editor: check lists of spell names, flags of 1 or more marked.
#include <gtest/gtest.h>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// Tests that draw use a harness of their own, since the script of h is meant to be used up by
// run().
class SpellsEditor : public ::testing::Test {
  protected:
    void run() {
        editSpells(h.context());
        // Catches a dialog that closed before the last key, which a comparison of flags alone
        // might miss.
        EXPECT_EQ(h.terminal.remaining(), 0u) << "the dialog ended before the script did";
    }
    void downs(int count) {
        for (int i = 0; i < count; ++i) h.terminal.key(key::down);
    }
    EditorHarness h;
};

// Window at row 2, column 2; the lists at window (1, 1), (1, 26), (1, 51), each
// item after its four-column mark.
constexpr int firstItemRow = 3;
constexpr int firstListCol = 3;
constexpr int thirdListCol = 53;

TEST_F(SpellsEditor, ClassThreeSeesTheFirstTableAndClassEightTheThirdAtPlaceFive) {
    // Classes 1 and 3 share one table of names, 2 and 4 another, 8 and 9 a third. The mark comes
    // from the same flag, spells[4], in all six cases.
    const std::pair<int, const char*> cases[] = {
        {3, "Kälte Strahl       "}, {8, "Hellsehen          "}, {1, "Kälte Strahl       "},
        {2, "Monster finden     "}, {4, "Monster finden     "}, {9, "Hellsehen          "}};
    for (const auto& [classCode, placeFive] : cases) {
        EditorHarness fresh;
        fresh.character().classCode = classCode;
        fresh.character().spells[4] = 1;
        const Screen& s = fresh.shownAfterScript(editSpells);
        EXPECT_SHOWN(s, 2, 32, " Zaubersprüche ");
        EXPECT_SHOWN(s, firstItemRow + 4, firstListCol, std::string("[X] ") + placeFive)
            << " class " << classCode;
    }
}

// The class changes the name shown at a place, not the flag behind it: four Downs and Space set
// spells[4] under either table.
TEST_F(SpellsEditor, MarkingPlaceFiveSetsTheSameFlagWhateverTheTable) {
    for (const int classCode : {3, 8}) {
        EditorHarness fresh;
        fresh.character().classCode = classCode;
        fresh.terminal.keys({key::down, key::down, key::down, key::down, key::space});
        fresh.terminal.alt('o');
        editSpells(fresh.context());
        EXPECT_EQ(fresh.character().spells[4], 1) << "class " << classCode;
    }
}

TEST_F(SpellsEditor, FlagsOfTwoOrMoreShowMarkedAndAreStoredAsOne) {
    h.character().classCode = 1;
    h.character().spells[0] = 2;
    h.character().spells[13] = 255;
    h.character().spells[38] = 7;
    {
        EditorHarness shown;
        // Copies the flags before OK has reduced them, so the marks are drawn from 2, 255 and 7
        // themselves.
        shown.party = h.party;
        const Screen& s = shown.shownAfterScript(editSpells);
        EXPECT_SHOWN(s, firstItemRow, firstListCol, "[X] Säure Spray        ");
        EXPECT_SHOWN(s, firstItemRow + 1, firstListCol, "[ ] Erwachen           ");
        EXPECT_SHOWN(s, firstItemRow, 28, "[X] Feuer Prügel       ");
        EXPECT_SHOWN(s, firstItemRow + 12, thirdListCol, "[X] Wasser Wandeln     ");
    }
    h.terminal.alt('o');
    run();
    for (std::size_t place = 0; place < 39; ++place) {
        // Places that were 0 must stay 0, so OK may not mark a neighbour of the three flags.
        const int expected = place == 0 || place == 13 || place == 38 ? 1 : 0;
        EXPECT_EQ(h.character().spells[place], expected) << "place " << place + 1;
    }
}

TEST_F(SpellsEditor, MarkingTheLastItemOfTheThirdListSetsPlace39) {
    h.character().classCode = 9;
    // Two Tabs reach the third list and End its last item: 2 * 13 + 12 = index 38.
    h.terminal.key(key::tab).key(key::tab).key(key::end).key(key::space);
    h.terminal.key(key::tab).key(key::enter);  // control 4: OK
    run();
    EXPECT_EQ(h.character().spells[38], 1);
    // Index 37 would show a position one too low, and index 26, the first item of this list, an
    // End that did not move.
    EXPECT_EQ(h.character().spells[37], 0);
    EXPECT_EQ(h.character().spells[26], 0);
}

TEST_F(SpellsEditor, EscOrCancelAfterChangingMarksLeaveAllFlags) {
    h.character().classCode = 2;
    // A 2 shows whether anything was written back at all, because OK would store it as 1.
    h.character().spells[3] = 2;
    const CharacterModel before = h.character();
    // Enter in a list keeps the dialog open, so the marks made before it must still be dropped by
    // the Esc that follows.
    h.terminal.keys({key::space, key::down, key::space, key::enter, key::escape});
    run();
    EXPECT_EQ(h.character(), before);
    // The second run starts from the unchanged flags and closes with Alt and the cancel button's
    // letter.
    h.terminal.keys({key::space}).alt('a');
    run();
    EXPECT_EQ(h.character(), before);
}

TEST_F(SpellsEditor, EnterInAListRunsTheDialogAgain) {
    h.character().classCode = 1;
    // The first mark is set before Enter and the second after it. Both reach the model with OK, so
    // running the dialog again must not reload the flags.
    h.terminal.keys({key::space, key::enter, key::down, key::space}).alt('o');
    run();
    EXPECT_EQ(h.character().spells[0], 1);
    EXPECT_EQ(h.character().spells[1], 1);
}

TEST_F(SpellsEditor, DoesNothingForAClassWithoutSpells) {
    h.character().classCode = 5;
    h.character().spells[0] = 2;
    h.terminal.key(key::escape);
    // Called directly, because run() would report the unused key. The Esc left in the script and
    // the count of 0 presented screens prove that no dialog opened.
    editSpells(h.context());
    EXPECT_EQ(h.terminal.remaining(), 1u);
    EXPECT_EQ(h.terminal.presentCount(), 0u);
    // The 2 is not reduced to 1 either: the editor returns before it writes anything.
    EXPECT_EQ(h.character().spells[0], 2);
}

TEST_F(SpellsEditor, SetsTheFieldWidthLimitTo30AndLeavesIt) {
    h.character().classCode = 1;
    h.terminal.key(key::escape);
    run();
    EXPECT_EQ(h.toolkit.fieldWidthLimit(), 30);
}

}  // namespace
}  // namespace q4
