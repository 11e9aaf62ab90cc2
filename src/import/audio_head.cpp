#include "import/audio_head.h"

#include <algorithm>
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

// --- ASF -------------------------------------------------------------------------------------

using Guid = std::array<unsigned char, 16>;

// As the file stores them: the first three fields little-endian.
constexpr Guid kAsfContentDescription{0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kAsfExtendedContentDescription{0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                              0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr Guid kAsfCodecList{0x40, 0x52, 0xD1, 0x86, 0x1D, 0x31, 0xD0, 0x11,
                             0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};
constexpr Guid kAsfHeaderExtension{0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kAsfMetadata{0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                            0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
constexpr Guid kAsfMetadataLibrary{0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                   0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
constexpr Guid kAsfStreamProperties{0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                    0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kAsfAudioMedia{0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                              0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

// Header object: GUID, size, count of objects, two reserved bytes. Every object: GUID, size.
constexpr std::size_t kAsfHeaderObject = 30;
constexpr std::size_t kAsfObject = 24;
// Header Extension object: a reserved GUID and 16 bits, then the size of its objects.
constexpr std::size_t kAsfHeaderExtensionObject = kAsfObject + 18 + 4;

bool IsGuid(Bytes bytes, std::size_t at, const Guid& guid) {
    return bytes.size() >= at + guid.size() &&
           std::equal(guid.begin(), guid.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::uint64_t LittleEndian64(Bytes bytes, std::size_t at) {
    return std::uint64_t{LittleEndian32(bytes, at + 4)} << 32 | LittleEndian32(bytes, at);
}

// The size the object at `at` claims, when it fits between `at` and `end`.
std::optional<std::size_t> AsfObjectSize(Bytes header, std::size_t at, std::size_t end) {
    if (at + kAsfObject > end) {
        return std::nullopt;
    }
    const std::uint64_t size = LittleEndian64(header, at + 16);
    if (size < kAsfObject || size > end - at) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(size);
}

// Whether `count` records of at least `least` bytes each fit in `room` bytes.
bool CountFits(std::uint64_t count, std::size_t least, std::size_t room) {
    return count <= room / least;
}

// The bytes TagLib's reader takes for a value: a number at its type's width whatever length the
// record gives, text, bytes and a GUID at that length, nothing for a type it does not know. A
// truth value is 32 bits in a descriptor, 16 in a metadata record.
std::size_t AsfValueBytes(std::uint16_t type, std::uint32_t length, bool descriptor) {
    switch (type) {
        case 0:  // text
        case 1:  // bytes
        case 6:  // GUID
            return length;
        case 2:
            return descriptor ? 4 : 2;
        case 3:
            return 4;
        case 4:
            return 8;
        case 5:
            return 2;
        default:
            return 0;
    }
}

// Whether `count` records, from `at`, end exactly at `end`: TagLib reads them from the file, not
// from the object, and goes on with the next object where the last record ends. Descriptors:
// name length, name, type, value length, value; metadata records: two 16-bit numbers, name
// length, type, 32-bit value length, name, value.
bool AsfRecordsFill(Bytes header, std::size_t at, std::size_t end, std::size_t count,
                    bool descriptors) {
    const std::size_t fixed = descriptors ? 6 : 12;
    if (!CountFits(count, fixed, end - at)) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (end - at < fixed) {
            return false;
        }
        const std::size_t name = LittleEndian16(header, at + (descriptors ? 0 : 4));
        if (end - at - fixed < name) {
            return false;
        }
        const std::uint16_t type = LittleEndian16(header, descriptors ? at + 2 + name : at + 6);
        const std::uint32_t length =
            descriptors ? LittleEndian16(header, at + 4 + name) : LittleEndian32(header, at + 8);
        const std::uint64_t record =
            std::uint64_t{fixed} + name + AsfValueBytes(type, length, descriptors);
        if (record > end - at) {
            return false;
        }
        at += static_cast<std::size_t>(record);
    }
    return at == end;
}

// Whether the records an object claims fill the size it claims: TagLib reads as many as the
// count says, from the file and past the object if need be.
bool AsfObjectFits(Bytes header, std::size_t at, std::size_t size);

bool AsfObjectsFit(Bytes header, std::size_t at, std::size_t end, std::uint64_t count) {
    for (std::uint64_t i = 0; count == 0 ? at < end : i < count; ++i) {
        const std::optional<std::size_t> size = AsfObjectSize(header, at, end);
        if (!size || !AsfObjectFits(header, at, *size)) {
            return false;
        }
        at += *size;
    }
    return true;
}

bool AsfObjectFits(Bytes header, std::size_t at, std::size_t size) {
    const std::size_t body = at + kAsfObject;
    const std::size_t room = size - kAsfObject;
    if (IsGuid(header, at, kAsfContentDescription)) {
        // Five lengths, then the strings they measure.
        if (room < 10) {
            return false;
        }
        std::size_t strings = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            strings += LittleEndian16(header, body + 2 * i);
        }
        return strings == room - 10;
    }
    if (IsGuid(header, at, kAsfExtendedContentDescription)) {
        return room >= 2 &&
               AsfRecordsFill(header, body + 2, at + size, LittleEndian16(header, body), true);
    }
    if (IsGuid(header, at, kAsfCodecList)) {
        // A reserved GUID, a 32-bit count; each codec: type and three lengths, 8 bytes at least.
        return room >= 20 && CountFits(LittleEndian32(header, body + 16), 8, room - 20);
    }
    if (IsGuid(header, at, kAsfMetadata) || IsGuid(header, at, kAsfMetadataLibrary)) {
        return room >= 2 &&
               AsfRecordsFill(header, body + 2, at + size, LittleEndian16(header, body), false);
    }
    if (IsGuid(header, at, kAsfHeaderExtension)) {
        if (size < kAsfHeaderExtensionObject) {
            return false;
        }
        const std::uint32_t inner = LittleEndian32(header, at + kAsfHeaderExtensionObject - 4);
        // TagLib goes on after the extension's objects, not at its end.
        return inner == size - kAsfHeaderExtensionObject &&
               AsfObjectsFit(header, at + kAsfHeaderExtensionObject,
                             at + kAsfHeaderExtensionObject + inner, 0);
    }
    return true;
}

// The size the header object claims, when `head` begins with one.
std::uint64_t AsfHeaderSize(Bytes head) {
    return IsAsf(head) && head.size() >= kAsfHeaderObject ? LittleEndian64(head, 16) : 0;
}

bool AsfHeaderFits(Bytes head, std::uint64_t fileSize) {
    const std::uint64_t size = AsfHeaderSize(head);
    if (size < kAsfHeaderObject || size > fileSize || size > head.size()) {
        return false;
    }
    const std::uint32_t count = LittleEndian32(head, kAsfObject);
    return AsfObjectsFit(head.first(static_cast<std::size_t>(size)), kAsfHeaderObject,
                         static_cast<std::size_t>(size), count);
}

// A Stream Properties object for audio among the header's objects that `head` holds.
bool AsfHasAudioStream(Bytes head) {
    const auto end =
        static_cast<std::size_t>(std::min<std::uint64_t>(AsfHeaderSize(head), head.size()));
    std::size_t at = kAsfHeaderObject;
    while (const std::optional<std::size_t> size = AsfObjectSize(head, at, end)) {
        if (IsGuid(head, at, kAsfStreamProperties) &&
            IsGuid(head, at + kAsfObject, kAsfAudioMedia)) {
            return true;
        }
        at += *size;
    }
    return false;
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
        case AudioFormat::asf:
            return AsfHasAudioStream(head);
        default:
            return true;  // found by its frames or its codec header
    }
}

std::uint64_t StructureLength(AudioFormat format, std::span<const unsigned char> head) {
    return format == AudioFormat::asf ? AsfHeaderSize(head) : 0;
}

bool StructureFits(AudioFormat format, std::span<const unsigned char> head, std::uint64_t fileSize,
                   const ReadBytes& more) {
    const StructureBytes file(head, fileSize, more);
    switch (format) {
        case AudioFormat::asf:
            return AsfHeaderFits(head, fileSize);
        case AudioFormat::wav:
            return RiffChunksFit(file, false);
        case AudioFormat::aiff:
            return RiffChunksFit(file, true);
        case AudioFormat::mp4:
            return Mp4AtomsFit(file);
        case AudioFormat::flac:
            return FlacBlocksFit(file);
        default:
            return true;
    }
}

}  // namespace tonvaro
