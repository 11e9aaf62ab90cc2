/*
 * Blends two text colours channel by channel and measures each blend after rounding to 8 bits, so
 * a colour accepted by the search is exactly the one tested.
 */
#include "gui/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {
namespace {

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    // Channels 0 to 10 take the straight segment, since 10 / 255 is about 0.039.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Rgb colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

// The difference is an int and may be negative: 191 to 0 at share 0.5 gives 95.5, rounded to 96. A
// share within 0 to 1 keeps the result in byte range.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double share) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * share));
}

}  // namespace

double ContrastRatio(Rgb first, Rgb second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The 0.05 terms also prevent a division by zero on black.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableTextColour(Rgb text, Rgb stronger, Rgb background, double minimum) {
    constexpr int kSteps = 50;
    // Step 0 tests the unmixed text colour, so one that is already readable comes back unchanged.
    // The last share is 0.98.
    for (int step = 0; step < kSteps; ++step) {
        const double share = static_cast<double>(step) / kSteps;
        const Rgb mixed{Mix(text.red, stronger.red, share), Mix(text.green, stronger.green, share),
                        Mix(text.blue, stronger.blue, share)};
        if (ContrastRatio(mixed, background) >= minimum) {
            return mixed;
        }
    }
    return stronger;
}

}  // namespace tonvaro
