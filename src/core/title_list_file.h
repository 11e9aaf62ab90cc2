// The title list file: "Optionen" first, then one group per artist with ten numbered keys per
// title ("Titel1", "ID1", ..., "Path1", "Titel2", ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_file.h"
#include "core/title_list.h"

namespace tonvaro {

enum class LoadResult {
    loaded = 0,
    cannotOpen = 1,     // nothing there or unreadable; the model is untouched
    notATitleList = 2,  // the model is left without artists and titles, options unchanged
    // The file, or the file that saving its list would write, is larger than kMaxDataFileSize:
    // the model is left as for notATitleList, and the list refuses to save there.
    tooLarge = 3,
};

// Artists and titles keep the order of the file; every title's `Format` is recomputed from the
// file system. When the path holds something other than a title list (a file that has lines but
// no "Optionen" group first, or one that cannot be read or is too large), the list remembers the
// path and refuses to save there until a list was loaded from it or created there.
[[nodiscard]] LoadResult LoadTitleList(TitleList& list, const std::string& path);

// Both writers replace an existing file only when it is a title list (its first group line is
// "Optionen", as the loader decides) or holds nothing but blanks and line ends; any other file
// is refused and stays as it was, and so does the list in memory. Only the file's first 16 KiB
// are read for this: a file whose first group line lies beyond them is refused. A symbolic link
// stays a link, and the file it names is the one checked and replaced.
[[nodiscard]] SaveResult SaveTitleList(TitleList& list, const std::string& path);
// The file of a new list: "Optionen" with the two window keys only.
[[nodiscard]] SaveResult CreateEmptyTitleList(TitleList& list, const std::string& path);

// The bytes that SaveTitleList writes for the list, or more where artist names fall into one
// group (it counts what the writer holds before writing). A list beyond kMaxDataFileSize is
// neither loaded nor saved (tooLarge), so every list that loads can be saved.
[[nodiscard]] std::uint64_t SavedSize(const TitleList& list);

// Why a name cannot be an artist's in a title list file. Each artist is one group, found by its
// name with A-Z folded and read up to the first ']' of its line, so these names would merge with
// another group or lose titles at the next load.
enum class ArtistNameProblem {
    none,
    empty,         // the titles would stand outside any group
    optionsGroup,  // "Optionen" in any case: the list options' group
    unreadable,    // a ']' or a line break: the name does not read back
    taken,         // another artist's name, A-Z case aside
};

// renamed: the artist that is to carry the name, whose own name does not count (a rename to the
// same name in other case is fine); nullptr for a new artist.
[[nodiscard]] ArtistNameProblem CheckArtistName(const TitleList& list, std::string_view name,
                                                const Artist* renamed);

}  // namespace tonvaro
