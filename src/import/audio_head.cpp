#include "import/audio_head.h"

#include <array>
#include <optional>
#include <string_view>

namespace tonvaro {
namespace {

using Bytes = std::span<const unsigned char>;

bool StartsWith(Bytes bytes, std::string_view signature, std::size_t at = 0) {
    if (bytes.size() < at + signature.size()) {
        return false;
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (bytes[at + i] != static_cast<unsigned char>(signature[i])) {
            return false;
        }
    }
    return true;
}

std::uint32_t BigEndian32(Bytes bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::uint32_t LittleEndian32(Bytes bytes, std::size_t at) {
    return std::uint32_t{bytes[at + 3]} << 24 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 1]} << 8 | bytes[at];
}

std::uint16_t LittleEndian16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at + 1] << 8 | bytes[at]);
}

std::uint16_t BigEndian16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// --- MPEG audio ------------------------------------------------------------------------------

// Kilobits per second by version (MPEG-1, MPEG-2 and 2.5), layer (I, II, III) and index 1-14.
constexpr std::array<std::array<std::array<std::uint16_t, 15>, 3>, 2> kBitrates{{
    {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}},
    {{{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}},
}};

// Hertz by version field (2.5, reserved, 2, 1) and index 0-2.
constexpr std::array<std::array<std::uint32_t, 3>, 4> kSampleRates{{
    {11025, 12000, 8000},
    {0, 0, 0},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
}};

// The bits two frames of one stream share: sync, version, layer and sample rate.
constexpr std::uint32_t kFrameHeaderMask = 0xFFFE0C00;

