/*
 * Checks that a check list's marks, kept as one bit per item with the first item in the lowest
 * bit, are built from flag values and written back correctly, and that item texts are joined into
 * one string with colons between them.
 */
#include "editors/check_list_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace q4 {
namespace {

TEST(CheckListMarks, AFlagOfOneOrMoreIsMarkedUnderTheAtLeastOneRule) {
    const std::array<int, 5> flags{0, 1, 2, 255, 0};
    EXPECT_EQ(marksFromFlags(flags, HeldWhen::atLeastOne), 0b01110);
    // Under this rule the 2 and the 255 do not count, so the 1 at index 1 is the one flag left.
    EXPECT_EQ(marksFromFlags(flags, HeldWhen::exactlyOne), 0b00010);
}

TEST(CheckListMarks, StoringWritesOneOrZeroForEveryItem) {
    std::array<int, 4> flags{2, 7, 0, 1};
    // Bits 0 and 2 are set: the 2 becomes 1, the 7 and the last 1 become 0.
    flagsFromMarks(0b0101, flags);
    EXPECT_EQ(flags, (std::array<int, 4>{1, 0, 1, 0}));
}

TEST(CheckListMarks, ItemTextsAreJoinedWithColonsAndNoneAfterTheLast) {
    const std::vector<std::string> texts{"Erster", "Zweiter ", " Dritter"};
    EXPECT_EQ(checkListItems(texts), "Erster:Zweiter : Dritter");
    EXPECT_EQ(checkListItems(std::vector<std::string>{}), "");
}

}  // namespace
}  // namespace q4
