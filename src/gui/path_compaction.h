#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tonvaro {

// Width in pixels of a UTF-8 text in some font.
using TextMeasure = std::function<int(std::string_view utf8)>;

// Shortens a path (file-system bytes) for display in maxWidth pixels. A path that fits is
// returned byte for byte unchanged. Otherwise the result is UTF-8 text (the path as PathToUtf8
// shows it): the longest leading part of the folder that fits, "...", the last separator and the
// file name; when even ".../name" is too wide, the start of the file name followed by "...".
// Both '/' and '\' count as separators.
[[nodiscard]] std::string CompactPath(std::string_view path, int maxWidth,
                                      const TextMeasure& measure);

}  // namespace tonvaro
