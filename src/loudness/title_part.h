// What a loudness value belongs to: the part of a file that a title plays, and the file as it
// was when it was measured.
#pragma once

#include <cstdint>
#include <string>

namespace tonvaro {

struct TitlePart {
    std::string path;  // file-system bytes, absolute
    std::int32_t startMs = 0;
    std::int32_t endOffsetMs = 0;

    friend bool operator==(const TitlePart&, const TitlePart&) = default;
};

// The file's size and modification time: a file that changed is measured again.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct Loudness {
    bool measurable = true;     // false: the file could not be decoded, until it changes
    double integratedLufs = 0;  // -infinity: silence
    double truePeakDbtp = 0;
};

}  // namespace tonvaro
