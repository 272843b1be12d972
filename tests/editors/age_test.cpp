// The age editor: natural age from the 16-bit years, unnatural age as a byte.
#include <gtest/gtest.h>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// Window at row 5, column 5: the fields at screen (7, 28) and (9, 28).
constexpr int naturalRow = 7;
constexpr int unnaturalRow = 9;
constexpr int fieldCol = 28;

// This gives a natural age of 1000 - 980 = 20 and an unnatural age of 5, the starting point that
// the expected texts and birth years below are worked out from.
void setAges(EditorHarness& h) {
    h.party.currentYear = 1000;
    h.character().birthYear = 980;
    h.character().unnaturalAge = 5;
}

// From the first field: Tab to control 4 ("  OK  ") and press it.
void okFromNaturalAge(ScriptedTerminal& t) {
    // The first two Tabs go past the unnatural age and the cancel button. The sequence is right
    // only while the focus is on the natural age field.
    t.keys({key::tab, key::tab, key::tab, key::enter});
}

class AgeEditor : public ::testing::Test {
  protected:
    // This prepares the fixture's own `h`. A test that builds a further harness has to call
    // setAges on it, or set the years it needs itself.
    void SetUp() override { setAges(h); }
    EditorHarness h;
};

TEST_F(AgeEditor, ShowsTitleLabelsAndBothAges) {
    const Screen& s = h.shownAfterScript(editAge);
    EXPECT_SHOWN(s, 5, 18, "Alter");
    EXPECT_SHOWN(s, naturalRow, 9, "natürliches Alter");
    EXPECT_SHOWN(s, unnaturalRow, 7, "unnatürliches Alter");
    // A number that is not negative is shown with a leading blank and then padded to the field's
    // four columns.
    EXPECT_SHOWN(s, naturalRow, fieldCol, " 20 ");
    EXPECT_SHOWN(s, unnaturalRow, fieldCol, " 5  ");
    EXPECT_SHOWN(s, 12, 9, " Abbrechen ");
    EXPECT_SHOWN(s, 12, 25, "  OK  ");
}

TEST_F(AgeEditor, OkStoresTheBirthYearFromTheNaturalAge) {
    // The typed digits replace the selected old text, so the age becomes 30 and the birth year
    // 1000 - 30 = 970.
    h.terminal.type("30");
    okFromNaturalAge(h.terminal);
    h.run(editAge);
    EXPECT_EQ(h.character().birthYear, 970);
    EXPECT_EQ(h.character().unnaturalAge, 5);
    EXPECT_EQ(h.party.currentYear, 1000);
}

TEST_F(AgeEditor, NaturalAgeIsKeptWithin18And254) {
    struct Case {
        const char* typed;
        const char* shown;
        std::int16_t birthYear;
    };
    // A value beyond a limit is replaced by the limit text, set to the right as in "  18". A value
    // in range keeps its typed form, as in "18  ". 20.5 also stays as typed on the screen, but is
    // rounded to 20 for storing: 1000 - 20 = 980.
    const Case cases[] = {
        {"10", "  18", 982},  {"", "  18", 982},   {"300", " 254", 746},
        {"254", "254 ", 746}, {"18", "18  ", 982}, {"20.5", "20.5", 980},
    };
    for (const Case& c : cases) {
        // Each case runs twice: once stopping after Enter to read the field, once going on to OK
        // to read the stored year.
        for (const bool ok : {false, true}) {
            EditorHarness fresh;
            setAges(fresh);
            if (*c.typed) {
                fresh.terminal.type(c.typed);
            } else {
                // Typing nothing would leave the old age in place, so Backspace removes the
                // selected text to get an empty field.
                fresh.terminal.key(key::backspace);
            }
            // Enter in the field does not close the dialog. It normalises the text and starts
            // another run with the focus on the first field, which okFromNaturalAge relies on.
            fresh.terminal.key(key::enter);
            if (!ok) {
                EXPECT_SHOWN(fresh.shownAfterScript(editAge), naturalRow, fieldCol, c.shown)
                    << " typed " << c.typed;
                continue;
            }
            okFromNaturalAge(fresh.terminal);
            fresh.run(editAge);
            EXPECT_EQ(fresh.character().birthYear, c.birthYear) << c.typed;
        }
    }
}

TEST_F(AgeEditor, EnterOnOkRightAfterAnOutOfRangeAgeStoresTheLimit) {
    // No Enter is pressed in the field first, so the limit has to be applied on the way out
    // through OK.
    h.terminal.type("10");
    okFromNaturalAge(h.terminal);
    h.run(editAge);
    EXPECT_EQ(h.character().birthYear, 1000 - 18);
}

TEST_F(AgeEditor, UnnaturalAgeIsKeptWithin0And255) {
    h.terminal.key(key::tab).type("300").key(key::enter);
    EXPECT_SHOWN(h.shownAfterScript(editAge), unnaturalRow, fieldCol, " 255");

    EditorHarness stored;
    setAges(stored);
    // The focus is already on control 2 here, so two Tabs reach OK instead of three.
    stored.terminal.key(key::tab).type("300").keys({key::tab, key::tab, key::enter});
    stored.run(editAge);
    EXPECT_EQ(stored.character().unnaturalAge, 255);
    EXPECT_EQ(stored.character().birthYear, 980);
}

TEST_F(AgeEditor, AnAgeOutsideTheRangeIsShownUnchangedUntilTheFirstRunEnds) {
    h.character().birthYear = 990;  // natural age 10
    EXPECT_SHOWN(h.shownAfterScript(editAge), naturalRow, fieldCol, " 10 ");

    EditorHarness afterRun;
    setAges(afterRun);
    afterRun.character().birthYear = 990;
    afterRun.terminal.key(key::enter);
    EXPECT_SHOWN(afterRun.shownAfterScript(editAge), naturalRow, fieldCol, "  18");
}

TEST_F(AgeEditor, YearsAreComputedIn16Bits) {
    // 32767 - (-32768) wraps to -1.
    h.party.currentYear = 32767;
    h.character().birthYear = -32768;
    EXPECT_SHOWN(h.shownAfterScript(editAge), naturalRow, fieldCol, "-1  ");

    // -32768 - 254 wraps to 32514.
    EditorHarness wraps;
    // -32768 - 254 is -33022, and adding 65536 gives 32514.
    wraps.party.currentYear = -32768;
    wraps.terminal.type("254");
    okFromNaturalAge(wraps.terminal);
    wraps.run(editAge);
    EXPECT_EQ(wraps.character().birthYear, 32514);
}

TEST_F(AgeEditor, EscAndCancelLeaveBothAges) {
    h.terminal.type("40").key(key::tab).type("9").key(key::escape);
    h.run(editAge);
    EXPECT_EQ(h.character().birthYear, 980);
    EXPECT_EQ(h.character().unnaturalAge, 5);
    // The same harness can be used again because the first run consumed its whole script and left
    // the model as it was.
    h.terminal.type("40").keys({key::tab, key::tab, key::enter});  // control 3: " Abbrechen "
    h.run(editAge);
    EXPECT_EQ(h.character().birthYear, 980);
}

}  // namespace
}  // namespace q4
