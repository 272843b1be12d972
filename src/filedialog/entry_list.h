#pragma once
// One list of the file dialog, held compactly, since a directory may hold a
// million entries: the shown names (code page 437) one after another in a single
// character buffer, an offset each, and the sorted order as positions into them;
// the system's own bytes only for the names whose shown text differs. About
// 8 bytes per entry besides its name.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "filedialog/plain_array.h"
#include "toolkit/list_items.h"

namespace q4 {

inline constexpr std::string_view noEntriesText = "(keine)";  // what an empty list shows

class EntryList final : public ListItems {
  public:
    // The most bytes of names a list holds; further entries are not taken.
    static constexpr std::size_t maxTextBytes = UINT32_MAX;

    EntryList() = default;
    EntryList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);

    void clear();
    // Adds an entry after the others: its system bytes and what the screen shows of
    // them. False, adding nothing, when the list is full.
    bool add(std::string_view native, std::string_view shown);
    // Byte order of the shown names, the system's bytes deciding between names shown
    // alike.
    void sort();
    // Puts a new entry before all others (the parent directory's step).
    void addFirst(std::string_view native, std::string_view shown);

    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.size() == 0; }
    // Entry i, counted from 0 in the list's order.
    std::string_view shown(std::size_t i) const { return shownOf(order_[i]); }
    std::string_view native(std::size_t i) const;
    // Element i as the dialog's tables have it: the entries, "(keine)" as element 0
    // of an empty list, empty texts after the last.
    std::string_view operator[](std::size_t i) const;
    bool operator==(const EntryList& other) const;

    // As the list box reads it: "(keine)" is the one item of an empty list.
    int count() const override { return empty() ? 1 : static_cast<int>(size()); }
    std::string_view item(int index) const override { return (*this)[std::size_t(index - 1)]; }
    // By binary searches in the sorted names, so a letter costs the same in a
    // list of a million as in one of ten.
    int findStartingWith(std::string_view upperPrefix, int start) const override;

  private:
    struct Range {
        std::size_t first;
        std::size_t last;  // one past
    };
    // The ranges of the sorted positions in [range) whose names, from byte `depth`
    // on (the bytes before alike in all of them), start with the prefix from
    // `matched` on; at matched 0, after any blanks.
    void collectMatches(Range range, std::size_t depth, std::string_view upperPrefix,
                        std::size_t matched, std::vector<Range>& found) const;
    // Entries by the position they were added at.
    std::string_view shownOf(std::uint32_t entry) const;
    std::string_view nativeOf(std::uint32_t entry) const;

    PlainArray<char> text_;             // every shown name, one after the other
    PlainArray<std::uint32_t> starts_;  // where entry k's name begins; one more at the end
    PlainArray<std::uint32_t> order_;   // the list's order: entries by position added
    std::size_t firstSorted_ = 0;       // the entries put first stand before the sorted ones
    // The system's bytes of the entries whose shown text differs: (entry, start in
    // nativeText_), ordered by entry.
    struct NativeName {
        std::uint32_t entry;
        std::uint32_t start;
    };
    PlainArray<NativeName> natives_;
    PlainArray<char> nativeText_;
};

}  // namespace q4
