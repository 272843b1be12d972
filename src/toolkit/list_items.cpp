/*
 * Supplies the search that sources inherit unless they override it, and the count for caller-owned
 * texts.
 */
#include "toolkit/list_items.h"

#include <algorithm>

#include "toolkit/type_ahead.h"

namespace q4 {

int ListItems::findStartingWith(std::string_view upperPrefix, int start) const {
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // Wraps in numbers from 1: with 5 items and start 4 the order is 4, 5, 1, 2, 3.
        const int index = (start - 1 + i) % n + 1;
        if (startsWithIgnoringCase(item(index), upperPrefix)) return index;
    }
    return 0;
}

int TextItems::count() const {
    const auto end = std::find_if(texts_.begin(), texts_.end(),
                                  [](const std::string& text) { return text.empty(); });
    return static_cast<int>(end - texts_.begin());
}

}  // namespace q4
