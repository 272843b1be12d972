// The keys editor: a flag is held only when it is exactly 1.
#include <gtest/gtest.h>

#include <array>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// ok() just queues keys, so it has to come before run(), and its two Tabs count from the list.
class KeysEditor : public ::testing::Test {
  protected:
    void run() { h.run(editKeys); }
    void ok() { h.terminal.keys({key::tab, key::tab, key::enter}); }  // list -> cancel -> OK
    EditorHarness h;
};

// Window at row 5, column 17: the list at screen (7, 19), items after the mark.
constexpr int firstKeyRow = 7;
// The mark "[X] " or "[ ] " starts here and the item's text follows four columns further on.
constexpr int keyMarkCol = 19;

TEST_F(KeysEditor, ShowsTitleItemsAndButtons) {
    // The 2 is not exactly 1, so the second key is shown without a mark.
    h.party.keys = {1, 2, 0, 0, 0, 0, 0};
    const Screen& s = h.shownAfterScript(editKeys);
    EXPECT_SHOWN(s, 5, 36, "Schlüssel");
    EXPECT_SHOWN(s, firstKeyRow, keyMarkCol, "[X] Schlüssel zum Hexenturm");
    EXPECT_SHOWN(s, firstKeyRow + 1, keyMarkCol, "[ ] Schlüssel zu Darzogs Turm");
    EXPECT_SHOWN(s, firstKeyRow + 4, keyMarkCol, "[ ] Stein des Terrors");
    EXPECT_SHOWN(s, firstKeyRow + 6, keyMarkCol, "[ ] Yakstein des öffnens");
    EXPECT_SHOWN(s, 16, 22, "  Abbrechen  ");
    EXPECT_SHOWN(s, 16, 41, "  OK  ");
}

TEST_F(KeysEditor, OnlyAByteOfExactlyOneIsHeldAndOkWritesZeroOrOne) {
    h.party.keys = {1, 2, 0, 255, 0, 1, 3};
    // No mark is changed, yet OK rewrites all seven bytes: 2, 255 and 3 were not held and become
    // 0.
    ok();
    run();
    EXPECT_EQ(h.party.keys, (std::array<int, 7>{1, 0, 0, 0, 0, 1, 0}));
}

TEST_F(KeysEditor, EscKeepsAByteOfTwo) {
    h.party.keys = {1, 2, 0, 255, 0, 1, 3};
    // Enter on the list leaves the dialog open, so the Esc after it is still read and discards
    // both toggles.
    h.terminal.keys({key::space, key::down, key::space, key::enter, key::escape});
    run();
    EXPECT_EQ(h.party.keys, (std::array<int, 7>{1, 2, 0, 255, 0, 1, 3}));
    h.terminal.keys({key::space, key::tab, key::enter});  // the cancel button
    run();
    EXPECT_EQ(h.party.keys, (std::array<int, 7>{1, 2, 0, 255, 0, 1, 3}));
}

TEST_F(KeysEditor, MarkingSteinDesTerrorsSetsKey4) {
    h.party.keys = {0, 2, 0, 0, 0, 0, 1};
    // Four Downs move from item 0 to item 4. The 2 at index 1 turns into 0 on OK, while the 1 at
    // index 6 stays.
    h.terminal.keys({key::down, key::down, key::down, key::down, key::space});
    ok();
    run();
    EXPECT_EQ(h.party.keys, (std::array<int, 7>{0, 0, 0, 0, 1, 0, 1}));
}

}  // namespace
}  // namespace q4
