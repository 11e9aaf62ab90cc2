// What the user is told about a title list whose file the program will not, or could not,
// write: when it is loaded, and at the close.
#pragma once

#include <string>
#include <string_view>

#include "core/data_file.h"
#include "core/title_list_file.h"

namespace tonvaro {

[[nodiscard]] const std::string& ListFileCaption();
// For a list loaded with that result whose file the saves leave alone: it opens empty, and its
// changes will not be saved.
[[nodiscard]] std::string UnreadableListText(std::string_view path, LoadResult result);
// For the close's save, which failed with that result: the changes are lost.
[[nodiscard]] std::string UnsavedListText(std::string_view path, SaveResult result);

}  // namespace tonvaro
