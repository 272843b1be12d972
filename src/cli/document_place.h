#pragma once
// A place in a document as the keys and indexes that lead to it, made into
// its JSON pointer only when a problem names it: a whole document has tens of
// thousands of places and only a few problems, if any.
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/problems.h"

namespace q4::cli {

class Place {
  public:
    Place child(std::string_view key) const {
        return with({key.data(), static_cast<std::uint32_t>(key.size()), 0});
    }
    Place child(std::size_t index) const {
        return with({nullptr, 0, static_cast<std::uint32_t>(index + 1)});
    }

    // "/personen/0/kraft/aktuell", "" for the whole document.
    std::string pointer() const {
        std::string path;
        for (std::size_t i = 0; i < depth_; ++i) {
            const Step& step = steps_[i];
            path = step.index == 0 ? childPath(path, std::string(step.key, step.keySize))
                                   : childPath(path, step.index - 1);
        }
        return path;
    }

  private:
    // Small, as places are copied for every value: a document's keys and
    // lists are far below 4 GiB (it is at most 16 MiB).
    struct Step {
        const char* key;  // viewed in the document, which outlives its places
        std::uint32_t keySize;
        std::uint32_t index;  // 1 + the index in a list, 0 for a key
    };
    // Import reads nothing deeper than /personen/0/waffen/0/art.
    static constexpr std::size_t deepest = 8;

    Place with(Step step) const {
        assert(depth_ < deepest);
        Place place = *this;
        place.steps_[place.depth_++] = step;
        return place;
    }

    std::array<Step, deepest> steps_{};
    std::size_t depth_ = 0;
};

}  // namespace q4::cli
