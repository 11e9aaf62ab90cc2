// A measured title played at the gain that the loudness rule gives it, on SDL's disk driver:
// what the device gets is at the reference loudness, and no sample is beyond full scale.
#include <ebur128.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sched.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio_measure.h"
#include "disk_output.h"
#include "loudness/gain_rule.h"
#include "tonvaro/fsound.h"

namespace {

using tonvaro::sound::testing::firstMismatch;
using tonvaro::sound::testing::firstSounding;
using tonvaro::sound::testing::frameCount;
using tonvaro::sound::testing::kCounterRate;
using tonvaro::sound::testing::kTagA;
using tonvaro::sound::testing::kTagB;
using tonvaro::sound::testing::onDisk;
using tonvaro::sound::testing::Samples;

// Both tests drive the library through its FSOUND calls and then examine the samples that onDisk
// reads back once the device is closed. One measures a file, turns the result into a gain with
// TitleGain, plays the same stretch at that gain and meters the recording. The other plays two
// counter files in a row while three threads keep measuring, and compares the recording frame by
// frame. Playback goes on beside the test's thread, so each act has to wait for the channel to
// stop before it returns, or onDisk would close the device in the middle of a title.
constexpr int kRate = 44100;
constexpr int kPlayedMs = 3000;

std::string loudnessFixture(const std::string& name) {
    const char* folder = std::getenv("TONVARO_LOUDNESS_FIXTURES");
    return std::string(folder != nullptr ? folder : "loudness") + "/" + name;
}

// The disk driver's file for this process.
std::string diskFile() {
    // onDisk deletes this file when done, so the process id keeps tests running side by side from
    // sharing one.
    return loudnessFixture("disk-" + std::to_string(getpid()) + ".raw");
}

// The folder is a macro set at build time, whereas loudnessFixture reads its folder from the
// environment at run time.
std::string soundFixture(const std::string& name) {
    return std::string(TONVARO_SOUND_FIXTURES_DIR) + "/" + name;
}

// Valid only for interleaved stereo recorded at kRate, since the meter's filters and time blocks
// depend on the rate.
double integratedOf(const Samples& samples) {
    // ebur128_destroy wants the address of the pointer, which it sets to null, so the deleter
    // hands it its own copy.
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> meter(
        ebur128_init(2, kRate, EBUR128_MODE_I),
        [](ebur128_state* state) { ebur128_destroy(&state); });
    // The meter counts frames, not floats: 3 s at 44100 Hz are 264600 floats but 132300 frames.
    ebur128_add_frames_float(meter.get(), samples.data(), samples.size() / 2);
    double lufs = 0;
    ebur128_loudness_global(meter.get(), &lufs);
    return lufs;
}

// The first kPlayedMs of the file at the gain, as the device gets them.
Samples playedAtGain(const std::string& path, float gainDb) {
    return onDisk(diskFile(), kRate, [&] {
        FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_2D, 0, 0);
        // A failing ASSERT leaves only this lambda; onDisk still closes the device and removes the
        // file.
        ASSERT_NE(stream, nullptr);
        EXPECT_NE(FSOUND_Stream_SetEndTime(stream, kPlayedMs), 0);
        EXPECT_NE(FSOUND_Stream_SetGain(stream, gainDb), 0);
        EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0);
        // A channel that does not stop ends the wait after 20 s instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FSOUND_IsPlaying(0) != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

TEST(LoudnessOnDisk, AQuietTitleComesOutAtTheReferenceWithNoSampleClipped) {
    const struct {
        const char* file;
        bool limitedByPeak;
    } cases[] = {{"pink.flac", false}, {"peaky.flac", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = loudnessFixture(c.file);
        FSOUND_STREAM* probe = nullptr;
        int lengthMs = 0;
        // This device serves only to learn the length; the measuring below runs with it closed.
        ASSERT_NE(FSOUND_Init(kRate, 1, 0), 0);
        probe = FSOUND_Stream_Open(path.c_str(), FSOUND_2D, 0, 0);
        ASSERT_NE(probe, nullptr);
        lengthMs = FSOUND_Stream_GetLengthMs(probe);
        FSOUND_Close();
        FSOUND_LOUDNESS measured{};
        // The last offset counts back from the end, so just the part that will be played is
        // measured: of a 10000 ms file, 7000 ms are left out and 0 to 3000 remain.
        ASSERT_EQ(FSOUND_MeasureLoudness(path.c_str(), 0, lengthMs - kPlayedMs, nullptr, nullptr,
                                         &measured),
                  FSOUND_ERR_NONE);
        const double gain = tonvaro::TitleGain(
            tonvaro::Loudness{true, measured.integrated, measured.truePeak}, std::nullopt);
        const Samples heard = playedAtGain(path, static_cast<float>(gain));
        // More than one second of stereo must have arrived; an empty recording would leave loudest
        // at 0 and pass both peak checks.
        ASSERT_GT(heard.size(), static_cast<std::size_t>(kRate * 2));
        float loudest = 0;
        for (const float sample : heard) {
            loudest = std::max(loudest, std::abs(sample));
        }
        EXPECT_LE(loudest, 1.0F) << "no sample clipped";
        EXPECT_LE(20 * std::log10(loudest), tonvaro::kPeakCeilingDbtp + 0.05)
            << "the peaks stay below the ceiling";
        if (c.limitedByPeak) {
            EXPECT_LT(integratedOf(heard), tonvaro::kReferenceLufs - 0.5)
                << "raised only as far as its peaks allow";
        } else {
            EXPECT_NEAR(integratedOf(heard), tonvaro::kReferenceLufs, 0.5);
        }
    }
}

// Measuring on threads at the lowest priority, as the player does in the background, while a
// title changes to the queued one: every frame of both reaches the device, none lost or doubled.
TEST(LoudnessOnDisk, TheGaplessChangeKeepsEverySampleWhileMeasuringRuns) {
    // One flag ends both the loop and, through keepGoing, a measurement under way, so join need
    // not wait for a whole file.
    std::atomic<bool> stop{false};
    std::atomic<int> measured{0};
    std::vector<std::thread> measuring;
    for (int i = 0; i < 3; ++i) {
        measuring.emplace_back([&] {
            sched_param none{};
            // Pid 0 means the calling thread, and SCHED_IDLE accepts only priority 0, hence the
            // zeroed parameter.
            sched_setscheduler(0, SCHED_IDLE, &none);
            const std::string path = loudnessFixture("hires.flac");
            const auto keepGoing = [](void* context) {
                return static_cast<std::atomic<bool>*>(context)->load() ? 0 : 1;
            };
            while (!stop) {
                FSOUND_LOUDNESS result{};
                // An abandoned run returns another code, so only completed measurements are
                // counted.
                if (FSOUND_MeasureLoudness(path.c_str(), 0, 0, keepGoing, &stop, &result) ==
                    FSOUND_ERR_NONE) {
                    ++measured;
                }
            }
        });
    }
    FSOUND_STREAM* a = nullptr;
    FSOUND_STREAM* b = nullptr;
    const Samples heard = onDisk(diskFile(), kCounterRate, [&] {
        a = FSOUND_Stream_Open(soundFixture("counter.a.wav").c_str(), FSOUND_2D, 0, 0);
        b = FSOUND_Stream_Open(soundFixture("counter.b.flac").c_str(), FSOUND_2D, 0, 0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(FSOUND_Stream_SetEndTime(b, 2000), 0);
        ASSERT_EQ(FSOUND_Stream_Play(0, a), 0);
        // Queued while a is still playing; a has no end time, so b has to follow a's real last
        // frame.
        ASSERT_NE(FSOUND_Stream_Queue(0, b, 255), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FSOUND_IsPlaying(0) != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    stop = true;
    for (std::thread& thread : measuring) {
        thread.join();
    }
    EXPECT_GT(measured.load(), 0) << "the measuring ran meanwhile";
    // The device runs from FSOUND_Init on, so silence of unknown length may come before a's first
    // frame.
    const int64_t start = firstSounding(heard);
    const int64_t aFrames = 4 * kCounterRate;
    const int64_t bFrames = 2 * kCounterRate;
    EXPECT_EQ(firstMismatch(heard, start, kTagA, 0, aFrames), -1);
    EXPECT_EQ(firstMismatch(heard, start + aFrames, kTagB, 0, bFrames), -1);
    EXPECT_EQ(firstSounding(heard, start + aFrames + bFrames), frameCount(heard));
}

}  // namespace
