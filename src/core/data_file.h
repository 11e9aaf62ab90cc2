// What the writers of the data files share: their result, the size limit of a file and the
// format's version.
#pragma once

#include <cstddef>
#include <string_view>

namespace tonvaro {

enum class SaveResult {
    saved = 0,
    cannotCreate = 1,  // the file keeps its old content
    writeFailed = 2,   // the file keeps its old content
    refused = 3,       // the path holds something that is not a file of this kind; it stays
    tooLarge = 4,      // the file would be larger than kMaxDataFileSize; nothing is written
};

// Neither read nor written beyond this: the reader and the writer index the file with 32 bits.
inline constexpr std::size_t kMaxDataFileSize = 0xFFFF'FFFEu;

// The line of both files' header comment that names the format's version, and the version itself,
// which the main window's title shows too. Readers do not check it.
inline constexpr std::string_view kFormatVersionComment = "Version: RC 1";
inline constexpr std::string_view kFormatVersion =
    kFormatVersionComment.substr(std::string_view("Version: ").size());

}  // namespace tonvaro
