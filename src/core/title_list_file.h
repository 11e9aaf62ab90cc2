// The title list file: "Optionen" first, then one group per artist with ten numbered keys per
// title ("Titel1", "ID1", ..., "Path1", "Titel2", ...).
#pragma once

#include <string>
#include <string_view>

#include "core/title_list.h"

namespace tonvaro {

enum class LoadResult {
    Loaded = 0,
    CannotOpen = 1,     // nothing there or unreadable; the model is untouched
    NotATitleList = 2,  // the model is left without artists and titles, options unchanged
};

enum class SaveResult {
    Saved = 0,
    CannotCreate = 1,  // the file keeps its old content
    WriteFailed = 2,   // the file keeps its old content
    Refused = 3,       // the path holds something that is not a title list (see below)
};

// Artists and titles keep the order of the file; every title's `Format` is recomputed from the
// file system. When the path holds something other than a title list (a file that has lines but
// no "Optionen" group first, or one that cannot be read), the list remembers the path and
// refuses to save there until a list was loaded from it or created there.
[[nodiscard]] LoadResult LoadTitleList(TitleList& list, const std::string& path);
[[nodiscard]] SaveResult SaveTitleList(TitleList& list, const std::string& path);
// The file of a new list: "Optionen" with the two window keys only. Returns false when the file
// could not be written.
[[nodiscard]] bool CreateEmptyTitleList(TitleList& list, const std::string& path);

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
