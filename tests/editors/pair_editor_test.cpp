// The attributes and resistances editors: two columns of byte fields.
#include <gtest/gtest.h>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// Window at row 3, column 3: a control at window (r, c) stands at screen (3 + r, 3 + c).
constexpr int kraftRow = 5;
// Window column 30; the second fields stand at window column 37, with the "/" between them.
constexpr int firstFieldCol = 33;
constexpr int secondFieldCol = 40;
// Seven attributes fill rows 5 to 11 and row 12 is empty, which puts this one at 13.
constexpr int stufeRow = 13;
// The Tabs pass the other seven fields of the first column and stop on OK, control 9.
constexpr int tabsFromKraftToOk = 8;

void tabs(ScriptedTerminal& terminal, int count) {
    for (int i = 0; i < count; ++i) terminal.key(key::tab);
}

class AttributesEditor : public ::testing::Test {
  protected:
    void SetUp() override { fill(h); }
    // Every field gets its own value, 10 to 17 on the left and 20 to 27 on the right, so a mix-up
    // of rows or columns shows.
    static void fill(EditorHarness& harness) {
        for (std::size_t k = 0; k < 8; ++k) {
            harness.character().attrFirst[k] = 10 + static_cast<int>(k);
            harness.character().attrSecond[k] = 20 + static_cast<int>(k);
        }
    }
    EditorHarness h;
};

TEST_F(AttributesEditor, ShowsTitleLabelsAndValuesAtTheirCells) {
    // These two replace values from fill. The other values checked below come from it, such as 17
    // for the eighth left field.
    h.character().attrFirst[0] = 15;
    h.character().attrSecond[7] = 0;
    const Screen& s = h.shownAfterScript(editAttributes);
    EXPECT_SHOWN(s, 3, 16, " Charactereigenschaften ");
    EXPECT_SHOWN(s, kraftRow, 8, "Kraft");
    EXPECT_SHOWN(s, kraftRow + 2, 8, "Persönlichkeit");
    EXPECT_SHOWN(s, kraftRow, firstFieldCol, " 15 ");
    EXPECT_SHOWN(s, kraftRow, 38, "/");
    EXPECT_SHOWN(s, kraftRow, secondFieldCol, " 20 ");
    EXPECT_SHOWN(s, stufeRow - 1, 8, std::string(40, ' '));  // row 9 of the window stays empty
    EXPECT_SHOWN(s, stufeRow, 8, "Stufe");
    EXPECT_SHOWN(s, stufeRow, firstFieldCol, " 17 ");
    EXPECT_SHOWN(s, stufeRow, secondFieldCol, " 0  ");
    EXPECT_SHOWN(s, 15, 42, "  Ok  ");
    EXPECT_SHOWN(s, 15, 6, " Abbrechen ");
}

TEST_F(AttributesEditor, EnterInAFieldShowsOutOfRangeEntriesAsTheirLimitText) {
    const std::pair<const char*, const char*> cases[] = {
        {"256", " 255"}, {"-1", "   0"}, {"300", " 255"}, {"999", " 255"}, {"12", "12  "}};
    for (const auto& [typed, shown] : cases) {
        // This harness is not filled, which does not matter because the typed text replaces
        // whatever the first field shows.
        EditorHarness fresh;
        fresh.terminal.type(typed).key(key::enter);
        const Screen& s = fresh.shownAfterScript(editAttributes);
        EXPECT_SHOWN(s, kraftRow, firstFieldCol, shown) << " typed " << typed;
    }
}

TEST_F(AttributesEditor, EnterOnOkDirectlyAfterTyping999Stores255) {
    h.terminal.type("999");
    // Leaving by Tab ends no run, so the 999 is still to be brought down to 255 when OK is
    // pressed.
    tabs(h.terminal, tabsFromKraftToOk);
    h.terminal.key(key::enter);
    h.run(editAttributes);
    EXPECT_EQ(h.character().attrFirst[0], 255);
    EXPECT_EQ(h.character().attrSecond[0], 20);
}

TEST_F(AttributesEditor, OkStoresEveryFieldReadAndRounded) {
    // Kraft 12.5 (to even: 12), Intellekt 13.5 (14), Stufe emptied (0), its second 7.
    h.terminal.type("12.5").key(key::down).type("13.5");
    // Down has moved to control 2, and six Tabs go on to control 8, the first value of "Stufe".
    tabs(h.terminal, 6);
    h.terminal.key(key::backspace);  // the selected text goes: an empty field
    // Ten more Tabs go past OK and cancel and down the second column to control 18, its last
    // field.
    tabs(h.terminal, 10);
    h.terminal.type("7x");  // a numeric field refuses the "x"
    h.terminal.alt('o');
    h.run(editAttributes);
    const CharacterModel& c = h.character();
    // Fields that were not touched pass through text and back with their old values, 12 to 16
    // here.
    EXPECT_EQ(c.attrFirst, (std::array<int, 8>{12, 14, 12, 13, 14, 15, 16, 0}));
    EXPECT_EQ(c.attrSecond, (std::array<int, 8>{20, 21, 22, 23, 24, 25, 26, 7}));
}

