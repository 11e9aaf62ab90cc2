#pragma once

#include <cstdint>
#include <vector>

namespace tonvaro::sound {

// The frames of an MPEG audio file (layers I to III), found by a walk over their headers: what
// the decoder will make of them, and where every kIndexStride-th frame starts. Walking the bytes
// is far cheaper than demuxing packets, and it gives MP3 files without a VBR header a seek index.
struct Mp3Frames {
    static constexpr int64_t kIndexStride = 16;

    int sampleRate = 0;
    int samplesPerFrame = 0;
    int64_t frames = 0;          // whole audio frames, the VBR header frame not counted
    int64_t startSkip = 0;       // samples the decoder drops at the start (the encoder's delay)
    int64_t endSkip = 0;         // and at the end (its padding), as the LAME tag describes them
    std::vector<int64_t> index;  // byte offset of frame i * kIndexStride

    // The decoded length in samples.
    [[nodiscard]] int64_t samples() const;
    // The decoded sample at which frame starts (negative inside the start skip).
    [[nodiscard]] int64_t sampleOfFrame(int64_t frame) const;
};

// Walks the file open as fd (size bytes) whose first audio frame the demuxer found at
// firstFrame. False where the file is not one plain run of frames of one kind (free format, a
// change of rate or layer, damage before the end, a layout in front of the first frame that
// FFmpeg's demuxer would read differently): only counting its packets is exact then.
[[nodiscard]] bool walkMp3Frames(int fd, int64_t size, int64_t firstFrame, Mp3Frames& out);

}  // namespace tonvaro::sound
