// The importer's reading of file heads: which format a file's first bytes begin, and whether a
// header describes sound, on bytes built here.
#include "import/audio_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvaro {
namespace {

using Bytes = std::vector<unsigned char>;

// A literal becomes a view that ends at its first zero byte, so a zero inside a header has to be
// given as Bytes and joined on, as OggPage does.
Bytes Of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The left side comes in by value, so a chain of joins passes one buffer along instead of copying
// it at each step.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Zeros(std::size_t count) {
    return Bytes(count, 0);
}

// An MPEG-1 layer III frame of 64 kbit/s at 44.1 kHz: 208 bytes, header first.
Bytes Mp3Frame(unsigned char third = 0x50) {
    // The third byte holds bit rate and sample rate. 0x50 makes 144 * 64000 / 44100 = 208 whole
    // bytes, here 4 of header and 204 zeros, so a second frame starts exactly where the first
    // one's length points. 0x54 changes the sample rate alone, and 0x00 leaves the bit rate open.
    return Bytes{0xFF, 0xFB, third, 0xC0} + Zeros(204);
}

// An Ogg page header whose first packet begins with `packet`.
Bytes OggPage(std::string_view packet) {
    // The packet starts at byte 28: 4 + 2 + 20 bytes, then a table of one segment with the length
    // 30. The zeros behind it fill that length however short the packet's name is.
    return Of("OggS") + Bytes{0, 2} + Zeros(20) + Bytes{1, 30} + Of(packet) + Zeros(30);
}

// A LIST chunk of two bytes comes first, so a reader has to step over it: the wanted chunk's name
// is at byte 22 (12 + 8 + 2) and its body at byte 30. The form joins container and type, as in
// RIFFWAVE.
Bytes Riff(std::string_view form, std::string_view chunk, const Bytes& body, bool bigEndian) {
    // The length has a single byte to go into, so a body must stay below 256 bytes; the ones
    // passed here have 16 and 18.
    const auto size = static_cast<unsigned char>(body.size());
    const Bytes length = bigEndian ? Bytes{0, 0, 0, size} : Bytes{size, 0, 0, 0};
    return Of(form.substr(0, 4)) + Zeros(4) + Of(form.substr(4)) + Of("LIST") +
           (bigEndian ? Bytes{0, 0, 0, 2} : Bytes{2, 0, 0, 0}) + Zeros(2) + Of(chunk) + length +
           body;
}

TEST(AudioHead, TellsTheFormatFromTheFirstBytes) {
    const Bytes asf{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // Near misses stand beside the matches: AVI behind the same RIFF, one frame instead of two, a
    // box of 4 bytes, which is less than its own 8-byte head. The case with 5000 zeros requires
    // that frames are also found behind padding.
    const struct {
        const char* what;
        Bytes head;
        AudioFormat format;
    } cases[] = {
        {"two MPEG frames", Mp3Frame() + Mp3Frame(), AudioFormat::mpeg},
        {"two MPEG frames after padding", Zeros(5000) + Mp3Frame() + Mp3Frame(), AudioFormat::mpeg},
        {"one MPEG frame: TagLib would search on", Mp3Frame() + Zeros(300), AudioFormat::unknown},
        {"frames of two sample rates", Mp3Frame() + Mp3Frame(0x54), AudioFormat::unknown},
        {"a free-format frame", Mp3Frame(0x00) + Mp3Frame(0x00), AudioFormat::unknown},
        {"zeros", Zeros(4096), AudioFormat::unknown},
        {"nothing", {}, AudioFormat::unknown},
        {"text", Of("Kein Ton, nur Text."), AudioFormat::unknown},
        {"FLAC", Of("fLaC") + Zeros(40), AudioFormat::flac},
        {"Ogg Vorbis", OggPage("\x01vorbis"), AudioFormat::oggVorbis},
        {"Ogg Opus", OggPage("OpusHead"), AudioFormat::oggOpus},
        {"Ogg Speex", OggPage("Speex   "), AudioFormat::oggSpeex},
        {"Ogg FLAC",
         OggPage("\x7F"
                 "FLAC"),
         AudioFormat::oggFlac},
        {"Ogg Theora: a video", OggPage("\x80theora"), AudioFormat::unknown},
        {"WAV", Of("RIFF") + Zeros(4) + Of("WAVE"), AudioFormat::wav},
        {"an AVI", Of("RIFF") + Zeros(4) + Of("AVI "), AudioFormat::unknown},
        {"AIFF", Of("FORM") + Zeros(4) + Of("AIFF"), AudioFormat::aiff},
        {"AIFF-C", Of("FORM") + Zeros(4) + Of("AIFC"), AudioFormat::aiff},
        {"MP4", Bytes{0, 0, 0, 32} + Of("ftypM4A "), AudioFormat::mp4},
        {"MP4 with its index first", Bytes{0, 0, 0, 32} + Of("moov"), AudioFormat::mp4},
        {"a box too short", Bytes{0, 0, 0, 4} + Of("ftyp"), AudioFormat::unknown},
        {"ASF", asf, AudioFormat::asf},
        {"Monkey's Audio", Of("MAC ") + Zeros(4), AudioFormat::ape},
        {"Musepack 8", Of("MPCK"), AudioFormat::musepack},
        {"Musepack 7", Of("MP+\x17"), AudioFormat::musepack},
        {"WavPack", Of("wvpk"), AudioFormat::wavPack},
        {"TrueAudio", Of("TTA1"), AudioFormat::trueAudio},
        {"ADTS AAC", Bytes{0xFF, 0xF1, 0x50, 0x80, 0, 0, 0}, AudioFormat::adts},
        {"AC-3", Bytes{0x0B, 0x77, 0, 0}, AudioFormat::ac3},
        {"Matroska", Bytes{0x1A, 0x45, 0xDF, 0xA3}, AudioFormat::matroska},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatOfHead(c.head), c.format) << c.what;
    }
}

