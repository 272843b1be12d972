#pragma once
// The items a list box shows, read by position. The source keeps its own count,
// so a key or a redraw reads only the items on show, whether the list holds ten
// items or a million.
#include <span>
#include <string>
#include <string_view>

namespace q4 {

class ListItems {
  public:
    virtual ~ListItems() = default;
    virtual int count() const = 0;
    // Item 1 .. count(); the view stays valid until the source changes.
    virtual std::string_view item(int index) const = 0;
    // The first item from `start` (1 .. count()) on, wrapping round, whose text
    // after its leading blanks starts with `upperPrefix`, letters compared without
    // regard to case; 0 when none does. This reads item after item; a large
    // source that knows its order finds it without.
    virtual int findStartingWith(std::string_view upperPrefix, int start) const;
};

// The caller's texts up to the first empty one (or the end), read where they are,
// so that changed texts show at the next redraw. Meant for the short fixed lists
// of the editors: the count is taken anew each time.
class TextItems final : public ListItems {
  public:
    explicit TextItems(std::span<const std::string> texts) : texts_(texts) {}
    int count() const override;
    std::string_view item(int index) const override {
        return texts_[static_cast<std::size_t>(index - 1)];
    }

  private:
    std::span<const std::string> texts_;
};

}  // namespace q4