TEST_F(AttributesEditor, EnterOnASlashFieldKeepsTheDialogOpen) {
    tabs(h.terminal, 10);  // control 11: the second value of "Kraft"
    h.terminal.type("300").key(key::enter);
    const Screen& s = h.shownAfterScript(editAttributes);
    EXPECT_SHOWN(s, kraftRow, secondFieldCol, " 255");
}

TEST_F(AttributesEditor, EscOrCancelAfterChangesLeaveAllSixteenValues) {
    const CharacterModel before = h.character();
    // Enter in the second field starts another run with the typed values, and Esc must still drop
    // what was typed before it.
    h.terminal.type("99").key(key::tab).type("98").key(key::enter).key(key::escape);
    h.run(editAttributes);
    EXPECT_EQ(h.character(), before);

    // Cancel answers to Alt+B in this dialog.
    h.terminal.type("99").alt('b');
    h.run(editAttributes);
    EXPECT_EQ(h.character(), before);
}

TEST_F(AttributesEditor, AValueOutsideTheRangeIsShownAsItIsUntilTheFirstRun) {
    h.character().attrFirst[0] = 300;  // not from a byte, but the model can hold it
    EXPECT_SHOWN(h.shownAfterScript(editAttributes), kraftRow, firstFieldCol, " 300");

    EditorHarness afterRun;
    afterRun.character().attrFirst[0] = 300;
    // One Enter ends the first run, and that is when 300 is replaced by the limit text.
    afterRun.terminal.key(key::enter);
    EXPECT_SHOWN(afterRun.shownAfterScript(editAttributes), kraftRow, firstFieldCol, " 255");
}

// The values run from 30 to 35 on the left and from 40 to 45 on the right, so each field can be
// told apart.
class ResistancesEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        for (std::size_t k = 0; k < 6; ++k) {
            h.character().resistFirst[k] = 30 + static_cast<int>(k);
            h.character().resistSecond[k] = 40 + static_cast<int>(k);
        }
    }
    EditorHarness h;
};

// The six rows follow each other from row 5 without a gap, unlike the attributes.
constexpr int magieRow = 10;

TEST_F(ResistancesEditor, ShowsTitleLabelsAndValuesAtTheirCells) {
    const Screen& s = h.shownAfterScript(editResistances);
    // " Elementwiederstände " is 21 wide: centred in the 50 columns from column 3.
    EXPECT_SHOWN(s, 3, 17, " Elementwiederstände ");
    EXPECT_SHOWN(s, 5, 8, "Feuer");
    EXPECT_SHOWN(s, 6, 8, "Kälte");
    EXPECT_SHOWN(s, 7, 8, "Elektrizität");
    EXPECT_SHOWN(s, magieRow, 8, "Magie");
    EXPECT_SHOWN(s, magieRow, firstFieldCol, " 35 ");
    EXPECT_SHOWN(s, magieRow, secondFieldCol, " 45 ");
    EXPECT_SHOWN(s, 15, 42, "  Ok  ");
}

TEST_F(ResistancesEditor, Typing300InMagieAndEnterThereShows255) {
    // Alt+M moves the focus straight to the first value of "Magie", and the typed 300 replaces its
    // 35.
    h.terminal.alt('m').type("300").key(key::enter);
    EXPECT_SHOWN(h.shownAfterScript(editResistances), magieRow, firstFieldCol, " 255");
}

TEST_F(ResistancesEditor, EnterOnOkDirectlyAfterMinus7InASlashFieldStores0) {
    // Controls: six fields, OK (7), cancel (8), then the six "/" fields.
    tabs(h.terminal, 8);
    // The eight Tabs end on control 9, the second value of "Feuer". Two steps back go over cancel
    // to OK, so the -7 is first brought up to 0 when OK is pressed.
    h.terminal.type("-7").key(key::shiftTab).key(key::shiftTab).key(key::enter);
    h.run(editResistances);
    EXPECT_EQ(h.character().resistSecond, (std::array<int, 6>{0, 41, 42, 43, 44, 45}));
    EXPECT_EQ(h.character().resistFirst, (std::array<int, 6>{30, 31, 32, 33, 34, 35}));
}

TEST_F(ResistancesEditor, EscAfterChangesLeavesAllTwelveValues) {
    const CharacterModel before = h.character();
    // Down moves to the next field of the column, so two values are changed and Enter starts a new
    // run before Esc drops both.
    h.terminal.type("1").key(key::down).type("2").key(key::enter).key(key::escape);
    h.run(editResistances);
    EXPECT_EQ(h.character(), before);
}

}  // namespace
}  // namespace q4
