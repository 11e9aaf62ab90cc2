#include "mp3_frames.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tonvaro::sound {

namespace {

// A window over the file, read with pread: a walk touches four bytes of each frame, and a
// mapping would turn a file cut short meanwhile into SIGBUS.
class Bytes {
  public:
    Bytes(int fd, int64_t size)
        : fd_(fd), size_(size), window_(static_cast<size_t>(std::min<int64_t>(size, kWindow))) {}

    // The count bytes at offset, or nullptr where the file holds fewer or cannot be read.
    [[nodiscard]] const uint8_t* view(int64_t offset, size_t count) {
        if (offset < 0 || offset + static_cast<int64_t>(count) > size_) {
            return nullptr;
        }
        if (offset < start_ || offset + static_cast<int64_t>(count) > start_ + length_) {
            // A little behind the offset too: a check of the next frame header steps back.
            if (!fill(std::max<int64_t>(0, offset - kBehind))) {
                return nullptr;
            }
            if (offset + static_cast<int64_t>(count) > start_ + length_) {
                return nullptr;
            }
        }
        return window_.data() + (offset - start_);
    }

  private:
    static constexpr int64_t kWindow = 256 * 1024;
    static constexpr int64_t kBehind = 4096;  // more than the largest MPEG audio frame

    [[nodiscard]] bool fill(int64_t from) {
        start_ = from;
        length_ = 0;
        while (length_ < static_cast<int64_t>(window_.size())) {
            const ssize_t got =
                pread(fd_, window_.data() + length_, window_.size() - static_cast<size_t>(length_),
                      static_cast<off_t>(start_ + length_));
            if (got > 0) {
                length_ += got;
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                return false;
            }
        }
        return true;
    }

    int fd_;
    int64_t size_;
    std::vector<uint8_t> window_;
    int64_t start_ = 0;
    int64_t length_ = 0;
};

uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = value << 8 | p[i];
    }
    return value;
}

struct Header {
    uint32_t kind = 0;  // the bits that must stay the same from frame to frame
    int layer = 0;
    bool lowRates = false;  // MPEG-2 and 2.5
    bool mono = false;
    int sampleRate = 0;
    int samples = 0;
    int size = 0;
};

// Sync, version, layer and rate: what FFmpeg's parser expects to stay; the channel mode may change.
constexpr uint32_t kKindBits = 0xFFFE0C00;

