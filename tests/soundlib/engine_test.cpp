#include "engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio_measure.h"
#include "decoder.h"
#include "fixtures.h"

namespace tonvaro::sound {
namespace {

using testing::fixture;
using testing::joined;
using testing::largestStep;
using testing::misalignment;
using testing::peakFrame;
using testing::rms;
using testing::Samples;

constexpr int kRate = 32000;
constexpr int kFramesPerMs = kRate / 1000;

// An engine without a device, rendering on the test's thread.
class Offline : public ::testing::Test {
  protected:
    StreamFeed& open(const std::string& name) {
        uint64_t id = 0;
        EXPECT_EQ(engine.open(fixture(name).c_str(), id), OpenStatus::ok) << name;
        ids.push_back(id);
        return *engine.find(id);
    }

    Samples render(int ms) {
        Samples out(static_cast<size_t>(ms * kFramesPerMs) * 2);
        engine.render(out.data(), ms * kFramesPerMs);
        return out;
    }

    Engine engine{kRate, openDecoder};
    std::vector<uint64_t> ids;
};

TEST_F(Offline, VolumeScalesTheAmplitudeAndStaysForTheNextStream) {
    engine.play(open("tone.wav"));
    const double full = rms(render(200));
    EXPECT_NEAR(full, 0.5 * 32767 / std::sqrt(2.0), 100);

    struct Case {
        int level;
        double ratio;
    };
    for (const Case c : {Case{127, 127.0 / 255}, Case{0, 0}, Case{-1, 0}, Case{-500, 0},
                         Case{300, 1}, Case{255, 1}, Case{64, 64.0 / 255}}) {
        engine.mixer().setVolume(c.level);
        render(20);  // the ramp to the new level
        EXPECT_NEAR(rms(render(100)) / full, c.ratio, 0.01) << "level " << c.level;
    }
    engine.mixer().setVolume(127);
    engine.play(open("tone.flac"));
    const Samples next = render(200);
    EXPECT_NEAR(rms(next, 20 * kFramesPerMs, testing::frameCount(next)) / full, 127.0 / 255, 0.01);
}

TEST_F(Offline, MonoSoundsOnBothSpeakersAtItsOwnLevel) {
    engine.play(open("tone.wav"));
    const double stereo = rms(render(300));
    engine.play(open("tone.mono22k.wav"));
    const Samples mono = render(300);
    EXPECT_NEAR(rms(mono) / stereo, 1.0, 0.02);
    for (size_t i = 0; i < mono.size(); i += 2) {
        ASSERT_EQ(mono[i], mono[i + 1]) << "frame " << i / 2;
    }
}

TEST_F(Offline, TimeFollowsWhatWasRenderedAndStandsStillWhilePaused) {
    StreamFeed& stream = open("tone.wav");
    EXPECT_EQ(engine.timeMs(stream), 0);
    render(100);
    EXPECT_EQ(engine.timeMs(stream), 0) << "not playing yet";
    engine.play(stream);
    render(250);
    EXPECT_EQ(engine.timeMs(stream), 250);
    engine.mixer().setPaused(true);
    render(300);
    EXPECT_EQ(engine.timeMs(stream), 250);
    EXPECT_TRUE(engine.mixer().isPlaying()) << "paused is still playing";
    engine.mixer().setPaused(false);
    render(100);
    EXPECT_EQ(engine.timeMs(stream), 350);
    engine.mixer().stop();
    render(100);
    EXPECT_EQ(engine.timeMs(stream), 350);
    EXPECT_FALSE(engine.mixer().isPlaying());
}

TEST_F(Offline, PauseLosesNoSampleAndNothingClicks) {
    engine.play(open("click.wav"));
    const int64_t burst = peakFrame(render(4000));

    engine.play(open("click.wav"));
    Samples heard = render(1000);
    engine.mixer().setPaused(true);
    const Samples paused = render(500);
    EXPECT_EQ(rms(paused, 10 * kFramesPerMs, testing::frameCount(paused)), 0.0)
        << "silent after the fade";
    engine.mixer().setPaused(false);
    heard = joined(joined(heard, paused), render(3000));
    EXPECT_EQ(peakFrame(heard), burst + 500 * kFramesPerMs);

    engine.play(open("tone.wav"));
    Samples cut = render(300);
    engine.mixer().setPaused(true);
    cut = joined(cut, render(50));
    engine.mixer().setPaused(false);
    cut = joined(cut, render(50));
    engine.setTime(*engine.find(ids.back()), 1234);
    cut = joined(cut, render(50));
    engine.mixer().stop();
    cut = joined(cut, render(50));
    EXPECT_LT(largestStep(cut), 4000);
}

// The player pauses before it plays a title that is to start paused: not one sample may sound.
TEST_F(Offline, PausingBeforePlayingSticks) {
    engine.mixer().setPaused(true);
    StreamFeed& first = open("tone.wav");
    engine.setTime(first, 1000);
    engine.play(first);
    EXPECT_EQ(rms(render(200)), 0.0);
    EXPECT_EQ(engine.timeMs(first), 1000);
    EXPECT_TRUE(engine.mixer().isPlaying()) << "on the channel, paused";

    // A stream that takes over the paused channel waits too.
    StreamFeed& second = open("tone.flac");
    engine.play(second);
    EXPECT_EQ(rms(render(200)), 0.0);
    EXPECT_EQ(engine.timeMs(second), 0);

    engine.mixer().setPaused(false);
    const Samples heard = render(200);
    EXPECT_EQ(engine.timeMs(second), 200);
    EXPECT_NEAR(rms(heard, 10 * kFramesPerMs, testing::frameCount(heard)),
                0.5 * 32767 / std::sqrt(2.0), 100);
    EXPECT_LT(largestStep(heard), 4000) << "resuming fades in";

    // Stopping keeps the state as well: the channel's, not the stream's.
    engine.mixer().setPaused(true);
    engine.mixer().stop();
    engine.play(first);
    const Samples afterFade = render(100);
    EXPECT_EQ(rms(afterFade, 10 * kFramesPerMs, testing::frameCount(afterFade)), 0.0);
    EXPECT_EQ(engine.timeMs(first), 1000);
}

TEST_F(Offline, WhatIsHeardAfterSetTimeStartsThere) {
    engine.play(open("click.ogg"));
    const Samples reference = render(4000);
    const int64_t burst = peakFrame(reference);
    const auto heardFrom = [&](int ms) {
        return misalignment(reference, render(1000), ms * kFramesPerMs, burst);
    };

    // Before the stream plays, while it plays, and while it is paused.
    StreamFeed& early = open("click.ogg");
    engine.setTime(early, 2000);
    EXPECT_EQ(engine.timeMs(early), 2000);
    engine.play(early);
    EXPECT_EQ(heardFrom(2000), 0);

    StreamFeed& playing = open("click.ogg");
    engine.play(playing);
    render(300);
    engine.setTime(playing, 1777);
    EXPECT_EQ(engine.timeMs(playing), 1777);
    EXPECT_EQ(heardFrom(1777), 0);

    StreamFeed& paused = open("click.ogg");
    engine.play(paused);
    render(100);
    engine.mixer().setPaused(true);
    engine.setTime(paused, 2100);
    EXPECT_EQ(engine.timeMs(paused), 2100);
    render(200);
    EXPECT_EQ(engine.timeMs(paused), 2100);
    engine.mixer().setPaused(false);
    EXPECT_EQ(heardFrom(2100), 0);
}

TEST_F(Offline, AStreamStopsByItselfAtItsEndAndReportsItsLength) {
    for (const char* name : {"tone.wav", "tone.noxing.mp3", "truncated.flac"}) {
        StreamFeed& stream = open(name);
        const int length = engine.lengthMs(stream);
        engine.setTime(stream, 1500);
        engine.play(stream);
        render(2600);
        EXPECT_FALSE(engine.mixer().isPlaying()) << name;
        EXPECT_EQ(engine.timeMs(stream), length) << name;
    }
    // The cut file claims its full length and ends at half of it: the end is reported anyway.
    EXPECT_GT(engine.lengthMs(*engine.find(ids.back())), 3900);
}

TEST_F(Offline, PlayingAgainAfterTheEndStartsFromTheBeginning) {
    StreamFeed& stream = open("tone.wav");
    engine.setTime(stream, 3900);
    engine.play(stream);
    render(200);
    ASSERT_FALSE(engine.mixer().isPlaying());
    engine.play(stream);
    render(100);
    EXPECT_EQ(engine.timeMs(stream), 100);
    EXPECT_TRUE(engine.mixer().isPlaying());
}

TEST_F(Offline, SetTimeIsClampedToTheLength) {
    StreamFeed& stream = open("tone.flac");
    engine.setTime(stream, 1'000'000);
    EXPECT_EQ(engine.timeMs(stream), engine.lengthMs(stream));
    engine.play(stream);
    render(50);
    EXPECT_FALSE(engine.mixer().isPlaying());
}

TEST_F(Offline, ClosingThePlayingStreamStopsTheChannelWithoutAClick) {
    engine.play(open("tone.wav"));
    const Samples before = render(100);
    engine.close(ids.back());
    EXPECT_FALSE(engine.mixer().isPlaying());
    EXPECT_EQ(engine.find(ids.back()), nullptr);
    const Samples after = render(100);
    EXPECT_EQ(rms(after, 10 * kFramesPerMs, testing::frameCount(after)), 0.0);
    EXPECT_LT(largestStep(joined(before, after)), 4000);
}

}  // namespace
}  // namespace tonvaro::sound
