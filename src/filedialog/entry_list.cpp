#include "filedialog/entry_list.h"

#include <algorithm>

namespace q4 {

EntryList::EntryList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    for (const auto& [native, shown] : entries) add(native, shown);
}

void EntryList::clear() {
    text_.clear();
    starts_.clear();
    order_.clear();
    natives_.clear();
    nativeText_.clear();
}

bool EntryList::add(std::string_view native, std::string_view shown) {
    const bool sameBytes = native == shown;
    const std::size_t nativeBytes = nativeText_.size() + (sameBytes ? 0 : native.size());
    if (text_.size() + shown.size() > maxTextBytes || nativeBytes > maxTextBytes ||
        order_.size() >= UINT32_MAX - 1) {
        return false;
    }
    const auto entry = static_cast<std::uint32_t>(order_.size());
    if (starts_.size() == 0) starts_.push_back(0);
    text_.append(shown.data(), shown.size());
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    if (!sameBytes) {
        natives_.push_back({entry, static_cast<std::uint32_t>(nativeText_.size())});
        nativeText_.append(native.data(), native.size());
    }
    order_.push_back(entry);
    return true;
}

void EntryList::addFirst(std::string_view native, std::string_view shown) {
    if (!add(native, shown)) return;
    const std::uint32_t entry = order_[order_.size() - 1];
    std::copy_backward(order_.begin(), order_.end() - 1, order_.end());
    order_[0] = entry;
}

void EntryList::sort() {
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const std::string_view shownA = shownOf(a);
        const std::string_view shownB = shownOf(b);
        if (shownA != shownB) return shownA < shownB;
        return nativeOf(a) < nativeOf(b);
    });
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
