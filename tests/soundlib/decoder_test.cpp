#include "native_decoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio_measure.h"
#include "decoder_paths.h"
#include "fixtures.h"
#include "support/bound_by_permissions.h"

namespace tonvaro::sound {
namespace {

using testing::fixture;
using testing::misalignment;
using testing::peakFrame;

constexpr int kRate = 32000;

using testing::openOnTestedPath;

std::unique_ptr<AudioSource> openOrFail(const std::string& path) {
    std::unique_ptr<AudioSource> decoder;
    EXPECT_EQ(openOnTestedPath(path.c_str(), kRate, decoder), OpenStatus::ok) << path;
    return decoder;
}

std::vector<float> decodeAll(AudioSource& decoder) {
    std::vector<float> samples;
    while (decoder.decodeMore(samples)) {
    }
    return samples;
}

double msOf(int64_t frames) {
    return static_cast<double>(frames) * 1000 / kRate;
}

// Each fixture exists as tone.<format> and click.<format>.
const std::vector<std::string> kFormats = {
    "cbr.mp3",  "vbr.mp3",  "noxing.mp3", "mp2",        "ogg",          "opus",     "flac",
    "wav",      "wma",      "m4a",        "aac",        "mka",          "aiff",     "ac3",
    "alac.m4a", "mono.mp3", "cover.mp3",  "hires.flac", "surround.m4a", "video.mp4"};

class Lengths : public ::testing::TestWithParam<std::string> {};

TEST_P(Lengths, ReportedLengthMatchesTheDecodedSamples) {
    auto decoder = openOrFail(fixture("tone." + GetParam()));
    ASSERT_TRUE(decoder);
    const int64_t reported = decoder->lengthFrames();
    const auto decoded = static_cast<int64_t>(decodeAll(*decoder).size() / 2);
    EXPECT_NEAR(msOf(reported), msOf(decoded), 30)
        << "reported " << reported << " decoded " << decoded;
    EXPECT_NEAR(msOf(decoded), 4000, 120);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, Lengths, ::testing::ValuesIn(kFormats));
INSTANTIATE_TEST_SUITE_P(Resampled, Lengths, ::testing::Values("mono22k.wav"));

TEST(Lengths, ExactHeadersAreTrustedAndTheRestIsScanned) {
    EXPECT_TRUE(openOrFail(fixture("tone.noxing.mp3"))->lengthWasScanned());
    EXPECT_TRUE(openOrFail(fixture("tone.aac"))->lengthWasScanned());
    EXPECT_FALSE(openOrFail(fixture("tone.ogg"))->lengthWasScanned());
    EXPECT_FALSE(openOrFail(fixture("tone.flac"))->lengthWasScanned());
}

// MPEG audio is measured by a walk over its frame headers, with the encoder delay and padding
// that the LAME tag names: to the sample, from the start and from any seek.
TEST(Lengths, MpegAudioIsCountedToTheSample) {
    for (const char* name : {"tone.cbr.mp3", "tone.vbr.mp3", "tone.noxing.mp3", "tone.mono.mp3",
                             "tone.cover.mp3", "tone.mp2", "truncated.cbr.mp3",
                             "truncated.noxing.mp3", "duration.vbr.mp3", "damaged.noxing.mp3"}) {
        auto decoder = openOrFail(fixture(name));
        ASSERT_TRUE(decoder);
        EXPECT_TRUE(decoder->lengthWasScanned()) << name;
        const int64_t length = decoder->lengthFrames();
        EXPECT_NEAR(static_cast<double>(decodeAll(*decoder).size()) / 2,
                    static_cast<double>(length), 1)
            << name;
        for (const int64_t target : {length / 3, length - kRate / 4}) {
            ASSERT_TRUE(decoder->seek(target));
            EXPECT_NEAR(static_cast<double>(decodeAll(*decoder).size()) / 2,
                        static_cast<double>(length - target), 1)
                << name << " from " << target;
        }
    }
}

TEST(Lengths, TruncatedFilesDecodeWhatThereIs) {
    for (const char* name : {"truncated.cbr.mp3", "truncated.noxing.mp3", "truncated.flac"}) {
        auto decoder = openOrFail(fixture(name));
        ASSERT_TRUE(decoder);
        const auto decoded = static_cast<int64_t>(decodeAll(*decoder).size() / 2);
        EXPECT_NEAR(msOf(decoded), 2000, 150) << name;
    }
    // Without a header the scan finds the real length, also of a cut file.
    auto scanned = openOrFail(fixture("truncated.noxing.mp3"));
    const int64_t reported = scanned->lengthFrames();
    EXPECT_NEAR(msOf(reported), msOf(static_cast<int64_t>(decodeAll(*scanned).size() / 2)), 30);
}

// The common formats play without FFmpeg; the rest is left to it.
TEST(NativeDecoders, PlayTheCommonFormatsAndLeaveTheRest) {
    for (const char* format : {"wav", "aiff", "flac", "hires.flac", "ogg", "opus", "cbr.mp3",
                               "vbr.mp3", "noxing.mp3", "mono.mp3", "cover.mp3", "mp2"}) {
        std::unique_ptr<AudioSource> decoder;
        EXPECT_EQ(openNativeDecoder(fixture(std::string("tone.") + format).c_str(), kRate, decoder),
                  OpenStatus::ok)
            << format;
    }
    for (const char* format : {"m4a", "aac", "wma", "mka", "ac3", "alac.m4a", "surround.m4a"}) {
        std::unique_ptr<AudioSource> decoder;
        EXPECT_EQ(openNativeDecoder(fixture(std::string("tone.") + format).c_str(), kRate, decoder),
                  OpenStatus::unknownFormat)
            << format;
        EXPECT_FALSE(decoder);
    }
}

// Asked for rate 0, a source plays at the file's own rate: nothing resamples, so lossless samples
// pass bit for bit, and the length is the file's.
TEST(OwnRate, ZeroPlaysEachFileAtItsOwnRate) {
    struct File {
        const char* name;
        int rate;
        bool native;
    };
    for (const File& file :
         {File{"tone.wav", 44100, true}, File{"tone.opus", 48000, true},
          File{"tone.mono22k.wav", 22050, true}, File{"tone.hires.flac", 96000, true},
          File{"tone.m4a", 44100, false}, File{"tone.surround.m4a", 48000, false}}) {
        std::unique_ptr<AudioSource> decoder;
        EXPECT_EQ(openNativeDecoder(fixture(file.name).c_str(), 0, decoder) == OpenStatus::ok,
                  file.native)
            << file.name;
        ASSERT_EQ(openOnTestedPath(fixture(file.name).c_str(), 0, decoder), OpenStatus::ok)
            << file.name;
        EXPECT_EQ(decoder->outputRate(), file.rate) << file.name;
        const auto decoded = static_cast<int64_t>(decodeAll(*decoder).size() / 2);
        EXPECT_NEAR(static_cast<double>(decoded), static_cast<double>(decoder->lengthFrames()),
                    file.rate * 0.03)
            << file.name;
        EXPECT_NEAR(static_cast<double>(decoded) / file.rate, 4, 0.12) << file.name;
    }
    std::unique_ptr<AudioSource> lossless;
    ASSERT_EQ(openOnTestedPath(fixture("noise.flac").c_str(), 0, lossless), OpenStatus::ok);
    EXPECT_TRUE(decodeAll(*lossless) == testing::readRaw(fixture("noise.raw")));
}

// The six channels hold the same tone, each peaking at -2.1 dBFS (0.79) or below once encoded:
// the stereo mix stays within the loudest of them. Summed unscaled it would peak at 1.6, beyond
// full scale.
TEST(Downmix, ATitleOfSixChannelsIsMixedDownWithinItsLoudestChannel) {
    auto decoder = openOrFail(fixture("tone.surround.m4a"));
    ASSERT_TRUE(decoder);
    float peak = 0;
    for (const float sample : decodeAll(*decoder)) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_GT(peak, 0.5F);
    EXPECT_LT(peak, 0.8F);
}

class Seeks : public ::testing::TestWithParam<std::string> {};

// The waveform after a seek is the waveform decoded from the start, shifted by exactly the
// target: what is heard after a seek starts at the target, to the sample.
TEST_P(Seeks, LandOnTheSameSampleAsDecodingFromTheStart) {
    const std::string name = fixture("click." + GetParam());
    auto first = openOrFail(name);
    ASSERT_TRUE(first);
    const std::vector<float> reference = decodeAll(*first);
    const int64_t burst = peakFrame(reference);
    // Decoders start on the file's first sample, the WMA decoder one 2048-sample block later.
    EXPECT_NEAR(msOf(burst), 2500, 50);

    for (const int64_t target : {int64_t{0}, int64_t{3}, int64_t{kRate / 2 + 17},
                                 int64_t{kRate * 2 + 1234}, burst - 100}) {
        auto decoder = openOrFail(name);
        if (target != 0) {
            std::vector<float> ignored;
            ASSERT_TRUE(decoder->decodeMore(ignored));  // seeking in the middle of decoding
        }
        ASSERT_TRUE(decoder->seek(target));
        EXPECT_NEAR(
            static_cast<double>(misalignment(reference, decodeAll(*decoder), target, burst)), 0, 1)
            << "seek to frame " << target;
    }
}

TEST_P(Seeks, BackwardsAfterTheEnd) {
    auto decoder = openOrFail(fixture("click." + GetParam()));
    const std::vector<float> reference = decodeAll(*decoder);
    const int64_t target = kRate;
    ASSERT_TRUE(decoder->seek(target));
    EXPECT_NEAR(static_cast<double>(
                    misalignment(reference, decodeAll(*decoder), target, peakFrame(reference))),
                0, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, Seeks, ::testing::ValuesIn(kFormats));

struct OpenFailure {
    const char* name;
    OpenStatus expected;
};

void PrintTo(const OpenFailure& failure, std::ostream* out) {
    *out << '"' << failure.name << '"';
}

class OpenFailures : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailures, AreReportedByKind) {
    std::unique_ptr<AudioSource> decoder;
    EXPECT_EQ(openOnTestedPath(fixture(GetParam().name).c_str(), kRate, decoder),
              GetParam().expected);
    EXPECT_FALSE(decoder);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, OpenFailures,
    ::testing::Values(OpenFailure{"missing.mp3", OpenStatus::notFound},
                      OpenFailure{"", OpenStatus::notFound},  // the fixture folder itself
                      OpenFailure{"empty.mp3", OpenStatus::unknownFormat},
                      OpenFailure{"garbage.mp3", OpenStatus::unknownFormat},
                      OpenFailure{"picture.png", OpenStatus::unknownFormat}));

// Headers that claim a rate, a channel count or a length that the file does not have. Each is
// refused as no audio or opens, and what opens decodes and seeks in steps whose size does not grow
// with what the header claims.
struct HostileHeader {
    const char* name;
    OpenStatus expected;
};

void PrintTo(const HostileHeader& file, std::ostream* out) {
    *out << '"' << file.name << '"';
}

class HostileHeaders : public ::testing::TestWithParam<HostileHeader> {};

TEST_P(HostileHeaders, OpenByWhatTheFileHolds) {
    std::unique_ptr<AudioSource> decoder;
    ASSERT_EQ(openOnTestedPath(fixture(GetParam().name).c_str(), kRate, decoder),
              GetParam().expected);
    if (!decoder) {
        return;
    }
    constexpr size_t kMostFramesAtOnce = kRate / 2;
    const auto decodeSome = [&] {
        std::vector<float> samples;
        for (int i = 0; i < 40; ++i) {
            const size_t before = samples.size();
            if (!decoder->decodeMore(samples)) {
                break;
            }
            EXPECT_LE((samples.size() - before) / 2, kMostFramesAtOnce);
        }
    };
    decodeSome();
    if (decoder->seek(decoder->lengthFrames() / 2)) {
        decodeSome();
    }
    ASSERT_TRUE(decoder->seek(0));
    decodeSome();
}

INSTANTIATE_TEST_SUITE_P(
    Claims, HostileHeaders,
    ::testing::Values(HostileHeader{"rate.wav", OpenStatus::unknownFormat},  // 385,898,018 Hz
                      HostileHeader{"rate.apc", OpenStatus::unknownFormat},  // 811,729,088 Hz
                      HostileHeader{"rate768001.wav", OpenStatus::unknownFormat},
                      HostileHeader{"rate768000.wav", OpenStatus::ok},
                      HostileHeader{"rate2.wav", OpenStatus::ok},  // 1,000 samples for 500 s
                      HostileHeader{"channels.wav", OpenStatus::unknownFormat},  // 100 channels
                      HostileHeader{"duration.wav", OpenStatus::ok},  // 2 GB claimed, 4 kB held
                      HostileHeader{"info.wav", OpenStatus::ok},      // a 1.4 GB tag claimed
                      HostileHeader{"duration.vbr.mp3", OpenStatus::ok},
                      HostileHeader{"framesize.alac.m4a", OpenStatus::ok}));

TEST(HostileHeaders, ClaimedLengthsAndRatesAreNotBelieved) {
    // The Xing header counts four billion frames; the file holds a second of them.
    auto counted = openOrFail(fixture("duration.vbr.mp3"));
    const int64_t reported = counted->lengthFrames();
    EXPECT_NEAR(msOf(reported), msOf(static_cast<int64_t>(decodeAll(*counted).size() / 2)), 30);
    EXPECT_LT(msOf(reported), 4000);
    // Two samples a second: the thousand samples last 500 s, and the length says so.
    auto slow = openOrFail(fixture("rate2.wav"));
    EXPECT_NEAR(msOf(slow->lengthFrames()), 500'000, 30);
}

TEST(OpenFailures, SpecialFilesAreRefusedWithoutBlocking) {
    const std::string fifo = fixture("fifo-" + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::unique_ptr<AudioSource> decoder;
    EXPECT_EQ(openOnTestedPath(fifo.c_str(), kRate, decoder), OpenStatus::notFound);
    std::filesystem::remove(fifo);
    EXPECT_EQ(openOnTestedPath("/dev/zero", kRate, decoder), OpenStatus::notFound);
}

TEST(OpenFailures, UnreadableFile) {
    const std::string path = fixture("unreadable-" + std::to_string(getpid()) + ".mp3");
    std::filesystem::copy_file(fixture("tone.cbr.mp3"), path);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Root reads every file: the open runs where the permissions bind.
    EXPECT_EQ(tonvaro::testing::RunBoundByPermissions([&] {
                  std::unique_ptr<AudioSource> decoder;
                  return openOnTestedPath(path.c_str(), kRate, decoder) == OpenStatus::unreadable
                             ? std::string("unreadable")
                             : std::string("opened or another failure");
              }),
              "unreadable");
    std::filesystem::remove(path);
}

TEST(OpenFailures, UrlsAreFileNamesNotProtocols) {
    std::unique_ptr<AudioSource> decoder;
    for (const char* url : {"http://127.0.0.1:9/x.mp3", "concat:a.mp3|b.mp3", "pipe:0"}) {
        EXPECT_EQ(openOnTestedPath(url, kRate, decoder), OpenStatus::notFound) << url;
    }
}

TEST(Paths, AreTheFileSystemsBytes) {
    // A name in Windows-1252 ("\xE4" is a-umlaut) and names that look like FFmpeg protocols.
    for (const std::string name : {"Lied \xE4 1.wav", "concat:tone.wav", "pipe:0"}) {
        const std::string path = fixture(std::to_string(getpid()) + name);
        std::filesystem::copy_file(fixture("tone.wav"), path);
        std::unique_ptr<AudioSource> decoder;
        EXPECT_EQ(openOnTestedPath(path.c_str(), kRate, decoder), OpenStatus::ok) << path;
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace tonvaro::sound
