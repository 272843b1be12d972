/*
 * Keeps the names of one list in shared buffers, and sorts and searches them without moving any
 * text. An entry's number is the position it was added at; two neighbouring starts delimit its
 * shown name, and sorting or putting an entry first changes only the order of the numbers. The
 * list must be sorted after the last plain add and before a search, because the search narrows its
 * ranges by binary searches that hold only in sorted order.
 */
#include "filedialog/entry_list.h"

#include <algorithm>

#include "screen/cp437.h"
#include "toolkit/type_ahead.h"

namespace q4 {

EntryList::EntryList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    for (const auto& [native, shown] : entries) add(native, shown);
}

void EntryList::clear() {
    text_.clear();
    starts_.clear();
    order_.clear();
    // Left as it was, it would make the next sort skip that many new entries at the front.
    firstSorted_ = 0;
    natives_.clear();
    nativeText_.clear();
}

bool EntryList::add(std::string_view native, std::string_view shown) {
    const bool sameBytes = native == shown;
    const std::size_t nativeBytes = nativeText_.size() + (sameBytes ? 0 : native.size());
    // Tested before anything changes, so a refused entry leaves the list as it was. The limits
    // keep offsets and entry numbers within 32 bits.
    if (text_.size() + shown.size() > maxTextBytes || nativeBytes > maxTextBytes ||
        order_.size() >= UINT32_MAX - 1) {
        return false;
    }
    const auto entry = static_cast<std::uint32_t>(order_.size());
    if (starts_.size() == 0) starts_.push_back(0);
    text_.append(shown.data(), shown.size());
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    if (!sameBytes) {
        // Entry numbers only grow, so natives_ stays ordered by entry, as the binary search in
        // nativeOf needs.
        natives_.push_back({entry, static_cast<std::uint32_t>(nativeText_.size())});
        nativeText_.append(native.data(), native.size());
    }
    order_.push_back(entry);
    return true;
}

void EntryList::addFirst(std::string_view native, std::string_view shown) {
    if (!add(native, shown)) return;
    const std::uint32_t entry = order_[order_.size() - 1];
    // Moves the others up one place: with entries 0, 1, 2 in order and 3 just added, the order
    // becomes 3, 0, 1, 2.
    std::copy_backward(order_.begin(), order_.end() - 1, order_.end());
    order_[0] = entry;
    ++firstSorted_;
}

void EntryList::sort() {
    std::sort(order_.begin() + firstSorted_, order_.end(),
              [this](std::uint32_t a, std::uint32_t b) {
                  const std::string_view shownA = shownOf(a);
                  const std::string_view shownB = shownOf(b);
                  if (shownA != shownB) return shownA < shownB;
                  return nativeOf(a) < nativeOf(b);
              });
}

// Each call fixes one more byte of the names. Names alike up to there are sorted by the next byte,
// so those sharing it form one unbroken part of the range.
void EntryList::collectMatches(Range range, std::size_t depth, std::string_view upperPrefix,
                               std::size_t matched, std::vector<Range>& found) const {
    if (range.first == range.last) return;
    if (matched == upperPrefix.size()) {
        found.push_back(range);
        return;
    }
    // The byte at `depth`, or -1 past the end: the order of the names within range.
    const auto byteAt = [&](std::uint32_t entry) {
        const std::string_view name = shownOf(entry);
        return depth < name.size() ? static_cast<int>(static_cast<std::uint8_t>(name[depth])) : -1;
    };
    const auto narrowed = [&](int byte) {
        const std::uint32_t* begin = order_.begin() + range.first;
        const std::uint32_t* end = order_.begin() + range.last;
        const std::uint32_t* low = std::lower_bound(
            begin, end, byte, [&](std::uint32_t e, int b) { return byteAt(e) < b; });
        const std::uint32_t* high =
            std::upper_bound(low, end, byte, [&](int b, std::uint32_t e) { return b < byteAt(e); });
        return Range{static_cast<std::size_t>(low - order_.begin()),
                     static_cast<std::size_t>(high - order_.begin())};
    };
    // While no letter has matched, names with a blank here are followed too, so "AB" also finds "
    // ab".
    if (matched == 0) collectMatches(narrowed(' '), depth + 1, upperPrefix, 0, found);
    const auto wanted = static_cast<std::uint8_t>(upperPrefix[matched]);
    // Several bytes can have the same upper-case form, as "a" and "A" do, and their names stand
    // apart in the order, so each byte gets its own search.
    for (int byte = 0; byte < 256; ++byte) {
        if (cp437ToUpper(static_cast<std::uint8_t>(byte)) == wanted) {
            collectMatches(narrowed(byte), depth + 1, upperPrefix, matched + 1, found);
        }
    }
}

int EntryList::findStartingWith(std::string_view upperPrefix, int start) const {
    // Blanks lead no search; an empty list has only its "(keine)".
    if (empty() || upperPrefix.empty() || upperPrefix[0] == ' ') {
        return ListItems::findStartingWith(upperPrefix, start);
    }
    std::vector<Range> found;
    // Entries put first are outside the sorted order and have to be tested one by one.
    for (std::size_t i = 0; i < firstSorted_; ++i) {
        if (startsWithIgnoringCase(shown(i), upperPrefix)) found.push_back({i, i + 1});
    }
    collectMatches({firstSorted_, size()}, 0, upperPrefix, 0, found);
    // The first match at or after `start`, else the first of all (wrapping round).
    const auto from = static_cast<std::size_t>(std::max(start, 1) - 1);
    std::size_t best = size();
    std::size_t lowest = size();
    // With `start` 5, `from` is 4: a range of positions 2 to 6 gives position 4, returned as 5. If
    // the only range is 0 to 2, nothing lies at or after `from`, and `lowest` wraps round to item
    // 1.
    for (const Range& r : found) {
        lowest = std::min(lowest, r.first);
        if (r.last > from) best = std::min(best, std::max(r.first, from));
    }
    const std::size_t match = best < size() ? best : lowest;
    return match < size() ? static_cast<int>(match) + 1 : 0;
}

std::string_view EntryList::shownOf(std::uint32_t entry) const {
    const std::uint32_t start = starts_[entry];
    return {text_.data() + start, starts_[entry + 1] - start};
}

std::string_view EntryList::nativeOf(std::uint32_t entry) const {
    const auto found =
        std::lower_bound(natives_.begin(), natives_.end(), entry,
                         [](const NativeName& n, std::uint32_t e) { return n.entry < e; });
    if (found == natives_.end() || found->entry != entry) return shownOf(entry);
    // A name ends where the next stored one begins, the last one at the end of the buffer.
    const std::size_t end = found + 1 == natives_.end() ? nativeText_.size() : found[1].start;
    return {nativeText_.data() + found->start, end - found->start};
}

std::string_view EntryList::native(std::size_t i) const {
    return nativeOf(order_[i]);
}

std::string_view EntryList::operator[](std::size_t i) const {
    if (i < size()) return shown(i);
    return i == 0 ? noEntriesText : std::string_view();
}

bool EntryList::operator==(const EntryList& other) const {
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < size(); ++i) {
        if (shown(i) != other.shown(i) || native(i) != other.native(i)) return false;
    }
    return true;
}

}  // namespace q4
