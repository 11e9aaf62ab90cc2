/*
 * Compares names with A-Z folded and cuts blanks off both ends of a text, working on views so that
 * nothing is copied.
 */
#include "core/text_rules.h"

#include <algorithm>
#include <cstddef>

namespace tonvaro {

std::weak_ordering CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldLetter(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldLetter(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? std::weak_ordering::less : std::weak_ordering::greater;
        }
    }
    // The common part is equal here, so the shorter name comes first: "abba" before "ABBA Gold".
    return a.size() <=> b.size();
}

bool EqualNamesIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNamesIgnoringCase(a, b) == 0;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    // For a text of blanks alone, begin has already reached end, so the result is empty.
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace tonvaro
