#pragma once
// The party's gold, gems and food are unsigned numbers held as raw bytes,
// least significant first.
#include <cstdint>
#include <span>

namespace q4 {

inline std::uint64_t littleEndianValue(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = value * 256 + bytes[i];
    return value;
}

// Writes the low bytes.size() bytes of `value`, least significant first.
inline void storeLittleEndian(std::uint64_t value, std::span<std::uint8_t> bytes) {
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(value % 256);
        value /= 256;
    }
}

}  // namespace q4