TEST(AudioHead, MeasuresTheId3v2Tag) {
    // The expected lengths include the tag's own header of 10 bytes and, with the flag 0x10, a
    // footer of 10 more: 35 + 10 = 45, or 55. Each size byte carries seven bits, so four times
    // 0x7F is 0x0FFFFFFF, and a byte of 0x80 means that this is no tag.
    const struct {
        const char* what;
        Bytes start;
        std::uint64_t length;
    } cases[] = {
        {"a tag of 35 bytes", Of("ID3") + Bytes{4, 0, 0, 0, 0, 0, 0x23}, 45},
        {"with a footer", Of("ID3") + Bytes{4, 0, 0x10, 0, 0, 0, 0x23}, 55},
        {"a synchsafe size", Of("ID3") + Bytes{3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, 10 + 0x0FFFFFFF},
        {"not synchsafe: no tag", Of("ID3") + Bytes{3, 0, 0, 0, 0, 0x80, 0}, 0},
        {"too short", Of("ID3") + Bytes{3, 0, 0}, 0},
        {"no tag", Mp3Frame(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Id3v2TagLength(c.start), c.length) << c.what;
    }
}

TEST(AudioHead, ASoundHeaderNeedsARateAndChannels) {
    // The block is complete and its length of 34 is right, but it is all zeros, so its sample rate
    // is 0.
    Bytes flac = Of("fLaC") + Bytes{0x80, 0, 0, 34} + Zeros(34);
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::flac, flac));
    // The 20 bits of the rate begin at byte 18: 4 of marker, 4 of block header, 10 into the block.
    // 0x0A fills the top eight, which gives 0x0A000. The channel count is stored less one, so its
    // zero bits already mean one channel.
    flac[18] = 0x0A;  // 40,960 Hz
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::flac, flac));
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::flac, Of("fLaC")));

    // fmt: format 1, two channels, 44.1 kHz, after another chunk.
    const Bytes format{1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
    // The rate is stored low byte first: 0x44, 0xAC is 0xAC44, that is 44100.
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::wav, Riff("RIFFWAVE", "fmt ", format, false)));
    Bytes silent = format;
    silent[2] = 0;  // no channels
    // The rate is still 44.1 kHz here, so the missing channels alone decide.
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::wav, Riff("RIFFWAVE", "fmt ", silent, false)));
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::wav, Of("RIFF") + Zeros(4) + Of("WAVE")));

    // COMM: two channels, frames, 16 bits, 44.1 kHz as an 80-bit float.
    const Bytes common{0, 2, 0, 0, 0, 1, 0, 16, 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    // The exponent 0x400E less the bias 16383 is 15, which makes the top 16 bits of the mantissa
    // the whole number: 0xAC44 = 44100.
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::aiff, Riff("FORMAIFF", "COMM", common, true)));
    // The same bytes under another chunk name do not count: the name decides what is read as the
    // description.
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::aiff, Riff("FORMAIFF", "SSND", common, true)));

    EXPECT_TRUE(HeadDescribesSound(AudioFormat::mpeg, Mp3Frame() + Mp3Frame()));
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::unknown, Zeros(100)));
}

