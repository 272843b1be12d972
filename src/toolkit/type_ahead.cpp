/*
 * Turns typed letters into the list entry they lead to. next() extends or restarts the stored
 * prefix and picks the item where the search begins; both find() overloads call it first and then
 * differ in who walks the list, a wrapping loop over a text callback or the items object itself.
 * The prefix and the time of the last letter carry over between calls, also when nothing matched.
 */
#include "toolkit/type_ahead.h"

#include <algorithm>

#include "screen/cp437.h"

namespace q4 {
bool startsWithIgnoringCase(std::string_view text, std::string_view upperPrefix) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    text.remove_prefix(first);
    if (text.size() < upperPrefix.size()) return false;
    for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
        if (cp437ToUpper(static_cast<std::uint8_t>(text[i])) !=
            static_cast<std::uint8_t>(upperPrefix[i]))
            return false;
    }
    return true;
}

bool searchesList(KeyCode key) {
    const std::uint8_t c = typedChar(key);
    return c > ' ' && c != 0x7F;
}

TypeAhead::Search TypeAhead::next(std::uint8_t typed, Terminal::Clock::time_point when, int count,
                                  int current) {
    const bool continues = !prefix_.empty() && when - last_ < pauseThatStartsAgain;
    last_ = when;
    const char upper = static_cast<char>(cp437ToUpper(typed));
    if (!continues) prefix_.clear();
    prefix_.push_back(upper);
    // The letter and its time are already stored here; an empty list must leave now, as the clamp
    // and the remainder below need a count of at least 1.
    if (count <= 0) return {};

    // One letter, or the same letter again and again, steps to the next entry
    // with that initial; a longer prefix may still match the current entry.
    const bool oneLetter =
        std::all_of(prefix_.begin(), prefix_.end(), [upper](char c) { return c == upper; });
    const std::string_view wanted = oneLetter ? std::string_view(prefix_).substr(0, 1) : prefix_;
    // With 5 items and current 5, one letter gives (5 + 1 - 1) % 5 + 1 = 1, while a longer prefix
    // stays on 5; a current of 0 counts as 1.
    const int start = (std::clamp(current, 1, count) + (oneLetter ? 1 : 0) - 1) % count + 1;
    return {wanted, start};
}

int TypeAhead::find(std::uint8_t typed, Terminal::Clock::time_point when, int count, int current,
                    const ItemText& text) {
    const Search search = next(typed, when, count, current);
    if (search.start == 0) return 0;
    for (int i = 0; i < count; ++i) {
        const int item = (search.start - 1 + i) % count + 1;
        if (startsWithIgnoringCase(text(item), search.wanted)) return item;
    }
    return 0;
}

int TypeAhead::find(std::uint8_t typed, Terminal::Clock::time_point when, const ListItems& items,
                    int current) {
    const Search search = next(typed, when, items.count(), current);
    return search.start == 0 ? 0 : items.findStartingWith(search.wanted, search.start);
}

}  // namespace q4
