#pragma once
// Check-list marks and the flag bytes they stand for: item k of a list is bit
// k - 1 of its marks. Loading applies the field's held rule; storing writes 1
// for a marked item and 0 for the others, whatever the byte held before.
#include <span>
#include <string>

#include "savegame/field_catalogue.h"

namespace q4 {

// Marks of a check list whose item k (bit k-1) stands for flags[k-1], and the
// reverse: flags[k-1] becomes 1 when bit k-1 is set and 0 otherwise.
int marksFromFlags(std::span<const int> flags, HeldWhen rule);
void flagsFromMarks(int marks, std::span<int> flags);

// The items of a check list as the toolkit takes them: the texts joined with
// ":" between them, none after the last.
std::string checkListItems(std::span<const std::string> texts);

}  // namespace q4
