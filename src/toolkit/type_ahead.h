#pragma once
// Finding a list entry by typing its first letters, as list boxes do in every
// desktop toolkit: a letter moves to the next entry that starts with it (again
// and again, one entry further each time); letters typed in quick succession
// spell a longer prefix. Case does not matter, umlauts included.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screen/terminal.h"
#include "toolkit/list_items.h"

namespace q4 {

class TypeAhead {
  public:
    // Letters closer together than this continue the prefix.
    static constexpr std::chrono::milliseconds pauseThatStartsAgain{1000};

    using ItemText = std::function<std::string_view(int item)>;  // items 1..count

    // The entry `typed` (a code page 437 character) at `when` leads to, searching
    // the `count` items from `current` on and wrapping; 0 when none matches, and
    // the highlight then stays where it is.
    int find(std::uint8_t typed, Terminal::Clock::time_point when, int count, int current,
             const ItemText& text);
    // The same in a list box's items, which may know a quicker way to the entry.
    int find(std::uint8_t typed, Terminal::Clock::time_point when, const ListItems& items,
             int current);

  private:
    struct Search {
        std::string_view wanted;  // upper case
        int start = 0;            // the first item to look at; 0: nothing to look for
    };
    Search next(std::uint8_t typed, Terminal::Clock::time_point when, int count, int current);

    std::string prefix_;  // upper case
    Terminal::Clock::time_point last_{};
};

// True when a key types a character that searches a list (not a blank, not a
// control character).
bool searchesList(KeyCode key);

// Whether the text, after its leading blanks (padding, as in " 1  "), starts with
// the upper-case prefix, letters compared without regard to case.
bool startsWithIgnoringCase(std::string_view text, std::string_view upperPrefix);

}  // namespace q4
