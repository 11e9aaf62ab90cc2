// The title list file: "Optionen" first, then one group per artist with ten numbered keys per
// title ("Titel1", "ID1", ..., "Path1", "Titel2", ...).
#pragma once

#include <string>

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

}  // namespace tonvaro
