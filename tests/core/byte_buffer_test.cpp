/*
 * Checks the comparison of byte strings and the marking of one byte value inside an eight-byte
 * word.
 */
#include "core/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace tonvaro {
namespace {

// Every length the comparison treats apart, with the one differing byte at every place.
TEST(EqualBytes, FindsADifferenceAtAnyPlaceOfAnyLength) {
    for (std::size_t n = 0; n <= 40; ++n) {
        const std::string a(n, 'x');
        EXPECT_TRUE(EqualBytes(a, std::string(n, 'x'))) << n;
        EXPECT_FALSE(EqualBytes(a, std::string(n + 1, 'x'))) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string b = a;
            b[i] = 'X';
            EXPECT_FALSE(EqualBytes(a, b)) << n << " " << i;
        }
    }
}

TEST(BytesEqualTo, MarksExactlyTheMatchingBytes) {
    // The explicit length keeps the bytes after the NUL. 0x3C differs from "=" (0x3D) in the
    // lowest bit alone.
    const std::string bytes("a=\r\n\x00\xFF=\x3C", 8);
    const std::uint64_t marks = BytesEqualTo(LoadWord(bytes.data()), '=');
    for (std::size_t i = 0; i < 8; ++i) {
        // Byte 1 has its mark at bit 15 on a little-endian machine, at bit 55 otherwise.
        const std::size_t shift =
            std::endian::native == std::endian::little ? 8 * i + 7 : 8 * (7 - i) + 7;
        EXPECT_EQ((marks >> shift) & 1, bytes[i] == '=' ? 1u : 0u) << i;
    }
    EXPECT_EQ(FirstMarkedByte(marks), 1u);
}

}  // namespace
}  // namespace tonvaro
