#pragma once

// Contrast between text and background colours as accessibility guidelines measure it (WCAG
// 2: relative luminance in linear light), for text colours that must stay readable on whatever
// background a desktop theme sets.

#include "gui/gui.h"

namespace tonvaro {

// From 1 (the same luminance) to 21 (black on white); symmetric.
[[nodiscard]] double ContrastRatio(Rgb first, Rgb second);

// The text colour, moved towards `stronger` (the theme's normal text colour) in small steps
// just far enough to reach the minimum contrast against the background; `stronger` itself when
// even that is too weak.
[[nodiscard]] Rgb ReadableTextColour(Rgb text, Rgb stronger, Rgb background, double minimum);

}  // namespace tonvaro
