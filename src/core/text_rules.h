// Rules for texts that the files, the sorts and the windows share: the A-Z-only case folding of
// names and the decimal value of a text.
#pragma once

#include <compare>
#include <cstddef>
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

[[nodiscard]] constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Leading spaces and tabs skipped, an optional sign, then the digits up to the first other
// character; no digits give 0. Digits beyond the 32-bit range wrap around modulo 2^32, so
// "4294967297" is 1 and "2147483648" is -2147483648. Inline, as the readers call it for nearly
// every number they read.
[[nodiscard]] constexpr std::int32_t DecimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps by definition; the final conversion to int32 is modular (C++20).
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

}  // namespace tonvaro
