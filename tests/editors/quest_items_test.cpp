// The quest items editor: flags held only when exactly 1, two counters kept apart.
#include <gtest/gtest.h>

#include <array>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// The fixture's party is the model that the editor changes, so a test can set bytes first, call
// run() several times and compare afterwards.
class QuestItemsEditor : public ::testing::Test {
  protected:
    void run() { h.run(editQuestItems); }
    EditorHarness h;
};

// Window at row 3, column 2: lists at screen (5, 4) and (5, 42); the counters'
// fields at (20, 57) and (21, 57).
constexpr int firstQuestRow = 5;
constexpr int firstListCol = 4;
constexpr int secondListCol = 42;
constexpr int rootsRow = 20;
constexpr int creditsRow = 21;
constexpr int counterCol = 57;
// Indexes into questItems of the two counters. They lie in the middle of the flags, so the lists
// have to skip them.
constexpr int roots = 10;
constexpr int credits = 19;

TEST_F(QuestItemsEditor, ShowsTheSameTitleAsTheKeysDialogListsAndCounters) {
    h.party.questItems[0] = 1;
    h.party.questItems[27] = 1;
    h.party.questItems[roots] = 42;
    h.party.questItems[credits] = 0;
    const Screen& s = h.shownAfterScript(editQuestItems);
    EXPECT_SHOWN(s, 3, 36, "Schlüssel");
    EXPECT_SHOWN(s, firstQuestRow, firstListCol, "[X] Urkunde für Neuburg");
    // Row 10 below the first is index 11, not 10, because the list passes over the counter at
    // index 10.
    EXPECT_SHOWN(s, firstQuestRow + 10, firstListCol, "[ ] Orothins Knochenpfeife");
    EXPECT_SHOWN(s, firstQuestRow, secondListCol, "[ ] Letzte Sommerblüte");
    // The last item of the second list: 14 + 12 gives 26, and one more for the skipped counter at
    // 19 makes index 27.
    EXPECT_SHOWN(s, firstQuestRow + 12, secondListCol, "[X] kleines Etwas");
    EXPECT_SHOWN(s, rootsRow, 42, "Phirnawurzeln");
    EXPECT_SHOWN(s, creditsRow, 42, "Megakredite");
    EXPECT_SHOWN(s, rootsRow, counterCol, " 42 ");
    EXPECT_SHOWN(s, creditsRow, counterCol, " 0  ");
    EXPECT_SHOWN(s, creditsRow, 7, "  Abbrechen  ");
    EXPECT_SHOWN(s, creditsRow, 26, "  OK  ");
}

TEST_F(QuestItemsEditor, AByteOfTwoShowsUnmarkedIsWrittenZeroOnOkAndKeptOnEsc) {
    h.party.questItems[0] = 2;
    h.party.questItems[14] = 2;
    {
        // A separate harness with a copy of the party checks the drawing, so that h keeps its own
        // script and untouched bytes for the two runs below.
        EditorHarness shown;
        shown.party = h.party;
        const Screen& s = shown.shownAfterScript(editQuestItems);
        EXPECT_SHOWN(s, firstQuestRow, firstListCol, "[ ] ");
        EXPECT_SHOWN(s, firstQuestRow, secondListCol, "[ ] ");
    }
    h.terminal.key(key::escape);
    run();
    // Esc must not normalise: the byte stays 2 although the dialog showed it unmarked.
    EXPECT_EQ(h.party.questItems[0], 2);
    EXPECT_EQ(h.party.questItems[14], 2);

    h.terminal.keys({key::tab, key::tab, key::tab, key::enter});  // control 4: OK
    run();
    // OK writes back what the marks say, and an unmarked item is written as 0, so the 2 is lost
    // here.
    EXPECT_EQ(h.party.questItems[0], 0);
    EXPECT_EQ(h.party.questItems[14], 0);
}

TEST_F(QuestItemsEditor, Typing300InPhirnawurzelnShows255WithTheBlankAfterAndStores255) {
    for (int i = 0; i < 4; ++i) h.terminal.key(key::tab);  // control 5
    h.terminal.type("300").key(key::enter);
    {
        // The same keys up to Enter, on a second harness, to look at the field while the dialog is
        // still open.
        EditorHarness shown;
        for (int i = 0; i < 4; ++i) shown.terminal.key(key::tab);
        shown.terminal.type("300").key(key::enter);
        EXPECT_SHOWN(shown.shownAfterScript(editQuestItems), rootsRow, counterCol, "255 ");
    }
    // Enter in the field has kept the dialog open, so one step back from control 5 reaches OK.
    h.terminal.key(key::shiftTab).key(key::enter);  // control 4: OK
    run();
    EXPECT_EQ(h.party.questItems[roots], 255);

    // Enter on OK directly after typing 300 stores the limit too.
    EditorHarness direct;
    for (int i = 0; i < 4; ++i) direct.terminal.key(key::tab);
    direct.terminal.type("300").key(key::shiftTab).key(key::enter);
    direct.run(editQuestItems);
    EXPECT_EQ(direct.party.questItems[roots], 255);
}

