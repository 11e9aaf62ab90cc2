// What the writers of the data files share: their result and the size limit of a file.
#pragma once

#include <cstddef>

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

}  // namespace tonvaro
