#pragma once
// Saved games for the command-line tests: file images from a seed, with the
// odd values the loader accepts (codes beyond the name tables, flags of 2 and
// 255, negative years), and their models.
#include <cstdint>
#include <random>
#include <vector>

#include "savegame/field_catalogue.h"

namespace q4::cli::test {

inline std::vector<std::uint8_t> randomImage(std::uint32_t seed, std::size_t size = 14000) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

inline PartyModel modelOf(const std::vector<std::uint8_t>& image) {
    PartyModel model;
    decodeFields(image, model);
    return model;
}

// The bytes of the model patched into the image, as a save would leave the file.
inline std::vector<std::uint8_t> savedImage(const PartyModel& model,
                                            std::vector<std::uint8_t> image) {
    encodeFields(model, FieldSelection::written, image, 0);
    return image;
}

}  // namespace q4::cli::test
