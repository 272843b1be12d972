/*
 * Checks the conversion between byte arrays with the lowest byte first and unsigned numbers, for
 * four and for two bytes. Each table row is read as a number and then stored back, so both
 * directions are held to the same values.
 */
#include "editors/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace q4 {
namespace {

TEST(LittleEndian, FourByteValuesConvertExactlyBothWays) {
    struct Case {
        std::array<std::uint8_t, 4> bytes;
        std::uint64_t value;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0},
        {{1, 0, 0, 0}, 1},
        {{255, 0, 0, 0}, 255},
        {{0, 1, 0, 0}, 256},
        {{255, 255, 0, 0}, 65535},
        {{0, 0, 1, 0}, 65536},
        {{0, 0, 0, 1}, 16777216},
        {{255, 255, 255, 255}, 4294967295ULL},
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(littleEndianValue(c.bytes), c.value);
        // The array starts with 9s, which occur in no row, so a byte that is not written shows up
        // even when the value is 0.
        std::array<std::uint8_t, 4> stored{9, 9, 9, 9};
        storeLittleEndian(c.value, stored);
        EXPECT_EQ(stored, c.bytes) << c.value;
    }
}

TEST(LittleEndian, TwoByteValuesConvertExactlyBothWays) {
    struct Case {
        std::array<std::uint8_t, 2> bytes;
        std::uint64_t value;
    };
    // For example, {16, 39} is 39 * 256 + 16 = 10000.
    const Case cases[] = {{{0, 0}, 0}, {{16, 39}, 10000}, {{255, 255}, 65535}, {{0, 1}, 256}};
    for (const Case& c : cases) {
        EXPECT_EQ(littleEndianValue(c.bytes), c.value);
        std::array<std::uint8_t, 2> stored{9, 9};
        storeLittleEndian(c.value, stored);
        EXPECT_EQ(stored, c.bytes) << c.value;
    }
}

}  // namespace
}  // namespace q4
