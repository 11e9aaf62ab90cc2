/*
 * Folds Windows-1252 text through a table built at compile time and looks for words in the result
 * as plain substrings. Both sides must have gone through the same folding: SearchWords does it for
 * the typed words, while ContainsAllWords expects a text that is folded already.
 */
#include "core/text_search.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tonvaro {
namespace {

// What each byte folds to: one or two characters.
struct Folding {
    // The second character counts only where `length` is 2.
    std::array<std::array<char, 2>, 256> to{};
    std::array<std::uint8_t, 256> length{};
};

constexpr Folding MakeFolding() {
    Folding f;
    for (std::size_t b = 0; b < 256; ++b) {
        f.to[b][0] = static_cast<char>(b);
        f.length[b] = 1;
    }
    for (std::size_t b = 'A'; b <= 'Z'; ++b) {
        f.to[b][0] = static_cast<char>(b - 'A' + 'a');
    }
    // Windows-1252 letters with accents, upper and lower case, to their base letters.
    struct Range {
        std::size_t first;
        std::size_t last;
        const char* base;
    };
    // Both ends of a range are included. The gaps at 0xD7 and 0xF7 are the multiplication and
    // division signs, which keep their own value.
    constexpr Range kLetters[] = {
        {0x8A, 0x8A, "s"},  {0x8C, 0x8C, "oe"}, {0x8E, 0x8E, "z"},  {0x9A, 0x9A, "s"},
        {0x9C, 0x9C, "oe"}, {0x9E, 0x9E, "z"},  {0x9F, 0x9F, "y"},  {0xC0, 0xC5, "a"},
        {0xC6, 0xC6, "ae"}, {0xC7, 0xC7, "c"},  {0xC8, 0xCB, "e"},  {0xCC, 0xCF, "i"},
        {0xD0, 0xD0, "d"},  {0xD1, 0xD1, "n"},  {0xD2, 0xD6, "o"},  {0xD8, 0xD8, "o"},
        {0xD9, 0xDC, "u"},  {0xDD, 0xDD, "y"},  {0xDE, 0xDE, "th"}, {0xDF, 0xDF, "ss"},
        {0xE0, 0xE5, "a"},  {0xE6, 0xE6, "ae"}, {0xE7, 0xE7, "c"},  {0xE8, 0xEB, "e"},
        {0xEC, 0xEF, "i"},  {0xF0, 0xF0, "d"},  {0xF1, 0xF1, "n"},  {0xF2, 0xF6, "o"},
        {0xF8, 0xF8, "o"},  {0xF9, 0xFC, "u"},  {0xFD, 0xFD, "y"},  {0xFE, 0xFE, "th"},
        {0xFF, 0xFF, "y"},
    };
    for (const Range& r : kLetters) {
        for (std::size_t b = r.first; b <= r.last; ++b) {
            f.to[b][0] = r.base[0];
            // For a one-letter base this reads the terminating zero, which the next line turns
            // into length 1; 0xDF with "ss" gets length 2.
            f.to[b][1] = r.base[1];
            f.length[b] = r.base[1] == '\0' ? 1 : 2;
        }
    }
    return f;
}

constexpr Folding kFolding = MakeFolding();

}  // namespace

void AppendFoldedForSearch(std::string_view text, std::string& folded) {
    for (const char c : text) {
        // `char` may be signed, and a byte such as 0xE4 would then give a negative index.
        const auto b = static_cast<unsigned char>(c);
        folded.append(kFolding.to[b].data(), kFolding.length[b]);
    }
}

std::string FoldedForSearch(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    AppendFoldedForSearch(text, folded);
    return folded;
}

std::vector<std::string> SearchWords(std::string_view typed) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < typed.size()) {
        const std::size_t blank = typed.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? typed.size() : blank;
        // Skips the empty words between repeated blanks: "Die  Band" gives "die" from 0 to 3,
        // nothing at 4, then "band" from 5.
        if (end > start) {
            words.push_back(FoldedForSearch(typed.substr(start, end - start)));
        }
        start = end + 1;
    }
    return words;
}

bool ContainsAllWords(std::string_view folded, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        // A word may match inside a longer one, and the words may overlap or stand in any order.
        if (folded.find(word) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace tonvaro