// --- ASF headers ---------------------------------------------------------------------------

Bytes Le(std::uint64_t value, std::size_t bytes) {
    // Low byte first: Le(0x1234, 2) gives 34 12 in hex. Bits above the asked width are dropped,
    // and the width must not exceed 8, since a shift by 64 is undefined.
    Bytes out;
    for (std::size_t i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    return out;
}

// GUIDs as the file stores them.
const Bytes kHeader{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
// It differs from kHeader in the first byte alone, so a comparison has to include that byte.
const Bytes kContentDescription{0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const Bytes kExtendedContentDescription{0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                        0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
const Bytes kCodecList{0x40, 0x52, 0xD1, 0x86, 0x1D, 0x31, 0xD0, 0x11,
                       0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};
const Bytes kHeaderExtension{0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                             0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// This one and the next go inside the header extension, not beside the other objects.
const Bytes kMetadata{0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                      0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
const Bytes kMetadataLibrary{0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                             0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
const Bytes kStreamProperties{0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                              0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// This is no object's GUID: it opens the body of the stream properties and tells what kind of
// stream they describe.
const Bytes kAudioMedia{0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                        0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

// An object of `body`, its size `extra` bytes off the truth.
Bytes AsfObject(const Bytes& guid, const Bytes& body, std::int64_t extra = 0) {
    // The size counts the object's own head, 16 bytes of GUID and 8 of size: a body of 4 bytes
    // gives 28, and with an extra of 1 it claims 29. A negative extra works too, as the unsigned
    // sum wraps around.
    return guid + Le(24 + body.size() + static_cast<std::uint64_t>(extra), 8) + body;
}

// The count is passed apart from the objects, so that a header can claim more or fewer than it
// holds.
Bytes AsfHeader(const std::vector<Bytes>& objects, std::uint32_t count) {
    Bytes all;
    for (const Bytes& object : objects) {
        all = all + object;
    }
    // The header's own head is 16 + 8 + 4 + 2 = 30 bytes, and its size includes them. The size is
    // computed from the real objects, so a lie inside one of them stays the only one.
    return kHeader + Le(30 + all.size(), 8) + Le(count, 4) + Bytes{1, 2} + all;
}

// The 22 bytes before the inner objects are 18 zeros and their length. The extra bends this inner
// length, while the extension's own size stays true.
Bytes HeaderExtension(const Bytes& inner, std::int64_t extra = 0) {
    return AsfObject(kHeaderExtension,
                     Zeros(18) + Le(inner.size() + static_cast<std::uint64_t>(extra), 4) + inner);
}

// Counts of records and their bytes; a descriptor "a" = "b".
Bytes Descriptors(std::uint16_t count) {
    // The count is a mere claim: there is one record of 10 bytes, with its name length, name,
    // type, value length and value. The count 1 is therefore the truth, and the body has 12 bytes.
    return Le(count, 2) + Bytes{2, 0, 'a', 0, 0, 0, 2, 0, 'b', 0};
}
Bytes MetadataRecords(std::uint16_t count) {
    // The 12 zeros are one whole record with an empty name and an empty value, so here too a count
    // above 1 claims what is not there.
    return Le(count, 2) + Zeros(12);
}
Bytes Codecs(std::uint32_t count) {
    // One entry of 8 bytes follows the count: its type and three lengths of zero.
    return Zeros(16) + Le(count, 4) + Bytes{2, 0} + Zeros(6);
}
Bytes Strings(std::uint16_t titleLength) {
    // Five lengths of two bytes each come first, the title's and four zeros, then the title's two
    // bytes. So 2 is true, 1 leaves a byte over and 3 goes beyond the object.
    return Le(titleLength, 2) + Zeros(8) + Bytes{'T', 0};
}

Bytes AudioStream() {
    return AsfObject(kStreamProperties, kAudioMedia + Zeros(62));
}

// An ASF header as a writer makes it, with one change: `change` names the object (0: audio
// stream, 1: strings, 2: descriptors, 3: codecs, 4: header extension) and the bytes it becomes.
Bytes Asf(std::size_t change = 99, const Bytes& object = {}, std::uint32_t count = 6) {
    // The six objects match the default count of 6. The audio stream has to stay first for the
    // test that breaks the object behind it, and index 5, the unknown object, can be changed as
    // well.
    std::vector<Bytes> objects{
        AudioStream(),
        AsfObject(kContentDescription, Strings(2)),
        AsfObject(kExtendedContentDescription, Descriptors(1)),
        AsfObject(kCodecList, Codecs(1)),
        HeaderExtension(AsfObject(kMetadata, MetadataRecords(1)) +
                        AsfObject(kMetadataLibrary, MetadataRecords(1))),
        AsfObject(Bytes(16, 0x11), Zeros(4)),  // one TagLib does not know
    };
    // The default of 99 lies outside the list and so changes nothing.
    if (change < objects.size()) {
        objects[change] = object;
    }
    return AsfHeader(objects, count);
}

// TagLib reads as many records as an object claims, from the file: a few bytes that claim 65,535
// cost it a second. What claims more than its size holds, or lies beyond the header or the file,
// is not for TagLib.
TEST(AudioHead, AsfHeadersClaimNoMoreThanTheyHold) {
    // The unchanged header has 30 + 376 = 406 bytes. Each refused case built by Asf differs from
    // it in one place, so the refusal can be put down to that place.
    const Bytes good = Asf();
    ASSERT_EQ(FormatOfHead(good), AudioFormat::asf);
    // Counts and sizes have to agree exactly for descriptors and strings: a byte left over is
    // refused like one too few. In the case of the number, the second record says 9 bytes for a
    // value of type 5 but is counted with 2, so its 8 bytes fill the object. Objects beyond the
    // claimed count do no harm, whereas a claimed seventh object is missing.
    const struct {
        const char* what;
        Bytes head;
        bool fits;
    } cases[] = {
        {"as a writer makes it", good, true},
        {"65,535 descriptors in 10 bytes",
         Asf(2, AsfObject(kExtendedContentDescription, Descriptors(65535))), false},
        {"two descriptors in the room of one and a byte",
         Asf(2, AsfObject(kExtendedContentDescription, Descriptors(2) + Zeros(1))), false},
        {"two descriptors, a number at its width whatever its length says",
         Asf(2, AsfObject(kExtendedContentDescription,
                          Descriptors(2) + Bytes{0, 0, 5, 0, 9, 0, 7, 0})),
         true},
        {"descriptors that end before their object",
         Asf(2, AsfObject(kExtendedContentDescription, Descriptors(1) + Zeros(1))), false},
        {"a name beyond the object",
         Asf(2, AsfObject(kExtendedContentDescription, Bytes{1, 0, 0xFF, 0xFF, 0, 0, 0, 0})),
         false},
        {"strings shorter than the object", Asf(1, AsfObject(kContentDescription, Strings(1))),
         false},
        {"strings longer than the object", Asf(1, AsfObject(kContentDescription, Strings(3))),
         false},
        {"4 billion codecs", Asf(3, AsfObject(kCodecList, Codecs(0xFFFFFFFF))), false},
        {"metadata records beyond the object",
         Asf(4, HeaderExtension(AsfObject(kMetadata, MetadataRecords(2)))), false},
        {"library records beyond the object",
         Asf(4, HeaderExtension(AsfObject(kMetadataLibrary, MetadataRecords(65535)))), false},
        {"the extension's objects beyond it",
         Asf(4, HeaderExtension(AsfObject(kMetadata, MetadataRecords(1)), 1)), false},
        {"an inner object beyond the extension's objects",
         Asf(4, HeaderExtension(AsfObject(kMetadata, MetadataRecords(1), 1))), false},
        {"an object beyond the header", Asf(5, AsfObject(Bytes(16, 0x11), Zeros(4), 1)), false},
        {"an object shorter than its own head", Asf(5, Bytes(16, 0x11) + Le(23, 8) + Zeros(4)),
         false},
        {"more objects claimed than the header holds", Asf(99, {}, 7), false},
        {"fewer objects claimed than the header holds", Asf(99, {}, 5), true},
        {"a header smaller than its own head", kHeader + Le(29, 8) + Zeros(6), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StructureFits(AudioFormat::asf, c.head, c.head.size()), c.fits) << c.what;
    }
    // All 406 bytes are in the head, but the file is said to have 405, so the header's claim is
    // too large.
    EXPECT_FALSE(StructureFits(AudioFormat::asf, good, good.size() - 1)) << "beyond the file";
    // Here the file is long enough and the head lacks the last byte. No read function is passed,
    // so nothing can fetch it.
    EXPECT_FALSE(StructureFits(AudioFormat::asf, Bytes(good.begin(), good.end() - 1), good.size()))
        << "beyond the head";
    // The length comes from the header's size field, which tells a caller how many bytes the check
    // needs.
    EXPECT_EQ(StructureLength(AudioFormat::asf, good), good.size());
    EXPECT_TRUE(StructureFits(AudioFormat::mpeg, Mp3Frame() + Mp3Frame(), 416));
}

// Judged without TagLib, an ASF file is sound when its header names an audio stream before any
// object that does not fit.
TEST(AudioHead, AnAsfHeaderDescribesSoundByItsAudioStream) {
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::asf, Asf()));
    // With the stream replaced by an unknown object the rest of the header still fits, but nothing
    // in it names audio.
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::asf, Asf(0, AsfObject(Bytes(16, 0x11), {}))));
    // The strings claim 1 MiB more than they hold, and they are the second object, right behind
    // the stream.
    Bytes broken = Asf(1, AsfObject(kContentDescription, Strings(2), 1 << 20));
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::asf, broken)) << "the stream comes first";
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::asf, kHeader));
}

// --- The walks over chunks, atoms and blocks -------------------------------------------------

namespace walks {

// High byte first: Be(0x1234, 2) gives 12 34 in hex. The result has its full size before the loop,
// which fills it from the end; the width limit of Le holds here too.
Bytes Be(std::uint64_t value, std::size_t bytes) {
    Bytes out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        out[bytes - 1 - i] = static_cast<unsigned char>(value >> (8 * i));
    }
    return out;
}

// Appends in place into reserved room. Joining with operator+ in the loop would copy the whole
// result each time, which is too slow for 100,000 parts.
Bytes Repeated(const Bytes& part, std::size_t times) {
    Bytes out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A chunk of `body`, its size `extra` bytes off the truth, with the padding byte an odd size
// wants.
Bytes Chunk(std::string_view name, const Bytes& body, bool bigEndian, std::int64_t extra = 0) {
    // The size covers the body without name, size field or padding. An extra of 0xFFFFFFFF - 100
    // on a body of 100 bytes fills the four bytes to their maximum.
    const std::uint64_t size = body.size() + static_cast<std::uint64_t>(extra);
    Bytes chunk = Of(name) + (bigEndian ? Be(size, 4) : Le(size, 4)) + body;
    // Padding follows the real length, not the claimed one: three bytes of junk take 8 + 3 + 1 =
    // 12 bytes in the file, and the size says 3.
    return body.size() % 2 == 1 ? chunk + Zeros(1) : chunk;
}

// The fmt chunk in front counts as one of the chunks walked, so kMostChunks - 1 more just reach
// the limit.
Bytes Wav(const Bytes& chunks) {
    return Of("RIFF") + Le(4 + chunks.size(), 4) + Of("WAVE") + Chunk("fmt ", Zeros(16), false) +
           chunks;
}

Bytes Aiff(const Bytes& chunks) {
    return Of("FORM") + Be(4 + chunks.size(), 4) + Of("AIFF") + Chunk("COMM", Zeros(18), true) +
           chunks;
}

// An atom of `body`, its size `extra` bytes off the truth.
Bytes Atom(std::string_view name, const Bytes& body, std::int64_t extra = 0) {
    // Unlike a chunk's size, an atom's includes its own head of 8 bytes, so an empty atom has the
    // size 8.
    return Be(8 + body.size() + static_cast<std::uint64_t>(extra), 4) + Of(name) + body;
}

// An M4A file as a writer makes it, with `more` at the end of its item list.
Bytes Mp4(const Bytes& more = {}) {
    // What is added goes in before the enclosing atoms are built, so their sizes take it in and a
    // wrong size inside it stays the only one.
    const Bytes items = Atom("\xA9nam", Atom("data", Zeros(8) + Of("Lied"))) + more;
    // The children of meta start after four bytes of version and flags, which a walk has to skip.
    // A meta without them is one of the refused cases.
    const Bytes meta = Atom("meta", Zeros(4) + Atom("hdlr", Zeros(25)) + Atom("ilst", items));
    const Bytes track = Atom(
        "trak",
        Atom("mdia",
             Atom("mdhd", Zeros(24)) +
                 Atom("minf", Atom("stbl", Atom("stsd", Zeros(8) + Atom("mp4a", Zeros(28)))))));
    return Atom("ftyp", Of("M4A ") + Zeros(4)) +
           Atom("moov", Atom("mvhd", Zeros(100)) + track + Atom("udta", meta)) +
           Atom("mdat", Zeros(64));
}

// `depth` atoms, each the only child of the one before.
Bytes Nested(std::size_t depth) {
    // Written from the outside in, since each atom is just a head whose size covers everything
    // after it: a depth of 3 gives the sizes 24, 16 and 8. Wrapping with Atom would copy all inner
    // atoms at each level.
    Bytes out;
    out.reserve(8 * depth);
    for (std::size_t i = 0; i < depth; ++i) {
        const Bytes header = Be(8 * (depth - i), 4) + Of("moov");
        out.insert(out.end(), header.begin(), header.end());
    }
    return out;
}

// The given blocks stand between the stream information and a closing block of 8 bytes. The top
// bit of 0x84 marks that one as the last, which ends the walk before the frame behind it.
Bytes Flac(const Bytes& blocks, bool lastFlag = true) {
    return Of("fLaC") + Bytes{0x00, 0, 0, 34} + Zeros(34) + blocks +
           Bytes{static_cast<unsigned char>(lastFlag ? 0x84 : 0x04), 0, 0, 8} + Zeros(8) +
           Mp3Frame();
}

// Claimed and real size are separate, so that a block can claim more than it has. The claim has
// three bytes and must stay below 16 MiB, which is why the 17 MiB of pictures are split into
// blocks of 9 and 8.
Bytes FlacBlock(unsigned char type, std::uint32_t size, std::size_t real) {
    return Bytes{type} + Be(size, 3) + Zeros(real);
}

}  // namespace walks

// TagLib walks every chunk, atom and metadata block a file holds, and reads some of them whole:
// a file whose walk goes beyond the bounds, or whose parts claim more than their parent or the
// file holds, is judged by its header alone. Only the first 64 bytes are the head here; the walk
// reads the rest from the file.
TEST(AudioHead, TheWalksOverChunksAtomsAndBlocksStayWithinTheirBounds) {
    using namespace walks;
    // A size of zero reads the same in both byte orders, so this chunk serves WAV and AIFF alike.
    const Bytes empty = Of("junk") + Zeros(4);
    // With seven bits to a byte, 0x0A in the first size byte is 10 * 2^21 bytes, exactly 20 MiB.
    // The chunk around it is honest about its 20 bytes, so the tag's own claim has to be checked.
    const Bytes id3Claiming20MiB = Of("ID3") + Bytes{4, 0, 0, 0x0A, 0, 0, 0} + Zeros(10);
    // The limits are tested from both sides where they are exact: kMostChunks - 1 and kMostChunks
    // added chunks, kDeepestAtom + 1 and + 2 levels. Length matters for what is read whole, so 17
    // MiB pass as sound data but not as a LIST or a cover. An atom's size of 0 reaches to the end,
    // and 1 announces a size of 8 bytes behind the name: 16 + 8 = 24.
    const struct {
        const char* what;
        AudioFormat format;
        Bytes file;
        bool fits;
    } cases[] = {
        {"a WAV as a writer makes it", AudioFormat::wav,
         Wav(Chunk("data", Zeros(100), false) + Chunk("LIST", Of("INFO") + Zeros(9), false)), true},
        {"a WAV of as many empty chunks as TagLib may walk", AudioFormat::wav,
         Wav(Repeated(empty, kMostChunks - 1)), true},
        {"a WAV of one more", AudioFormat::wav, Wav(Repeated(empty, kMostChunks)), false},
        {"a WAV of 100,000 empty chunks", AudioFormat::wav, Wav(Repeated(empty, 100000)), false},
        {"a WAV whose data chunk claims more than the file", AudioFormat::wav,
         Wav(Chunk("data", Zeros(100), false, 1)), false},
        {"a WAV whose chunk claims 4 GB", AudioFormat::wav,
         Wav(Chunk("data", Zeros(100), false, 0xFFFFFFFF - 100)), false},
        {"a WAV ending in zeros: TagLib ends its walk there", AudioFormat::wav,
         Wav(Chunk("data", Zeros(100), false) + Zeros(4000)), true},
        {"a WAV of odd chunks and their padding", AudioFormat::wav,
         Wav(Repeated(Chunk("junk", Zeros(3), false), 500)), true},
        {"a WAV with a LIST chunk of 17 MiB", AudioFormat::wav,
         Wav(Chunk("LIST", Zeros(17 << 20), false)), false},
        {"a WAV with a data chunk of 17 MiB: not read", AudioFormat::wav,
         Wav(Chunk("data", Zeros(17 << 20), false)), true},
        {"a WAV whose ID3 chunk holds a tag claiming 20 MiB", AudioFormat::wav,
         Wav(Chunk("id3 ", id3Claiming20MiB, false)), false},
        {"an AIFF as a writer makes it", AudioFormat::aiff,
         Aiff(Chunk("SSND", Zeros(108), true) +
              Chunk("ID3 ", Of("ID3") + Bytes{4, 0, 0, 0, 0, 0, 10} + Zeros(10), true)),
         true},
        {"an AIFF of 100,000 empty chunks", AudioFormat::aiff, Aiff(Repeated(empty, 100000)),
         false},
        {"an AIFF whose chunk claims more than the file", AudioFormat::aiff,
         Aiff(Chunk("SSND", Zeros(108), true, 2)), false},
        {"an MP4 as a writer makes it", AudioFormat::mp4, Mp4(), true},
        {"an MP4 whose last atom reaches to the end with size 0", AudioFormat::mp4,
         Mp4() + Be(0, 4) + Of("free") + Zeros(50), true},
        {"an MP4 with a 64-bit size", AudioFormat::mp4,
         Mp4() + Be(1, 4) + Of("free") + Be(24, 8) + Zeros(8), true},
        {"an MP4 ending in zeros", AudioFormat::mp4, Mp4() + Zeros(100), true},
        {"an MP4 of 10,000 empty items", AudioFormat::mp4, Mp4(Repeated(Atom("free", {}), 10000)),
         false},
        {"an MP4 of 10,000 empty atoms at its end", AudioFormat::mp4,
         Mp4() + Repeated(Atom("free", {}), 10000), false},
        {"an MP4 whose item claims more than its list", AudioFormat::mp4,
         Mp4(Atom("free", Zeros(8), 1000)), false},
        {"an MP4 whose last atom claims more than the file", AudioFormat::mp4,
         Mp4() + Atom("free", Zeros(8), 1), false},
        {"an MP4 whose meta is shorter than its version", AudioFormat::mp4, Mp4(Atom("meta", {})),
         false},
        {"atoms nested as deep as TagLib may go", AudioFormat::mp4, Nested(kDeepestAtom + 1), true},
        {"atoms nested one deeper", AudioFormat::mp4, Nested(kDeepestAtom + 2), false},
        {"atoms nested 100,000 deep", AudioFormat::mp4, Nested(100000), false},
        {"an MP4 with a cover of 17 MiB", AudioFormat::mp4,
         Mp4(Atom("covr", Atom("data", Zeros(17 << 20)))), false},
        {"a FLAC as a writer makes it", AudioFormat::flac, Flac(FlacBlock(4, 20, 20)), true},
        {"a FLAC of 100,000 empty padding blocks", AudioFormat::flac,
         Flac(Repeated(FlacBlock(1, 0, 0), 100000)), false},
        {"a FLAC whose block claims more than the file", AudioFormat::flac,
         Flac(FlacBlock(4, 1 << 20, 20)), false},
        {"a FLAC of pictures of 17 MiB", AudioFormat::flac,
         Flac(FlacBlock(6, 9 << 20, 9 << 20) + FlacBlock(6, 8 << 20, 8 << 20)), false},
    };
    for (const auto& c : cases) {
        const Bytes& file = c.file;
        const ReadBytes read = [&file](std::uint64_t offset, std::span<unsigned char> into) {
            // The offset is compared first, because the unsigned difference would wrap around for
            // one beyond the end. Such a read returns 0, and one across the end returns what is
            // left.
            const std::size_t count =
                offset >= file.size() ? 0 : std::min(into.size(), file.size() - offset);
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
            return count;
        };
        // A file shorter than 64 bytes is its own head.
        const std::span<const unsigned char> head(file.data(),
                                                  std::min<std::size_t>(64, file.size()));
        EXPECT_EQ(StructureFits(c.format, head, file.size(), read), c.fits) << c.what;
    }
}

}  // namespace
}  // namespace tonvaro