// As FFmpeg reads a header; false also for free format, whose size the header does not give.
[[nodiscard]] bool decode(uint32_t bits, Header& out) {
    const int version =
        static_cast<int>(bits >> 19 & 3);  // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    const int layerBits = static_cast<int>(bits >> 17 & 3);
    const int bitrateIndex = static_cast<int>(bits >> 12 & 15);
    const int rateIndex = static_cast<int>(bits >> 10 & 3);
    if ((bits & 0xFFE00000) != 0xFFE00000 || version == 1 || layerBits == 0 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3) {
        return false;
    }
    static constexpr int kRates[3] = {44100, 48000, 32000};
    static constexpr int kKilobits[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    out.kind = bits & kKindBits;
    out.layer = 4 - layerBits;
    out.lowRates = version != 3;
    out.mono = (bits >> 6 & 3) == 3;
    out.sampleRate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int kilobits = kKilobits[out.lowRates ? 1 : 0][out.layer - 1][bitrateIndex];
    const int padding = static_cast<int>(bits >> 9 & 1);
    switch (out.layer) {
        case 1:
            out.size = (kilobits * 12000 / out.sampleRate + padding) * 4;
            out.samples = 384;
            break;
        case 2:
            out.size = kilobits * 144000 / out.sampleRate + padding;
            out.samples = 1152;
            break;
        default:
            out.size = kilobits * 144000 / (out.sampleRate << (out.lowRates ? 1 : 0)) + padding;
            out.samples = out.lowRates ? 576 : 1152;
            break;
    }
    return true;
}

[[nodiscard]] bool headerAt(Bytes& bytes, int64_t offset, Header& out) {
    const uint8_t* p = bytes.view(offset, 4);
    return p != nullptr && decode(bigEndian(p, 4), out);
}

// Where the ID3v2 tags at the start of the file end, as FFmpeg skips them before the demuxer.
[[nodiscard]] int64_t afterId3v2(Bytes& bytes) {
    int64_t offset = 0;
    for (;;) {
        const uint8_t* p = bytes.view(offset, 10);
        if (p == nullptr || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF ||
            ((p[6] | p[7] | p[8] | p[9]) & 0x80) != 0) {
            return offset;
        }
        const int64_t length =
            int64_t{p[6]} << 21 | int64_t{p[7]} << 14 | int64_t{p[8]} << 7 | p[9];
        const bool footer = p[3] == 4 && (p[5] & 0x10) != 0;
        offset += 10 + length + (footer ? 10 : 0);
    }
}

// A Xing, Info or VBRI header in the first frame, read as FFmpeg's MP3 demuxer reads it.
struct VbrHeader {
    bool skipped = false;  // the demuxer steps over the frame instead of decoding it
    uint32_t kind = 0;
    int frameSize = 0;
    bool lame = false;  // a LAME tag whose delays the demuxer has the decoder drop
    int64_t lameFrames = 0;
    int startPad = 0;
    int endPad = 0;
};

[[nodiscard]] VbrHeader readVbrHeader(Bytes& bytes, int64_t offset, int64_t size) {
    VbrHeader vbr;
    Header header;
    if (!headerAt(bytes, offset, header) || header.layer != 3) {
        return vbr;
    }
    vbr.kind = header.kind;
    vbr.frameSize = header.size;
    int64_t frames = 0;
    int64_t byteCount = 0;
    const int64_t tag =
        offset + 4 + (header.lowRates ? (header.mono ? 9 : 17) : (header.mono ? 17 : 32));
    const uint8_t* p = bytes.view(tag, 8);
    if (p != nullptr && (std::memcmp(p, "Xing", 4) == 0 || std::memcmp(p, "Info", 4) == 0)) {
        const uint32_t flags = bigEndian(p + 4, 4);
        int64_t field = tag + 8;
        const auto next = [&] {
            const uint8_t* q = bytes.view(field, 4);
            field += 4;
            return q != nullptr ? int64_t{bigEndian(q, 4)} : 0;
        };
        if ((flags & 1) != 0) {
            frames = next();
        }
        if ((flags & 2) != 0) {
            byteCount = next();
        }
        // A byte count far below the file's: files joined after the header was written.
        const int64_t rest = std::max<int64_t>(0, size - (offset + 4));
        if (rest > 0 && byteCount > 0) {
            const int64_t least = std::min(rest, byteCount);
            if (rest > byteCount && std::max(rest, byteCount) - least > least >> 4) {
                frames = 0;
            }
        }
        field += (flags & 4) != 0 ? 100 : 0;
        field += (flags & 8) != 0 ? 4 : 0;
        const uint8_t* version = bytes.view(field, 9 + 12 + 3);
        if (version != nullptr &&
            (std::memcmp(version, "LAME", 4) == 0 || std::memcmp(version, "Lavf", 4) == 0 ||
             std::memcmp(version, "Lavc", 4) == 0)) {
            const uint32_t delays = bigEndian(version + 21, 3);
            vbr.lame = true;
            vbr.lameFrames = frames;
            vbr.startPad = static_cast<int>(delays >> 12);
            vbr.endPad = static_cast<int>(delays & 4095);
        }
    }
    p = bytes.view(offset + 4 + 32, 18);
    if (p != nullptr && std::memcmp(p, "VBRI", 4) == 0 && bigEndian(p + 4, 2) == 1) {
        byteCount = bigEndian(p + 10, 4);
        frames = bigEndian(p + 14, 4);
    }
    vbr.skipped = frames != 0 || byteCount != 0;
    return vbr;
}

// Whether two frames of the kind follow each other somewhere in [from, size): audio after
// damage, which FFmpeg's parser would find and decode.
[[nodiscard]] bool framesFollow(Bytes& bytes, int64_t from, int64_t size, uint32_t kind) {
    for (int64_t offset = from; offset + 4 <= size; ++offset) {
        const uint8_t* p = bytes.view(offset, 2);
        if (p == nullptr) {
            return false;
        }
        if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
            continue;
        }
        Header first;
        Header second;
        if (headerAt(bytes, offset, first) && first.kind == kind &&
            headerAt(bytes, offset + first.size, second) && second.kind == kind) {
            return true;
        }
    }
    return false;
}

}  // namespace

int64_t Mp3Frames::samples() const {
    return std::max<int64_t>(0, frames * samplesPerFrame - startSkip - endSkip);
}

int64_t Mp3Frames::sampleOfFrame(int64_t frame) const {
    return frame * samplesPerFrame - startSkip;
}

bool walkMp3Frames(int fd, int64_t size, int64_t firstFrame, Mp3Frames& out) {
    Bytes bytes(fd, size);
    Header first;
    if (!headerAt(bytes, firstFrame, first)) {
        return false;
    }
    const int64_t start = afterId3v2(bytes);
    const VbrHeader vbr = readVbrHeader(bytes, start, size);
    if (firstFrame != (vbr.skipped ? start + vbr.frameSize : start) ||
        (vbr.lame && vbr.kind != first.kind)) {
        return false;  // junk in front, or a layout read otherwise
    }
    out = Mp3Frames{};
    out.sampleRate = first.sampleRate;
    out.samplesPerFrame = first.samples;
    int64_t offset = firstFrame;
    Header header;
    // A frame cut off by the end of the file still decodes, as far as it goes.
    while (headerAt(bytes, offset, header)) {
        if (header.kind != first.kind) {
            return false;
        }
        if (out.frames % Mp3Frames::kIndexStride == 0) {
            out.index.push_back(offset);
        }
        offset += header.size;
        ++out.frames;
    }
    if (out.frames == 0 || framesFollow(bytes, offset, size, first.kind)) {
        return false;
    }
    if (vbr.lame) {
        // As the demuxer marks them: the delay from the first packet on, the padding in the
        // packets between the header's frame count less the padding and that count.
        out.startSkip = vbr.startPad + 528 + 1;
        if (vbr.lameFrames != 0) {
            const int64_t total = out.frames * out.samplesPerFrame;
            const int64_t last = vbr.lameFrames * out.samplesPerFrame;
            const int64_t firstDiscarded = last - vbr.endPad + 528 + 1;
            out.endSkip =
                std::max<int64_t>(0, std::min(total, last) - std::max<int64_t>(0, firstDiscarded));
        }
    }
    return true;
}

}  // namespace tonvaro::sound
