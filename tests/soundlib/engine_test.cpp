#include "engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio_measure.h"
#include "decoder_paths.h"
#include "fixtures.h"

namespace tonvaro::sound {
namespace {

using testing::decibels;
using testing::firstMismatch;
using testing::firstSounding;
using testing::fixture;
using testing::frameCount;
using testing::joined;
using testing::kTagA;
using testing::kTagB;
using testing::largestStep;
using testing::misalignment;
using testing::peakFrame;
using testing::rms;
using testing::Samples;

constexpr int kRate = testing::kCounterRate;
constexpr int kFramesPerMs = kRate / 1000;
constexpr int64_t kCounterFrames = 4 * kRate;
// A start within a file, by play or after a pause, fades in over this many frames.
constexpr int64_t kFadeFrames = 4 * kFramesPerMs;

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

    Engine engine{kRate, testing::openOnTestedPath};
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

// Frame by frame: the queued stream follows at the very next frame, from its own position and at
// its level, and each stream ends at its end time or its real end, whichever comes first.
TEST_F(Offline, AQueuedStreamFollowsAtTheNextFrame) {
    struct Case {
        const char* what;
        int aFrom, aEnd, bFrom, bEnd, level;   // ms; an end of 0 is the real end
        int64_t aFirst, aLast, bFirst, bLast;  // the frames heard of each
    };
    for (const Case& c : {
             Case{"real end to the first frame", 3500, 0, 0, 300, 255, 112000, kCounterFrames, 0,
                  9600},
             Case{"end time to a start offset", 1000, 1500, 250, 700, 255, 32000, 48000, 8000,
                  22400},
             Case{"end time past the real end, a lower level", 3800, 9000, 1234, 1300, 127, 121600,
                  kCounterFrames, 39488, 41600},
         }) {
        SCOPED_TRACE(c.what);
        StreamFeed& a = open("counter.a.wav");
        StreamFeed& b = open("counter.b.flac");
        engine.setTime(a, c.aFrom);
        engine.setEndTime(a, c.aEnd);
        engine.setTime(b, c.bFrom);
        engine.setEndTime(b, c.bEnd);
        engine.mixer().setVolume(255);
        engine.play(a);
        ASSERT_TRUE(engine.queue(&b, c.level));
        const int64_t aHeard = c.aLast - c.aFirst;
        const int64_t bHeard = c.bLast - c.bFirst;
        const Samples heard = render(static_cast<int>((aHeard + bHeard) / kFramesPerMs) + 100);
        EXPECT_EQ(
            firstMismatch(heard, kFadeFrames, kTagA, c.aFirst + kFadeFrames, aHeard - kFadeFrames),
            -1);
        EXPECT_EQ(firstMismatch(heard, aHeard, kTagB, c.bFirst, bHeard, c.level), -1);
        EXPECT_EQ(firstSounding(heard, aHeard + bHeard), frameCount(heard)) << "silent after";
        EXPECT_FALSE(engine.mixer().isPlaying());
        EXPECT_EQ(engine.timeMs(a), c.aEnd == 0 || c.aEnd > 4000 ? 4000 : c.aEnd);
        EXPECT_EQ(engine.timeMs(b), c.bEnd);
    }
    // The queued level stays for the streams after it.
    engine.play(open("counter.a.wav"));
    const Samples next = render(10);
    EXPECT_EQ(firstMismatch(next, 0, kTagA, 0, frameCount(next), 127), -1);
}

TEST_F(Offline, TheChangeShowsOnTheChannelAndPositionsCountFromTheStart) {
    StreamFeed& a = open("counter.a.wav");
    StreamFeed& b = open("counter.b.flac");
    engine.setTime(a, 1000);
    engine.setEndTime(a, 1500);
    engine.setTime(b, 250);
    engine.play(a);
    ASSERT_TRUE(engine.queue(&b, 255));
    EXPECT_FALSE(engine.queue(&a, 255)) << "the stream on the channel cannot follow itself";
    render(400);
    EXPECT_EQ(engine.channelStream(), ids[0]);
    EXPECT_EQ(engine.timeMs(a), 1400);
    render(200);
    EXPECT_EQ(engine.channelStream(), ids[1]);
    EXPECT_EQ(engine.timeMs(a), 1500) << "the old stream reports its end";
    EXPECT_EQ(engine.timeMs(b), 350);
    EXPECT_EQ(engine.mixer().queued(), nullptr);
    engine.mixer().stop();
    EXPECT_EQ(engine.channelStream(), 0u);
}

// Moving the end to the position, or the position to the end, ends the stream at once: the
// queued one goes on at the next frame, else the channel stops.
TEST_F(Offline, AStreamPastItsEndEndsAtOnce) {
    struct Case {
        const char* what;
        bool queued;
        bool paused;
        bool seek;  // past an end time ahead, instead of an end time behind the position
    };
    for (const Case& c : {Case{"end time before the position", true, false, false},
                          Case{"end time, paused", true, true, false},
                          Case{"end time, nothing queued", false, false, false},
                          Case{"seek past the end time", true, false, true}}) {
        SCOPED_TRACE(c.what);
        StreamFeed& a = open("counter.a.wav");
        StreamFeed& b = open("counter.b.flac");
        engine.setTime(b, 2000);
        engine.play(a);
        if (c.queued) {
            ASSERT_TRUE(engine.queue(&b, 255));
        }
        render(100);
        engine.mixer().setPaused(c.paused);
        if (c.seek) {
            engine.setEndTime(a, 150);
            engine.setTime(a, 200);
        } else {
            engine.setEndTime(a, 50);
        }
        EXPECT_TRUE(engine.timeMs(a) == 50 || engine.timeMs(a) == 150) << engine.timeMs(a);
        EXPECT_EQ(engine.mixer().isPlaying(), c.queued);
        EXPECT_EQ(engine.channelStream(), c.queued ? ids.back() : 0u);
        Samples heard = render(100);
        if (c.paused) {
            EXPECT_EQ(firstSounding(heard, kFadeFrames), frameCount(heard));
            EXPECT_EQ(engine.timeMs(b), 2000);
            engine.mixer().setPaused(false);
            heard = render(100);
            EXPECT_EQ(firstMismatch(heard, kFadeFrames, kTagB, 64000 + kFadeFrames, 3000), -1);
        } else if (c.queued) {
            // A seek fades out what was about to play, over the start of what follows.
            const int64_t from = c.seek ? kFadeFrames : 0;
            EXPECT_EQ(firstMismatch(heard, from, kTagB, 64000 + from, frameCount(heard) - from),
                      -1);
        } else {
            EXPECT_EQ(firstSounding(heard, kFadeFrames), frameCount(heard)) << "faded out";
        }
        engine.mixer().setPaused(false);
        engine.mixer().stop();
        render(10);  // the fade of the stop
    }

    // Played while it stands past its end time, a stream ends at once.
    StreamFeed& past = open("counter.a.wav");
    engine.setEndTime(past, 300);
    engine.setTime(past, 300);
    engine.play(past);
    EXPECT_FALSE(engine.mixer().isPlaying());
    // Queued onto an empty channel, a stream starts at once, from its position, without a fade.
    StreamFeed& next = open("counter.b.flac");
    engine.setTime(next, 500);
    ASSERT_TRUE(engine.queue(&next, 255));
    EXPECT_EQ(engine.channelStream(), ids.back());
    EXPECT_EQ(firstMismatch(render(50), 0, kTagB, 16000, 50 * kFramesPerMs), -1);
}

TEST_F(Offline, ThePausedStateHoldsAcrossTheChange) {
    StreamFeed& a = open("counter.a.wav");
    StreamFeed& b = open("counter.b.flac");
    engine.setEndTime(a, 300);
    engine.play(a);
    ASSERT_TRUE(engine.queue(&b, 255));
    render(250);
    engine.mixer().setPaused(true);
    const Samples paused = render(200);
    EXPECT_EQ(firstSounding(paused, kFadeFrames), frameCount(paused));
    EXPECT_EQ(engine.channelStream(), ids[0]);
    engine.mixer().setPaused(false);
    const Samples heard = render(100);
    // The rest of a (faded in as every resume is), then b from its first frame.
    EXPECT_EQ(firstMismatch(heard, kFadeFrames, kTagA, 250 * kFramesPerMs + kFadeFrames,
                            50 * kFramesPerMs - kFadeFrames),
              -1);
    EXPECT_EQ(firstMismatch(heard, 50 * kFramesPerMs, kTagB, 0, 50 * kFramesPerMs), -1);
}

TEST_F(Offline, StoppingPlayingOrClosingForgetsTheQueuedStream) {
    struct Case {
        const char* what;
        std::function<void(StreamFeed& a, StreamFeed& b)> act;
        bool aStays;  // on the channel
    };
    for (const Case& c : {
             Case{"stop", [&](StreamFeed&, StreamFeed&) { engine.mixer().stop(); }, false},
             Case{"play", [&](StreamFeed&a, StreamFeed&) { engine.play(a); }, true},
             Case{"queue nothing",
                  [&](StreamFeed&, StreamFeed&) { ASSERT_TRUE(engine.queue(nullptr, 255)); }, true},
             Case{"close the queued stream",
                  [&](StreamFeed&, StreamFeed&) { engine.close(ids.back()); }, true},
             Case{"close the stream on the channel",
                  [&](StreamFeed&, StreamFeed&) { engine.close(ids[ids.size() - 2]); }, false},
         }) {
        SCOPED_TRACE(c.what);
        StreamFeed& a = open("counter.a.wav");
        StreamFeed& b = open("counter.b.flac");
        engine.setEndTime(a, 100);
        engine.play(a);
        ASSERT_TRUE(engine.queue(&b, 255));
        c.act(a, b);
        EXPECT_EQ(engine.mixer().queued(), nullptr);
        EXPECT_EQ(engine.mixer().isPlaying(), c.aStays);
        render(200);
        EXPECT_FALSE(engine.mixer().isPlaying()) << "a ended, and nothing followed";
    }
}

// The rate the device mixes at: the device's own where it is higher than asked for, so that
// music keeps its top octave, never more than the library accepts.
TEST(MixingRate, IsTheDevicesOwnWhereThatIsHigher) {
    struct Case {
        int least, device, expected;  // device 0: the driver cannot tell
    };
    for (const Case c :
         {Case{32000, 0, 32000}, Case{32000, 44100, 44100}, Case{32000, 48000, 48000},
          Case{48000, 44100, 48000}, Case{32000, 384000, 192000}}) {
        EXPECT_EQ(SdlDevice::mixingRate(c.least, c.device), c.expected)
            << c.least << " at least, the device at " << c.device;
    }
}

// What an engine mixing at rate makes of name from its start, at full level, until it ends.
Samples renderedAt(int rate, const std::string& name) {
    Engine engine(rate, testing::openOnTestedPath);
    uint64_t id = 0;
    EXPECT_EQ(engine.open(fixture(name).c_str(), id), OpenStatus::ok) << name;
    engine.play(*engine.find(id));
    Samples out;
    Samples chunk(2048);
    while (engine.mixer().isPlaying()) {
        engine.render(chunk.data(), 1024);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

TEST(MixingRate, AToneAt17kHzKeepsItsLevelWhereverItIsResampled) {
    const double expected = decibels(0.5 * 32767 / std::sqrt(2.0));
    for (const int rate : {44100, 48000, 88200, 96000}) {
        const Samples heard = renderedAt(rate, "tone17k.flac");
        const int64_t margin = rate / 20;  // the resampler's edges at the start and the end
        EXPECT_NEAR(decibels(rms(heard, margin, 2 * rate - margin)), expected, 0.1) << rate;
    }
}

// Each sample is the file's divided by 2^(bits-1), which float holds exactly for 16 and 24 bits.
TEST(MixingRate, AtTheTitlesOwnRateAndFullLevelTheSamplesPassBitForBit) {
    for (const auto& [name, file] :
         {std::pair{"noise.flac", testing::readRaw(fixture("noise.raw"))},
          std::pair{"noise24.flac", testing::readRaw<int32_t>(fixture("noise24.raw"), 0x1p31)}}) {
        Samples heard = renderedAt(44100, name);
        ASSERT_GE(heard.size(), file.size()) << name;
        EXPECT_EQ(firstSounding(heard, frameCount(file)), frameCount(heard)) << "silence after";
        heard.resize(file.size());
        EXPECT_TRUE(heard == file) << name;
    }
}

}  // namespace
}  // namespace tonvaro::sound