// The length of the frame whose header is at `at`, or nothing when it is no valid header
// (free-format and reserved values are refused, as TagLib refuses them).
std::optional<std::size_t> MpegFrameLength(Bytes bytes, std::size_t at) {
    if (bytes.size() < at + 4 || bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    const unsigned version = (bytes[at + 1] >> 3) & 3;    // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const unsigned layerBits = (bytes[at + 1] >> 1) & 3;  // 0: reserved, 1: III, 2: II, 3: I
    const unsigned bitrateIndex = bytes[at + 2] >> 4;
    const unsigned rateIndex = (bytes[at + 2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3) {
        return std::nullopt;
    }
    const unsigned layer = 3 - layerBits;  // 0: I, 1: II, 2: III
    const bool mpeg1 = version == 3;
    const std::size_t kbps = kBitrates[mpeg1 ? 0 : 1][layer][bitrateIndex];
    const std::size_t rate = kSampleRates[version][rateIndex];
    const std::size_t samples = layer == 0 ? 384 : (layer == 2 && !mpeg1) ? 576 : 1152;
    const std::size_t padding = (bytes[at + 2] >> 1) & 1;
    return samples * kbps * 125 / rate + padding * (layer == 0 ? 4 : 1);
}

bool IsMpegAudio(Bytes head) {
    for (std::size_t at = 0; at + 4 <= head.size(); ++at) {
        const std::optional<std::size_t> length = MpegFrameLength(head, at);
        if (length && MpegFrameLength(head, at + *length) &&
            (BigEndian32(head, at) & kFrameHeaderMask) ==
                (BigEndian32(head, at + *length) & kFrameHeaderMask)) {
            return true;
        }
    }
    return false;
}

// --- The others ------------------------------------------------------------------------------

AudioFormat OggCodec(Bytes head) {
    // Page header: "OggS", version 0, flags, 20 bytes, the count of segments; then the segment
    // table, then the first packet, which names the codec.
    if (head.size() < 27 || head[4] != 0) {
        return AudioFormat::unknown;
    }
    const std::size_t packet = 27 + std::size_t{head[26]};
    if (StartsWith(head, "\x01vorbis", packet)) {
        return AudioFormat::oggVorbis;
    }
    if (StartsWith(head, "OpusHead", packet)) {
        return AudioFormat::oggOpus;
    }
    if (StartsWith(head, "Speex   ", packet)) {
        return AudioFormat::oggSpeex;
    }
    if (StartsWith(head,
                   "\x7F"
                   "FLAC",
                   packet)) {
        return AudioFormat::oggFlac;
    }
    return AudioFormat::unknown;
}

bool IsMp4Box(Bytes head) {
    if (head.size() < 8) {
        return false;
    }
    const std::uint32_t size = BigEndian32(head, 0);
    if (size != 0 && size != 1 && size < 8) {
        return false;
    }
    for (const std::string_view box : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"}) {
        if (StartsWith(head, box, 4)) {
            return true;
        }
    }
    return false;
}

constexpr std::array<unsigned char, 16> kAsfHeader{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                   0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

bool IsAsf(Bytes head) {
    return head.size() >= kAsfHeader.size() &&
           std::equal(kAsfHeader.begin(), kAsfHeader.end(), head.begin());
}

bool IsAdts(Bytes head) {
    return head.size() >= 7 && head[0] == 0xFF && (head[1] & 0xF6) == 0xF0 &&
           ((head[2] >> 2) & 0x0F) < 13;  // 12 sync bits, layer 0, a defined rate
}

// FLAC's STREAMINFO comes first: a sample rate of 0 is no stream.
bool FlacDescribesSound(Bytes head) {
    if (head.size() < 8 + 34 || (head[4] & 0x7F) != 0) {
        return false;
    }
    const std::uint32_t rate =
        std::uint32_t{head[18]} << 12 | std::uint32_t{head[19]} << 4 | head[20] >> 4;
    return rate > 0;
}

// The chunks of a RIFF or IFF file that `head` holds, for the one that describes the sound.
template <typename Chunk>
bool FindChunk(Bytes head, bool bigEndian, Chunk&& describesSound) {
    for (std::size_t at = 12; at + 8 <= head.size();) {
        const std::uint64_t size =
            bigEndian ? BigEndian32(head, at + 4) : LittleEndian32(head, at + 4);
        if (const std::optional<bool> found = describesSound(at)) {
            return *found;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

bool WavDescribesSound(Bytes head) {
    return FindChunk(head, false, [&](std::size_t at) -> std::optional<bool> {
        if (!StartsWith(head, "fmt ", at)) {
            return std::nullopt;
        }
        return at + 16 <= head.size() && LittleEndian16(head, at + 10) > 0 &&
               LittleEndian32(head, at + 12) > 0;
    });
}

bool AiffDescribesSound(Bytes head) {
    return FindChunk(head, true, [&](std::size_t at) -> std::optional<bool> {
        if (!StartsWith(head, "COMM", at)) {
            return std::nullopt;
        }
        // Channels, then frames, sample size and the rate as an 80-bit float (exponent first).
        return at + 26 <= head.size() && BigEndian16(head, at + 8) > 0 &&
               (BigEndian16(head, at + 16) & 0x7FFF) != 0;
    });
}

}  // namespace

std::uint64_t Id3v2TagLength(std::span<const unsigned char> start) {
    if (start.size() < 10 || !StartsWith(start, "ID3") || start[3] == 0xFF || start[4] == 0xFF) {
        return 0;
    }
    std::uint64_t size = 0;
    for (std::size_t i = 6; i < 10; ++i) {
        if (start[i] >= 0x80) {
            return 0;  // not a synchsafe size: no tag
        }
        size = size << 7 | start[i];
    }
    const bool footer = (start[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

AudioFormat FormatOfHead(std::span<const unsigned char> head) {
    if (StartsWith(head, "fLaC")) {
        return AudioFormat::flac;
    }
    if (StartsWith(head, "OggS")) {
        return OggCodec(head);
    }
    if (StartsWith(head, "RIFF") && StartsWith(head, "WAVE", 8)) {
        return AudioFormat::wav;
    }
    if (StartsWith(head, "FORM") && (StartsWith(head, "AIFF", 8) || StartsWith(head, "AIFC", 8))) {
        return AudioFormat::aiff;
    }
    if (IsAsf(head)) {
        return AudioFormat::asf;
    }
    if (StartsWith(head, "MAC ")) {
        return AudioFormat::ape;
    }
    if (StartsWith(head, "MPCK") || (StartsWith(head, "MP+") && head.size() > 3)) {
        return AudioFormat::musepack;
    }
    if (StartsWith(head, "wvpk")) {
        return AudioFormat::wavPack;
    }
    if (StartsWith(head, "TTA1")) {
        return AudioFormat::trueAudio;
    }
    if (StartsWith(head, "\x1A\x45\xDF\xA3")) {
        return AudioFormat::matroska;
    }
    if (head.size() >= 2 && head[0] == 0x0B && head[1] == 0x77) {
        return AudioFormat::ac3;
    }
    if (IsAdts(head)) {
        return AudioFormat::adts;
    }
    if (IsMp4Box(head)) {
        return AudioFormat::mp4;
    }
    return IsMpegAudio(head) ? AudioFormat::mpeg : AudioFormat::unknown;
}

std::string_view TailSignature(AudioFormat format) {
    switch (format) {
        case AudioFormat::oggVorbis:
        case AudioFormat::oggOpus:
        case AudioFormat::oggSpeex:
        case AudioFormat::oggFlac:
            return "OggS";
        default:
            return {};
    }
}

bool TagLibReads(AudioFormat format) {
    switch (format) {
        case AudioFormat::unknown:
        case AudioFormat::adts:
        case AudioFormat::ac3:
        case AudioFormat::matroska:
            return false;
        default:
            return true;
    }
}

bool HeadDescribesSound(AudioFormat format, std::span<const unsigned char> head) {
    switch (format) {
        case AudioFormat::unknown:
            return false;
        case AudioFormat::flac:
            return FlacDescribesSound(head);
        case AudioFormat::wav:
            return WavDescribesSound(head);
        case AudioFormat::aiff:
            return AiffDescribesSound(head);
        default:
            return true;  // found by its frames or its codec header
    }
}

}  // namespace tonvaro
