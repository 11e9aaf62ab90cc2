#pragma once

#include <string_view>

namespace tonvaro {

// True for an address that may be handed to a web browser: it starts with "http://" or
// "https://" (letter case aside), names something after that, and holds no control characters.
// Everything else (file:, javascript:, a bare path, an option such as "--help") is refused.
[[nodiscard]] bool IsWebAddress(std::string_view url);

}  // namespace tonvaro
