// Hit points, spell points and armour class: normalised before every run.
#include <gtest/gtest.h>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// Window at row 3, column 2: the fields at screen rows 5, 7, 9, column 37.
constexpr int armourRow = 5;
constexpr int hitRow = 7;
constexpr int spellRow = 9;
constexpr int fieldCol = 37;

// Distinct values inside their ranges, so a test that expects no change can tell the three fields
// apart and would notice a swap.
void setPoints(EditorHarness& h) {
    h.character().extraArmourClass = 4;
    h.character().hitPoints = 120;
    h.character().spellPoints = 33;
}

// From field `control`: Tab on to control 5 ("  OK  ") and press it.
void okFrom(ScriptedTerminal& t, int control) {
    // Counts Tabs from the field the script already stands in: okFrom(t, 3) sends two Tabs and
    // then Enter. A wrong `control` would press Enter somewhere other than OK.
    for (int c = control; c < 5; ++c) t.key(key::tab);
    t.key(key::enter);
}

// SetUp runs before each test on a new harness, so a test may overwrite single points and leave
// the others at 4, 120 and 33.
class PointsEditor : public ::testing::Test {
  protected:
    void SetUp() override { setPoints(h); }
    EditorHarness h;
};

TEST_F(PointsEditor, ShowsTitleLabelsAndValues) {
    const Screen& s = h.shownAfterScript(editPointsAndArmour);
    // The 40-column title, centred in the 48 columns from column 2.
    EXPECT_SHOWN(s, 3, 6, "Rüstungsklasse/Spruch- und Trefferpunkte");
    EXPECT_SHOWN(s, armourRow, 7, "zusätzliche Rüstungsklasse");
    EXPECT_SHOWN(s, hitRow, 7, "Trefferpunkte");
    EXPECT_SHOWN(s, spellRow, 7, "Spruchpunkte");
    // Each field is six columns wide. A value inside its range stands at the left after one blank.
    EXPECT_SHOWN(s, armourRow, fieldCol, " 4    ");
    EXPECT_SHOWN(s, hitRow, fieldCol, " 120  ");
    EXPECT_SHOWN(s, spellRow, fieldCol, " 33   ");
    EXPECT_SHOWN(s, 12, 7, "  Abbrechen  ");
    EXPECT_SHOWN(s, 12, 29, "  OK  ");
}

// A number within range stays as typed, at the left ("-5    "), while one outside is replaced by
// the nearer limit, set at the right of the six columns: 300 becomes "   255" and -1 becomes "
// 0".
TEST_F(PointsEditor, EnterInAFieldShowsEveryEntryWithinItsRange) {
    struct Case {
        int control;
        const char* typed;
        int row;
        const char* shown;
    };
    const Case cases[] = {
        {2, "-5", hitRow, "-5    "},      {2, "-40000", hitRow, "-32768"},
        {2, "40000", hitRow, " 32767"},   {3, "-5", spellRow, "     0"},
        {3, "32768", spellRow, " 32767"}, {1, "300", armourRow, "   255"},
        {1, "-1", armourRow, "     0"},   {1, "255", armourRow, "255   "},
    };
    for (const Case& c : cases) {
        EditorHarness fresh;
        // Controls count from 1 and the first has the focus at the start, so control 1 needs no
        // Tab and control 3 needs two.
        for (int i = 1; i < c.control; ++i) fresh.terminal.key(key::tab);
        fresh.terminal.type(c.typed).key(key::enter);
        EXPECT_SHOWN(fresh.shownAfterScript(editPointsAndArmour), c.row, fieldCol, c.shown)
            << " typed " << c.typed;
    }
}

TEST_F(PointsEditor, AValueFromTheSavedGameOutsideItsRangeIsNeverShown) {
    // Neither value is typed here: the limits must already apply when the dialog first draws its
    // fields. Hit points stay in range and keep the left-aligned form.
    h.character().spellPoints = -1;
    h.character().extraArmourClass = 300;
    const Screen& s = h.shownAfterScript(editPointsAndArmour);
    EXPECT_SHOWN(s, spellRow, fieldCol, "     0");
    EXPECT_SHOWN(s, armourRow, fieldCol, "   255");
    EXPECT_SHOWN(s, hitRow, fieldCol, " 120  ");
}

TEST_F(PointsEditor, OkStoresTheThreeValues) {
    // No Enter is sent in the fields, so Tab alone must carry each entry over. The fraction 12.5
    // ends up as 12 in the model.
    h.terminal.type("7").key(key::tab).type("-5").key(key::tab).type("12.5");
    okFrom(h.terminal, 3);
    h.run(editPointsAndArmour);
    EXPECT_EQ(h.character().extraArmourClass, 7);
    EXPECT_EQ(h.character().hitPoints, -5);
    EXPECT_EQ(h.character().spellPoints, 12);
}

// The limits must hold in the stored values even though no field was confirmed with Enter before
// OK.
TEST_F(PointsEditor, OkDirectlyAfterOutOfRangeEntriesStoresTheLimits) {
    h.terminal.type("300").key(key::tab).type("-40000").key(key::tab).type("-5");
    okFrom(h.terminal, 3);
    h.run(editPointsAndArmour);
    EXPECT_EQ(h.character().extraArmourClass, 255);
    EXPECT_EQ(h.character().hitPoints, -32768);
    EXPECT_EQ(h.character().spellPoints, 0);
}

TEST_F(PointsEditor, OkStoresAnOutOfRangeValueFromTheSavedGameAsItsLimit) {
    h.character().spellPoints = -1;
    // No field is edited, so OK by itself turns -1 into 0 and must leave the two values that are
    // in range alone.
    okFrom(h.terminal, 1);
    h.run(editPointsAndArmour);
    EXPECT_EQ(h.character().spellPoints, 0);
    EXPECT_EQ(h.character().hitPoints, 120);
    EXPECT_EQ(h.character().extraArmourClass, 4);
}

TEST_F(PointsEditor, EscAndCancelEndTheDialogAndEnterInAFieldKeepsItOpen) {
    h.character().spellPoints = -1;  // Esc keeps even a value the dialog showed as its limit
    const CharacterModel before = h.character();
    // If the first Enter closed the dialog and stored 9, the comparison with `before` would fail.
    h.terminal.type("9").key(key::enter).type("8").key(key::escape);
    h.run(editPointsAndArmour);
    EXPECT_EQ(h.character(), before);
    // A second run on the same harness and model, this time closed by cancel, which three Tabs
    // reach from control 1.
    h.terminal.type("9").keys({key::tab, key::tab, key::tab, key::enter});  // control 4
    h.run(editPointsAndArmour);
    EXPECT_EQ(h.character(), before);
}

}  // namespace
}  // namespace q4
