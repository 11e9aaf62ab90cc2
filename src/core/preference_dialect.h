// The INI dialect that both data files use: groups "[name]", comments "; text" and keys
// "name = value", lines ended by CR LF when written and by any run of CR and LF when read. Group
// and key names match with the letters A to Z folded; every other byte must be equal.
// PreferenceFileReader reads it, PreferenceFileWriter writes it; this holds what both need.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/byte_buffer.h"

namespace tonvaro::dialect {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kLineEnd = "\r\n";

[[nodiscard]] inline bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Not 0 when a byte of `word` may be a CR or an LF: it marks every byte below 0x0E (and maybe
// some after such a byte), which texts rarely hold apart from CR, LF and tab. Words ORed
// together keep the answer; only 0x80 bits matter.
[[nodiscard]] constexpr std::uint64_t MaybeLineEnds(std::uint64_t word) {
    return (word - EveryByte(0x0E)) & ~word;
}
inline constexpr std::uint64_t kHighBits = EveryByte(0x80);

}  // namespace tonvaro::dialect
