// The editor cycle on a small dialog of its own: one field, OK and cancel.
#include "editors/editor_cycle.h"

#include <gtest/gtest.h>

#include "editor_harness.h"

namespace q4 {
namespace {

// The controls are numbered in this order, so two Tabs lead from the field to OK. The field sits
// at window (2, 10), which is screen (7, 20). Its range carries the limits -5 and 50 together with
// the texts that replace a value beyond them.
EditorLayout smallDialog() {
    EditorLayout layout;
    layout.row = 5;
    layout.col = 10;
    layout.height = 8;
    layout.width = 30;
    layout.title = " Probe ";
    layout.controls = {
        NumberFieldSpec{2, 2, "^Wert", 2, 10, 4, NumberRange{-5, 50, "  50", "  -5"}, {}, {}},
        button(5, 2, " ^Abbrechen ", ButtonRole::cancel),
        button(5, 18, "  ^Ok  ", ButtonRole::ok),
    };
    return layout;
}

// Carries the cycle's answer together with the field text it left behind.
struct CycleRun {
    bool accepted;
    std::string text;
};

// Queues the whole script first, then runs the cycle, which changes `values` in place. The check
// for no remaining keys fails a cycle that ends before the script does.
CycleRun runCycle(const std::function<void(ScriptedTerminal&)>& script, const char* start = " 7") {
    EditorHarness h;
    EditorValues values{{start}, {}};
    script(h.terminal);
    const bool accepted = runEditorCycle(h.toolkit, smallDialog(), values);
    EXPECT_EQ(h.terminal.remaining(), 0u);
    return {accepted, values.texts[0]};
}

TEST(EditorCycle, OkAcceptsWithTheTextsNormalised) {
    // 99 is above 50, so the text becomes the upper limit's "  50" although Enter was never
    // pressed in the field.
    const CycleRun run = runCycle([](ScriptedTerminal& t) { t.type("99").alt('o'); });
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.text, "  50");
}

TEST(EditorCycle, EscAndTheCancelButtonRefuseWhateverHasTheFocus) {
    // Esc is pressed here while the focus is still in the field.
    EXPECT_FALSE(runCycle([](ScriptedTerminal& t) { t.type("9").key(key::escape); }).accepted);
    EXPECT_FALSE(runCycle([](ScriptedTerminal& t) { t.type("9").alt('a'); }).accepted);
    EXPECT_FALSE(runCycle([](ScriptedTerminal& t) {
                     t.keys({key::tab, key::tab, key::escape});  // Esc with the focus on OK
                 }).accepted);
}

TEST(EditorCycle, EnterInAFieldNormalisesAndRunsAgain) {
    // The first Enter turns -9 into "  -5" and opens the dialog again. The second does the same
    // with a text already in range, and Alt+O then accepts it.
    const CycleRun run = runCycle(
        [](ScriptedTerminal& t) { t.type("-9").key(key::enter).key(key::enter).alt('o'); });
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.text, "  -5");
}

TEST(EditorCycle, ATextWithinTheRangeIsKeptExactlyAsTyped) {
    // 4.5 lies between -5 and 50, so the plus sign and the fraction survive.
    const CycleRun run = runCycle([](ScriptedTerminal& t) { t.type("+4.5").alt('o'); });
    EXPECT_EQ(run.text, "+4.5");
}

TEST(EditorCycle, OutOfRangeValuesAreShownUntilTheFirstRunUnlessNormalisedFromTheStart) {
    for (const Normalisation when :
         {Normalisation::afterEachRun, Normalisation::alsoBeforeFirstRun}) {
        EditorHarness h;
        EditorLayout layout = smallDialog();
        layout.normalisation = when;
        EditorValues values{{" 80"}, {}};
        // With no keys queued the script runs dry in the first run, so the last screen shows the
        // text before any run has ended.
        EXPECT_THROW(runEditorCycle(h.toolkit, layout, values), ScriptExhausted);
        EXPECT_SHOWN(h.terminal.lastScreen(), 7, 20,
                     when == Normalisation::afterEachRun ? " 80 " : "  50");
    }
}

TEST(EditorCycle, ValuesThatDoNotMatchTheControlsAreRefused) {
    EditorHarness h;
    // The dialog has one number field, so a value set without texts is one short. The second set
    // has its text but also a mark, for which there is no check list.
    EditorValues none;
    EXPECT_THROW(runEditorCycle(h.toolkit, smallDialog(), none), std::logic_error);
    EditorValues extraMarks{{" 1"}, {0}};
    EXPECT_THROW(runEditorCycle(h.toolkit, smallDialog(), extraMarks), std::logic_error);
}

// A dialog declared from catalogue fields: gold and the second quest list.
EditorLayout boundDialog() {
    // Keeps the window frame of smallDialog and replaces just its controls.
    EditorLayout layout = smallDialog();
    layout.controls = {
        catalogueNumber({2, 2, 2, 10}, 11, "gold"),
        catalogueFlags({3, 2, 4, 2}, " ", catalogueItems("gegenstaende", 13, 13), "gegenstaende",
                       13, 13),
        button(5, 2, " ^Abbrechen ", ButtonRole::cancel),
        button(5, 18, "  ^Ok  ", ButtonRole::ok),
    };
    return layout;
}

TEST(Editor, OkStoresEveryControlIntoItsOwnFieldAndNothingElse) {
    EditorHarness h;
    h.party.questItems[0] = 2;   // first list, not this one's
    h.party.questItems[14] = 1;  // item 1 of this list: held
    h.party.questItems[19] = 7;  // the credits counter among this list's entries
    // Item 1 is at index 14 and item 6 at index 20, because the counter at 19 lies between them
    // without being an item.
    h.party.questItems[20] = 2;  // item 6: not held, so stored as 0
    // The expected model is copied before the run and compared as a whole, so a stray write to
    // another field fails the test too.
    PartyModel expected = h.party;
    // 12345 is 0x3039, stored with the low byte first.
    expected.gold = {0x39, 0x30, 0, 0};
    expected.questItems[20] = 0;
    h.terminal.type("12345").alt('o');
    EXPECT_TRUE(runEditor(h.context(), boundDialog()));
    EXPECT_EQ(h.party, expected);

    const PartyModel before = h.party;
    h.terminal.type("99").key(key::escape);
    EXPECT_FALSE(runEditor(h.context(), boundDialog()));
    EXPECT_EQ(h.party, before);
    EXPECT_EQ(h.terminal.remaining(), 0u);
}

}  // namespace
}  // namespace q4
