// A list box reads only the items it shows: keys and redraws cost the same for a
// million items as for ten.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/toolkit_harness.h"

namespace q4 {
namespace {

// A million items, made up when read, each read counted.
class CountedItems final : public ListItems {
  public:
    int count() const override { return 1'000'000; }
    std::string_view item(int index) const override {
        ++reads;
        text = "Eintrag " + std::to_string(index);
        return text;
    }
    mutable long reads = 0;

  private:
    mutable std::string text;
};

TEST(LargeListBox, KeysAndRedrawsReadOnlyTheItemsOnShow) {
    test::ScriptedDialog d;
    CountedItems items;
    int selection = 1;
    d.tk.openDialog(2, 2, 16, 40, " Liste ", WindowFrame::framed);
    d.tk.setListHeight(9);
    d.tk.addListBox(1, 2, "^Liste", 2, 2, 20, items, selection);
    d.tk.addButton(13, 2, "  ^Ok  ");
    const KeyCode keys[] = {key::down,   key::pageDown, key::end, key::up,
                            key::pageUp, key::home,     key::tab, key::shiftTab};
    constexpr int rounds = 125;  // 1,000 keys, each drawn before the next arrives
    for (int i = 0; i < rounds; ++i) {
        for (const KeyCode k : keys) d.term.key(k).pause();
    }
    d.term.key(key::end).pause().key(key::enter);
    EXPECT_EQ(d.tk.runDialog(), 1);
    EXPECT_EQ(selection, 1'000'000);
    // Nine rows per drawing and a few drawings per key; one scan would be a million.
    EXPECT_LE(items.reads, 1001L * 4 * 9);
    EXPECT_GE(items.reads, 1001L * 9);  // every key was drawn
}

}  // namespace
}  // namespace q4
