#pragma once

// The rules both implementations of the GUI layer apply to the desktop's media requests.

#include <cstdint>
#include <optional>

#include "gui/gui.h"

namespace tonvaro {

// The event a request makes under the state last published, or std::nullopt when that state does
// not allow it (see MediaRequest), when a position lies outside 0 .. lengthMicroseconds, or when
// a setPosition names another track than the state's (or none). A volume is clamped to
// 0.0 .. 1.0; one that is not a number is refused.
[[nodiscard]] std::optional<Event> MediaRequestEvent(const DesktopPlayerState& state,
                                                     MediaRequest request,
                                                     std::int64_t microseconds = 0,
                                                     double volume = 0.0, std::uint64_t track = 0);

}  // namespace tonvaro
