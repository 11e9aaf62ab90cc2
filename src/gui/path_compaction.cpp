#include "gui/path_compaction.h"

#include "core/text_encoding.h"

namespace tonvaro {
namespace {

constexpr std::string_view kEllipsis = "...";

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of the longest prefix of text (cut between UTF-8 characters) for which
// fits(prefix) holds, or std::string_view::npos when not even the empty prefix fits.
template <typename Fits>
std::size_t LongestFittingPrefix(std::string_view text, Fits fits) {
    for (std::size_t length = text.size();; --length) {
        if ((length == text.size() || !IsContinuationByte(text[length])) &&
            fits(text.substr(0, length))) {
            return length;
        }
        if (length == 0) {
            return std::string_view::npos;
        }
    }
}

}  // namespace

std::string CompactPath(std::string_view path, int maxWidth, const TextMeasure& measure) {
    const std::string shown = PathToUtf8(path);
    if (measure(shown) <= maxWidth) {
        return std::string(path);
    }
    const std::string_view text = shown;
    const std::size_t separator = text.find_last_of("/\\");
    if (separator != std::string_view::npos) {
        const std::string_view folder = text.substr(0, separator);
        const std::string_view tail = text.substr(separator);  // separator and file name
        const std::size_t kept = LongestFittingPrefix(folder, [&](std::string_view prefix) {
            return measure(std::string(prefix) + std::string(kEllipsis) + std::string(tail)) <=
                   maxWidth;
        });
        if (kept != std::string_view::npos) {
            return std::string(folder.substr(0, kept)) + std::string(kEllipsis) + std::string(tail);
        }
    }
    const std::string_view name =
        separator == std::string_view::npos ? text : text.substr(separator + 1);
    const std::size_t kept = LongestFittingPrefix(name, [&](std::string_view prefix) {
        return measure(std::string(prefix) + std::string(kEllipsis)) <= maxWidth;
    });
    return std::string(name.substr(0, kept == std::string_view::npos ? 0 : kept)) +
           std::string(kEllipsis);
}

}  // namespace tonvaro
