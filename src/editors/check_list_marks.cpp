/*
 * Converts between one int per list item and a bit mask, and joins item texts into one string.
 */
#include "editors/check_list_marks.h"

namespace q4 {

int marksFromFlags(std::span<const int> flags, HeldWhen rule) {
    int marks = 0;
    for (std::size_t item = 0; item < flags.size(); ++item) {
        if (isHeld(flags[item], rule)) marks |= 1 << item;
    }
    return marks;
}

void flagsFromMarks(int marks, std::span<int> flags) {
    // With marks 5 (binary 101) and three flags, the loop writes 1, 0, 1.
    for (std::size_t item = 0; item < flags.size(); ++item) flags[item] = (marks >> item) & 1;
}

std::string checkListItems(std::span<const std::string> texts) {
    std::string items;
    for (std::size_t item = 0; item < texts.size(); ++item) {
        if (item > 0) items += ':';
        items += texts[item];
    }
    return items;
}

}  // namespace q4
