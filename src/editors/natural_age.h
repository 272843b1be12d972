#pragma once
// The natural age is no field of the saved game: it is the party's current
// year less the character's birth year, as the game computes it in 16 bits,
// and setting it sets the birth year. The age dialog keeps it in
// naturalAgeLowest .. naturalAgeHighest.
#include <cstdint>

namespace q4 {

inline constexpr std::int64_t naturalAgeLowest = 18;
inline constexpr std::int64_t naturalAgeHighest = 254;

// A difference beyond 16 bits wraps as in the game.
inline std::int16_t naturalAge(std::int16_t currentYear, std::int16_t birthYear) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(currentYear - birthYear));
}

inline std::int16_t birthYearForAge(std::int16_t currentYear, std::int64_t age) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(currentYear - age));
}

}  // namespace q4
