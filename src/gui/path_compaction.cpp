/*
 * Shortens a path to a pixel width by searching for the longest piece that still fits beside an
 * ellipsis. CompactPath tries the whole text, then a cut folder before the full file name, then a
 * cut file name. Both cuts go through LongestFittingPrefix, which lets LastFitting search a table
 * of character boundaries, so that no UTF-8 character is split.
 */
#include "gui/path_compaction.h"

#include <vector>

#include "core/text_encoding.h"

namespace tonvaro {
namespace {

constexpr std::string_view kEllipsis = "...";

// True for 0x80 to 0xBF, the bytes inside a UTF-8 character: of "ü" (C3 BC) the second byte
// matches, the first does not.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The lengths of text's prefixes that end between UTF-8 characters, shortest first.
std::vector<std::size_t> CharacterBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    for (std::size_t length = 0; length < text.size(); ++length) {
        if (!IsContinuationByte(text[length])) {
            boundaries.push_back(length);
        }
    }
    // The full length is a candidate too, so the list is never empty: "aü" gives 0, 1, 3, an empty
    // text gives 0.
    boundaries.push_back(text.size());
    return boundaries;
}

// The byte length of the longest prefix of text (cut between UTF-8 characters) for which
// fits(prefix) holds, or std::nullopt when not even the empty prefix fits.
template <typename Fits>
std::optional<std::size_t> LongestFittingPrefix(std::string_view text, Fits fits) {
    const std::vector<std::size_t> boundaries = CharacterBoundaries(text);
    const std::optional<std::size_t> last = LastFitting(
        boundaries.size(), [&](std::size_t i) { return fits(text.substr(0, boundaries[i])); });
    return last ? std::optional(boundaries[*last]) : std::nullopt;
}

bool FitsWhole(std::string_view text, int maxWidth, const TextMeasure& measure) {
    if (text.size() > kWidthProbeLength) {
        std::size_t probe = kWidthProbeLength;
        // Steps back to the start of a character. text[probe] exists, because text is longer than
        // the probe.
        while (probe > 0 && IsContinuationByte(text[probe])) {
            --probe;
        }
        if (measure(text.substr(0, probe)) > maxWidth) {
            return false;
        }
    }
    return measure(text) <= maxWidth;
}

}  // namespace

std::string CompactPath(std::string_view path, int maxWidth, const TextMeasure& measure) {
    const std::string shown = PathToUtf8(path);
    if (FitsWhole(shown, maxWidth, measure)) {
        return std::string(path);
    }
    const std::string_view text = shown;
    const std::size_t separator = text.find_last_of("/\\");
    if (separator != std::string_view::npos) {
        const std::string_view folder = text.substr(0, separator);
        const std::string_view tail = text.substr(separator);  // separator and file name
        const std::optional<std::size_t> kept =
            LongestFittingPrefix(folder, [&](std::string_view prefix) {
                return measure(std::string(prefix) + std::string(kEllipsis) + std::string(tail)) <=
                       maxWidth;
            });
        if (kept) {
            return std::string(folder.substr(0, *kept)) + std::string(kEllipsis) +
                   std::string(tail);
        }
    }
    const std::string_view name =
        separator == std::string_view::npos ? text : text.substr(separator + 1);
    const std::optional<std::size_t> kept =
        LongestFittingPrefix(name, [&](std::string_view prefix) {
            return measure(std::string(prefix) + std::string(kEllipsis)) <= maxWidth;
        });
    // When not even the ellipsis fits, it is returned alone and is wider than maxWidth.
    return std::string(name.substr(0, kept.value_or(0))) + std::string(kEllipsis);
}

}  // namespace tonvaro
