#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tonvaro {

// Width in pixels of a UTF-8 text in some font.
using TextMeasure = std::function<int(std::string_view utf8)>;

// Shortens a path (file-system bytes) for display in maxWidth pixels. A path that fits is
// returned byte for byte unchanged. Otherwise the result is UTF-8 text (the path as PathToUtf8
// shows it): the longest leading part of the folder that fits, "...", the last separator and the
// file name; when even ".../name" is too wide, the start of the file name followed by "...".
// Both '/' and '\' count as separators. Takes O(log n) measurements, each of a text not much
// longer than what fits.
[[nodiscard]] std::string CompactPath(std::string_view path, int maxWidth,
                                      const TextMeasure& measure);

// A text longer than this is first measured by its first kWidthProbeLength characters: when those
// are too wide already, the whole text (which is at least as wide) is never measured.
inline constexpr std::size_t kWidthProbeLength = 256;

// The last of `count` candidates (ordered by length) for which fits(index) holds, given that it
// holds for a leading run of them and for none after; std::nullopt when it holds for none. It
// probes 1, 3, 7, 15, ... and then halves the gap, so a cut costs about 2 log2(answer)
// measurements and never measures a candidate more than twice as long as the answer: that is
// the one-by-one cut from the longest candidate down, at the price of a few measurements.
template <typename Fits>
[[nodiscard]] std::optional<std::size_t> LastFitting(std::size_t count, Fits&& fits) {
    if (count == 0 || !fits(std::size_t{0})) {
        return std::nullopt;
    }
    std::size_t good = 0;     // fits
    std::size_t bad = count;  // the first known not to fit, or count
    for (std::size_t step = 1; step < count - good; step *= 2) {
        if (!fits(good + step)) {
            bad = good + step;
            break;
        }
        good += step;
    }
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return good;
}

}  // namespace tonvaro
