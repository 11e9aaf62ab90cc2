// The importer's reading of file heads: which format a file's first bytes begin, and whether a
// header describes sound, on bytes built here.
#include "import/audio_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvaro {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Zeros(std::size_t count) {
    return Bytes(count, 0);
}

// An MPEG-1 layer III frame of 64 kbit/s at 44.1 kHz: 208 bytes, header first.
Bytes Mp3Frame(unsigned char third = 0x50) {
    return Bytes{0xFF, 0xFB, third, 0xC0} + Zeros(204);
}

// An Ogg page header whose first packet begins with `packet`.
Bytes OggPage(std::string_view packet) {
    return Of("OggS") + Bytes{0, 2} + Zeros(20) + Bytes{1, 30} + Of(packet) + Zeros(30);
}

Bytes Riff(std::string_view form, std::string_view chunk, const Bytes& body, bool bigEndian) {
    const auto size = static_cast<unsigned char>(body.size());
    const Bytes length = bigEndian ? Bytes{0, 0, 0, size} : Bytes{size, 0, 0, 0};
    return Of(form.substr(0, 4)) + Zeros(4) + Of(form.substr(4)) + Of("LIST") +
           (bigEndian ? Bytes{0, 0, 0, 2} : Bytes{2, 0, 0, 0}) + Zeros(2) + Of(chunk) + length +
           body;
}

TEST(AudioHead, TellsTheFormatFromTheFirstBytes) {
    const Bytes asf{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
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
    Bytes flac = Of("fLaC") + Bytes{0x80, 0, 0, 34} + Zeros(34);
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::flac, flac));
    flac[18] = 0x0A;  // 40,960 Hz
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::flac, flac));
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::flac, Of("fLaC")));

    // fmt: format 1, two channels, 44.1 kHz, after another chunk.
    const Bytes format{1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::wav, Riff("RIFFWAVE", "fmt ", format, false)));
    Bytes silent = format;
    silent[2] = 0;  // no channels
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::wav, Riff("RIFFWAVE", "fmt ", silent, false)));
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::wav, Of("RIFF") + Zeros(4) + Of("WAVE")));

    // COMM: two channels, frames, 16 bits, 44.1 kHz as an 80-bit float.
    const Bytes common{0, 2, 0, 0, 0, 1, 0, 16, 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(HeadDescribesSound(AudioFormat::aiff, Riff("FORMAIFF", "COMM", common, true)));
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::aiff, Riff("FORMAIFF", "SSND", common, true)));

    EXPECT_TRUE(HeadDescribesSound(AudioFormat::mpeg, Mp3Frame() + Mp3Frame()));
    EXPECT_FALSE(HeadDescribesSound(AudioFormat::unknown, Zeros(100)));
}

}  // namespace
}  // namespace tonvaro
