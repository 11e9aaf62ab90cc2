// Finding titles by typed words: Windows-1252 texts compared without regard to case and accents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonvaro {

// The text (Windows-1252) folded for a search: letters in lower case and without accents ("Ä"
// and "ä" become "a", "ß" becomes "ss", "Æ" becomes "ae"); every other byte stays as it is.
[[nodiscard]] std::string FoldedForSearch(std::string_view text);
// Appends the folded text to `folded` (no allocation once it holds enough).
void AppendFoldedForSearch(std::string_view text, std::string& folded);

// The words of a typed filter, folded: separated by blanks; none for a filter of blanks only.
[[nodiscard]] std::vector<std::string> SearchWords(std::string_view typed);

// True when every word occurs in the folded text (always for no words).
[[nodiscard]] bool ContainsAllWords(std::string_view folded, const std::vector<std::string>& words);

}  // namespace tonvaro
