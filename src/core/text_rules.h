// Rules for texts that the files, the sorts and the windows share: the A-Z-only case folding of
// names and the decimal value of a text.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace tonvaro {

// Only the ASCII letters fold; umlauts and every other byte compare by their value.
[[nodiscard]] constexpr unsigned char FoldLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Orders names ascending with A-Z folded onto a-z; the empty name comes first.
[[nodiscard]] std::weak_ordering CompareNamesIgnoringCase(std::string_view a, std::string_view b);
[[nodiscard]] bool EqualNamesIgnoringCase(std::string_view a, std::string_view b);

// Leading spaces and tabs skipped, an optional sign, then the digits up to the first other
// character; no digits give 0. Digits beyond the 32-bit range wrap around modulo 2^32, so
// "4294967297" is 1 and "2147483648" is -2147483648.
[[nodiscard]] std::int32_t DecimalValue(std::string_view text);

[[nodiscard]] constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

}  // namespace tonvaro
