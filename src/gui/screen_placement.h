#pragma once

// Where a window may stand: enough of it on a screen that the user can reach its title bar.

#include <vector>

#include "gui/gui.h"

namespace tonvaro {

// The height that a window manager's title bar takes at most, in logical pixels, and how much of
// the window below it must show besides.
inline constexpr int kTitleBarAllowance = 30;
inline constexpr int kVisibleBelowTitleBar = 100;

// The top left corner of a window frame with this client size, moved onto the screen nearest to
// it when less than the whole title bar and kVisibleBelowTitleBar pixels below it (or the whole
// window, when it is lower) lie on the available area of one screen. Moved, it stands wholly on
// that area as far as it fits, the title bar first. Unchanged when no screen is known.
[[nodiscard]] Point KeepOnScreen(Point topLeft, int clientWidth, int clientHeight,
                                 const std::vector<Rect>& screenAreas);

}  // namespace tonvaro