TEST_F(QuestItemsEditor, EnterOnOkRightAfterOutOfRangeCountsStoresTheLimits) {
    for (int i = 0; i < 5; ++i) h.terminal.key(key::tab);  // control 6: Megakredite
    // Goes through the controls backwards: -3 in control 6, back to 5 for 999, back to 4 for OK.
    // The counters must end at 0 and 255.
    h.terminal.type("-3").key(key::shiftTab).type("999");
    h.terminal.key(key::shiftTab).key(key::enter);
    run();
    EXPECT_EQ(h.party.questItems[roots], 255);
    EXPECT_EQ(h.party.questItems[credits], 0);
}

TEST_F(QuestItemsEditor, CountsAreRoundedHalfToEven) {
    for (int i = 0; i < 4; ++i) h.terminal.key(key::tab);
    // The two halves together settle the rule: cutting off would give 12 and 13, rounding halves
    // up 13 and 14, and half to even gives 12 and 14.
    h.terminal.type("12.5").key(key::tab).type("13.5");
    h.terminal.key(key::shiftTab).key(key::shiftTab).key(key::enter);
    run();
    EXPECT_EQ(h.party.questItems[roots], 12);
    EXPECT_EQ(h.party.questItems[credits], 14);
}

TEST_F(QuestItemsEditor, NoCheckListItemTouchesTheCounters) {
    // Mark every item of both lists; the counters keep their values.
    h.party.questItems[roots] = 7;
    h.party.questItems[credits] = 9;
    for (int list = 0; list < 2; ++list) {
        // Space toggles the current item and Down moves on, 13 times for the 13 items of a list.
        // The Tab after it leads to the second list, and from there to cancel.
        for (int item = 0; item < 13; ++item) h.terminal.key(key::space).key(key::down);
        h.terminal.key(key::tab);
    }
    h.terminal.key(key::tab).key(key::enter);  // from cancel on to OK
    run();
    for (int index = 0; index < 28; ++index) {
        // With all items marked, the 26 flags are 1, and 7 and 9 show that no item is tied to a
        // counter's byte.
        const int expected = index == roots ? 7 : index == credits ? 9 : 1;
        EXPECT_EQ(h.party.questItems[static_cast<std::size_t>(index)], expected) << index;
    }

    // And unmark them all again: only the 26 flags become 0.
    for (int list = 0; list < 2; ++list) {
        // Same keys as before, but this run starts from the marks the first one stored, so each
        // Space now clears its item.
        for (int item = 0; item < 13; ++item) h.terminal.key(key::space).key(key::down);
        h.terminal.key(key::tab);
    }
    h.terminal.key(key::tab).key(key::enter);
    run();
    for (int index = 0; index < 28; ++index) {
        const int expected = index == roots ? 7 : index == credits ? 9 : 0;
        EXPECT_EQ(h.party.questItems[static_cast<std::size_t>(index)], expected) << index;
    }
}

TEST_F(QuestItemsEditor, EachItemSetsItsOwnIndex) {
    // Item k of each list, marked alone, sets exactly its index.
    const std::array<int, 13> first{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    const std::array<int, 13> second{14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27};
    for (int list = 0; list < 2; ++list) {
        for (int item = 0; item < 13; ++item) {
            EditorHarness fresh;
            if (list == 1) fresh.terminal.key(key::tab);
            for (int i = 0; i < item; ++i) fresh.terminal.key(key::down);
            fresh.terminal.key(key::space);
            // List 1 is control 1 and list 2 is control 2, so three or two Tabs lead to OK at
            // control 4.
            for (int c = list + 1; c < 4; ++c) fresh.terminal.key(key::tab);
            fresh.terminal.key(key::enter);
            editQuestItems(fresh.context());
            const int index = (list == 0 ? first : second)[static_cast<std::size_t>(item)];
            // Compares all 28 bytes, so an item that set a second flag or a counter besides its
            // own would fail too.
            for (int i = 0; i < 28; ++i) {
                EXPECT_EQ(fresh.party.questItems[static_cast<std::size_t>(i)], i == index ? 1 : 0)
                    << "list " << list + 1 << " item " << item + 1 << " index " << i;
            }
        }
    }
}

TEST_F(QuestItemsEditor, EscLeavesFlagsAndCounts) {
    h.party.questItems[3] = 1;
    h.party.questItems[roots] = 5;
    const PartyModel before = h.party;
    // Changes the mark of the first item, then a counter. Enter shows 99 without closing the
    // dialog, and Esc must drop both changes.
    h.terminal.key(key::space);
    for (int i = 0; i < 4; ++i) h.terminal.key(key::tab);
    h.terminal.type("99").key(key::enter).key(key::escape);
    run();
    EXPECT_EQ(h.party, before);
}

}  // namespace
}  // namespace q4
