// The C API of libtonvaro-sound.so as a caller sees it, on SDL's dummy (or disk) driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_measure.h"
#include "disk_output.h"
#include "fixtures.h"
#include "tonvaro/fsound.h"

namespace {

using tonvaro::sound::testing::counterOf;
using tonvaro::sound::testing::decibels;
using tonvaro::sound::testing::firstMismatch;
using tonvaro::sound::testing::firstSounding;
using tonvaro::sound::testing::fixture;
using tonvaro::sound::testing::frameCount;
using tonvaro::sound::testing::kCounterRate;
using tonvaro::sound::testing::kTagA;
using tonvaro::sound::testing::kTagB;
using tonvaro::sound::testing::onDisk;
using tonvaro::sound::testing::readRaw;
using tonvaro::sound::testing::rms;
using tonvaro::sound::testing::Samples;
using Clock = std::chrono::steady_clock;

// The disk driver's file for this process.
std::string diskFile() {
    // The process id keeps test processes that run side by side from writing over each other's
    // recording.
    return fixture("disk-" + std::to_string(getpid()) + ".raw");
}

// Polls until done() holds, at most timeout.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    // done() is asked before the clock is, so it runs at least once even with a timeout of 0, and
    // a condition met during the last 5 ms sleep still counts as success.
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Hides the POSIX open() inside this namespace, which is why FifoServer writes ::open for the
// system call. A null result is passed on for the caller to check.
FSOUND_STREAM* open(const std::string& name) {
    return FSOUND_Stream_Open(fixture(name).c_str(), FSOUND_2D, 0, 0);
}

// Each test gets a freshly initialised library at 32000 Hz, so handles and the channel's state do
// not carry over from one test to the next. Tests that need their own driver, rate or start state
// use plain TEST and call FSOUND_Init themselves.
class Api : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(FSOUND_Init(32000, 1, 0), 0) << FSOUND_GetError(); }
    void TearDown() override { FSOUND_Close(); }
};

TEST(ApiLifecycle, EveryCallBeforeInitFailsWithError2) {
    // Puts the library in the closed state whatever ran earlier in this process; closing without
    // an Init before it does no harm.
    FSOUND_Close();
    // The handles passed here are null, which an initialised library answers with
    // FSOUND_ERR_INVALID_PARAM. Getting the other error shows that the check for FSOUND_Init comes
    // before the check of the arguments. FSOUND_Stream_Play fails with -1 because 0 is a valid
    // channel number.
    const std::vector<std::function<void()>> calls = {
        [] {
            EXPECT_EQ(FSOUND_Stream_Open(fixture("tone.wav").c_str(), FSOUND_2D, 0, 0), nullptr);
        },
        [] { EXPECT_EQ(FSOUND_Stream_Play(0, nullptr), -1); },
        [] { EXPECT_EQ(FSOUND_Stream_SetTime(nullptr, 0), 0); },
        [] { EXPECT_EQ(FSOUND_Stream_GetTime(nullptr), 0); },
        [] { EXPECT_EQ(FSOUND_Stream_GetLengthMs(nullptr), 0); },
        [] { EXPECT_EQ(FSOUND_Stream_Close(nullptr), 0); },
        [] { EXPECT_EQ(FSOUND_IsPlaying(0), 0); },
        [] { EXPECT_EQ(FSOUND_StopSound(0), 0); },
        [] { EXPECT_EQ(FSOUND_SetPaused(0, 1), 0); },
        [] { EXPECT_EQ(FSOUND_SetVolume(0, 100), 0); },
        [] { EXPECT_EQ(FSOUND_Stream_SetEndTime(nullptr, 100), 0); },
        [] { EXPECT_EQ(FSOUND_Stream_Queue(0, nullptr, 255), 0); },
        [] { EXPECT_EQ(FSOUND_GetChannelStream(0), nullptr); },
        [] { EXPECT_EQ(FSOUND_Stream_SetGain(nullptr, 0), 0); },
    };
    // The lambdas have no names, so the message gives the index, counted from 0: "call 3" is
    // FSOUND_Stream_GetTime.
    for (size_t i = 0; i < calls.size(); ++i) {
        calls[i]();
        EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED) << "call " << i;
    }
}

TEST(ApiLifecycle, InitTwiceCloseTwiceAndInitAgain) {
    ASSERT_NE(FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
    EXPECT_EQ(FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_ALREADY_INITIALIZED);
    FSOUND_STREAM* stream = open("tone.wav");
    ASSERT_NE(stream, nullptr);
    FSOUND_Close();
    // A second close in a row must be harmless and leave the library just as uninitialised as the
    // first did.
    FSOUND_Close();
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED);
    // Another rate than the first time: the earlier FSOUND_Init must not tie the library to its
    // settings.
    ASSERT_NE(FSOUND_Init(44100, 1, 0), 0);
    // FSOUND_Close closed the stream: its handle never names anything again.
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    FSOUND_Close();
}

// The sound server's buffer is asked for around the device's open only, so programs that the
// player starts do not inherit it; a value of the user's own stays and is used.
TEST(ApiLifecycle, TheServerBufferRequestStaysOutOfTheEnvironment) {
    // The first round leaves the variable alone and counts on it being absent when the test
    // starts; the second gives it a user's value, which must still be there after FSOUND_Init.
    for (const char* own : {static_cast<const char*>(nullptr), "250"}) {
        if (own != nullptr) {
            setenv("PULSE_LATENCY_MSEC", own, 1);
        }
        ASSERT_NE(FSOUND_Init(32000, 1, 0), 0);
        const char* after = std::getenv("PULSE_LATENCY_MSEC");
        // getenv gives null for a missing variable, and a std::string must not be built from null,
        // so "unset" stands in for it on both sides.
        EXPECT_EQ(after == nullptr ? std::string("unset") : std::string(after),
                  own == nullptr ? std::string("unset") : std::string(own));
        FSOUND_Close();
        // Clears the second round's value, so that later tests in this process open the device
        // without it.
        unsetenv("PULSE_LATENCY_MSEC");
    }
}

TEST(ApiLifecycle, NoDeviceGivesTheOutputDeviceError) {
    // Copied into a string at once, because the setenv below may invalidate the pointer that
    // getenv returned.
    const std::string previous =
        std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_OUTPUT_DEVICE);
    // An FSOUND_Init that fails must leave the library uninitialised, so the next call reports
    // that and not the device error.
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED);
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    // The earlier driver is back, so this refusal is about the rate of 1000 and has its own error
    // code.
    EXPECT_EQ(FSOUND_Init(1000, 1, 0), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
}

TEST_F(Api, OpenErrorsByCode) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here: a
    // library that opened it like a plain file would hang this test instead of failing it.
    const std::string fifo = fixture("api-fifo-" + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c :
         {Case{fixture("missing.mp3"), FSOUND_ERR_FILE_NOT_FOUND},
          Case{fixture(""), FSOUND_ERR_FILE_NOT_FOUND}, Case{fifo, 9},
          Case{"", FSOUND_ERR_FILE_NOT_FOUND}, Case{fixture("empty.mp3"), FSOUND_ERR_FILE_FORMAT},
          Case{fixture("garbage.mp3"), FSOUND_ERR_FILE_FORMAT},
          Case{fixture("rate.wav"), FSOUND_ERR_FILE_FORMAT},
          Case{fixture("rate.apc"), FSOUND_ERR_FILE_FORMAT}}) {
        EXPECT_EQ(FSOUND_Stream_Open(c.path.c_str(), FSOUND_2D, 0, 0), nullptr) << c.path;
        EXPECT_EQ(FSOUND_GetError(), c.error) << c.path;
    }
    std::filesystem::remove(fifo);
    EXPECT_EQ(FSOUND_Stream_Open(nullptr, FSOUND_2D, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    // A file cut short is no format error: what is there can be played, so the open succeeds and
    // resets the error to FSOUND_ERR_NONE.
    FSOUND_STREAM* stream = open("truncated.cbr.mp3");
    EXPECT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
    EXPECT_NE(FSOUND_Stream_Close(stream), 0);
}

TEST_F(Api, OnlyChannelZeroExistsAndClosedHandlesAreRefused) {
    FSOUND_STREAM* stream = open("tone.wav");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play(3, stream), -1);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_SetVolume(1, 255), 0);
    EXPECT_EQ(FSOUND_SetPaused(-2, 1), 0);
    EXPECT_EQ(FSOUND_StopSound(7), 0);
    EXPECT_EQ(FSOUND_IsPlaying(1), 0);
    EXPECT_EQ(FSOUND_Stream_SetTime(stream, -5), 0);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    // FSOUND_FREE leaves the choice of channel to the library. The 0 returned is the channel it
    // took, not a failure, which would be -1.
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    // Closing a stream that is on the channel also takes it off, so the channel falls silent
    // without a call to FSOUND_StopSound.
    EXPECT_NE(FSOUND_Stream_Close(stream), 0);
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    // A closed handle and null are refused alike, with each call's own failure value: -1 from
    // FSOUND_Stream_Play, 0 from the others.
    for (FSOUND_STREAM* stale : {stream, static_cast<FSOUND_STREAM*>(nullptr)}) {
        EXPECT_EQ(FSOUND_Stream_Play(0, stale), -1);
        EXPECT_EQ(FSOUND_Stream_GetTime(stale), 0);
        EXPECT_EQ(FSOUND_Stream_Close(stale), 0);
        EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    }
}

TEST_F(Api, QueueAndEndTimeRefuseWhatTheyCannotDo) {
    FSOUND_STREAM* first = open("tone.wav");
    FSOUND_STREAM* second = open("tone.flac");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Paused before the play, the first stream stays on the channel at its start for as long as
    // the checks take; otherwise its 4 s would run on in the background.
    ASSERT_NE(FSOUND_SetPaused(0, 1), 0);
    ASSERT_EQ(FSOUND_Stream_Play(0, first), 0);
    EXPECT_EQ(FSOUND_GetChannelStream(0), first);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
    // FSOUND_FREE is accepted by FSOUND_Stream_Play but not here, since a queued stream has to
    // follow on a definite channel. FSOUND_GetChannelStream returns a pointer, so its lambda turns
    // null into 0 to fit the common check.
    const std::vector<std::function<int()>> refused = {
        [&] { return FSOUND_Stream_Queue(1, second, 255); },
        [&] { return FSOUND_Stream_Queue(FSOUND_FREE, second, 255); },
        [&] { return FSOUND_Stream_Queue(0, first, 255); },  // it cannot follow itself
        [&] { return FSOUND_Stream_SetEndTime(second, -1); },
        [&] { return FSOUND_GetChannelStream(1) != nullptr ? 1 : 0; },
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(refused[i](), 0) << "call " << i;
        EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM) << "call " << i;
    }
    EXPECT_NE(FSOUND_Stream_Queue(0, second, 255), 0);
    EXPECT_NE(FSOUND_Stream_Queue(0, nullptr, 255), 0) << "NULL empties the queue";
    // An end time of 0 is valid and stands for the stream's real end; only negative times are
    // refused.
    EXPECT_NE(FSOUND_Stream_SetEndTime(first, 0), 0);
    EXPECT_NE(FSOUND_Stream_Close(second), 0);
    // The two lambdas have different types, so the list is spelled out as a vector of
    // std::function. Both use the handle closed just above.
    for (const std::function<int()>& stale :
         std::vector<std::function<int()>>{[&] { return FSOUND_Stream_Queue(0, second, 255); },
                                           [&] { return FSOUND_Stream_SetEndTime(second, 100); }}) {
        EXPECT_EQ(stale(), 0);
        EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    }
    EXPECT_NE(FSOUND_Stream_Close(first), 0);
    // Null with FSOUND_ERR_NONE means that the channel is empty. The same null with
    // FSOUND_ERR_INVALID_PARAM, as for channel 1 above, means that there is no such channel.
    EXPECT_EQ(FSOUND_GetChannelStream(0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
}

TEST_F(Api, PlayingPausingAndSeekingInRealTime) {
    FSOUND_STREAM* stream = open("tone.ogg");
    ASSERT_NE(stream, nullptr);
    EXPECT_NEAR(FSOUND_Stream_GetLengthMs(stream), 4000, 30);
    // A seek before the play must be reported exactly and must not start the stream; playback then
    // sets out from 500.
    EXPECT_NE(FSOUND_Stream_SetTime(stream, 500), 0);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 500);
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_NE(FSOUND_IsPlaying(0), 0);
    EXPECT_TRUE(
        eventually([&] { return FSOUND_Stream_GetTime(stream) >= 700; }, std::chrono::seconds(5)));

    EXPECT_NE(FSOUND_SetPaused(0, 1), 0);
    // Read right after FSOUND_SetPaused returns: the pause must already hold by then, or the
    // position would still move during the 100 ms that follow.
    const int pausedAt = FSOUND_Stream_GetTime(stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), pausedAt);
    EXPECT_NE(FSOUND_IsPlaying(0), 0) << "a paused stream is still on the channel";
    // A seek on a paused channel shows in the position at once, without waiting for the device to
    // ask for more sound.
    EXPECT_NE(FSOUND_Stream_SetTime(stream, 3000), 0);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 3000);
    EXPECT_NE(FSOUND_SetPaused(0, 0), 0);
    EXPECT_TRUE(
        eventually([&] { return FSOUND_Stream_GetTime(stream) > 3000; }, std::chrono::seconds(5)));

    EXPECT_NE(FSOUND_StopSound(0), 0);
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    // Stopping leaves the stream open with its position readable, and that position must stand
    // still from here on.
    const int stoppedAt = FSOUND_Stream_GetTime(stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), stoppedAt);
    EXPECT_NE(FSOUND_Stream_Close(stream), 0);
}

TEST_F(Api, ThePausedStateBelongsToTheChannel) {
    EXPECT_NE(FSOUND_SetPaused(0, 1), 0) << "also without a stream on the channel";
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
    FSOUND_STREAM* stream = open("tone.ogg");
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(FSOUND_Stream_SetTime(stream, 500), 0);
    EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_NE(FSOUND_IsPlaying(0), 0);
    // 150 ms is time enough for a stream that ignored the pause to move on from 500.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 500) << "played onto a paused channel";
    EXPECT_NE(FSOUND_SetPaused(0, 0), 0);
    EXPECT_TRUE(
        eventually([&] { return FSOUND_Stream_GetTime(stream) > 500; }, std::chrono::seconds(5)));

    // FSOUND_Close forgets the state: a new FSOUND_Init starts unpaused.
    EXPECT_NE(FSOUND_SetPaused(0, 1), 0);
    FSOUND_Close();
    ASSERT_NE(FSOUND_Init(32000, 1, 0), 0);
    // FSOUND_Close made the old handle invalid, so the title is opened anew. That its position
    // rises above 0 shows that the pause set before the close is gone.
    stream = open("tone.ogg");
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_TRUE(
        eventually([&] { return FSOUND_Stream_GetTime(stream) > 0; }, std::chrono::seconds(5)));
    EXPECT_NE(FSOUND_Stream_Close(stream), 0);
}

TEST_F(Api, AStreamThatEndsStopsTheChannelAndReportsItsLength) {
    // The FLAC header claims 4 s, the cut file holds half of that.
    FSOUND_STREAM* stream = open("truncated.flac");
    ASSERT_NE(stream, nullptr);
    // Asked before anything plays and compared with the position after the end, so the length must
    // already agree with where playback really stops. With about 2 s in the file, the seek to 1700
    // leaves some 300 ms to wait for.
    const int length = FSOUND_Stream_GetLengthMs(stream);
    ASSERT_NE(FSOUND_Stream_SetTime(stream, 1700), 0);
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_TRUE(eventually([] { return FSOUND_IsPlaying(0) == 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), length);
    EXPECT_NE(FSOUND_Stream_Close(stream), 0);
}

TEST_F(Api, VolumeAndCloseWhilePlaying) {
    // Volumes outside 0 to 255 are accepted, unlike a wrong channel number or a negative time,
    // which are refused.
    EXPECT_NE(FSOUND_SetVolume(0, -1), 0);
    EXPECT_NE(FSOUND_SetVolume(0, 1000), 0);
    FSOUND_STREAM* first = open("tone.mp2");
    FSOUND_STREAM* second = open("tone.m4a");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play(0, first), 0);
    EXPECT_EQ(FSOUND_Stream_Play(0, second), 0);  // takes the channel over
    EXPECT_TRUE(
        eventually([&] { return FSOUND_Stream_GetTime(second) > 50; }, std::chrono::seconds(5)));
    // The second stream has played more than 50 ms by now, while the first had only the moment
    // between the two plays; a first stream that kept running would move on with it.
    EXPECT_LT(FSOUND_Stream_GetTime(first), 100) << "the first stream stopped when replaced";
    EXPECT_NE(FSOUND_Stream_Close(second), 0);
    // Closing the stream that took the channel over leaves the channel empty: the replaced one
    // does not come back, though it is still open.
    EXPECT_EQ(FSOUND_IsPlaying(0), 0);
    EXPECT_NE(FSOUND_Stream_Close(first), 0);
}

// SDL's disk driver writes what the device would play: the sound really leaves the library.
TEST(ApiDisk, TheDeviceReceivesTheSound) {
    const std::string out = fixture("disk-" + std::to_string(getpid()) + ".raw");
    // Both variables must be set before FSOUND_Init, which opens the device through SDL with them.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ASSERT_NE(FSOUND_Init(32000, 1, 0), 0);
    FSOUND_STREAM* stream = open("tone.flac");
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_TRUE(
        eventually([&] { return FSOUND_Stream_GetTime(stream) >= 300; }, std::chrono::seconds(5)));
    // Closes the device first, so that the file is complete before it is read.
    FSOUND_Close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const Samples samples = readRaw<float>(out, 1);
    std::filesystem::remove(out);
    // 300 ms at 32000 Hz are 9600 stereo frames or 19200 samples, so 16000 leaves some margin.
    ASSERT_GT(samples.size(), 16000u);
    float loudest = 0;
    for (const float sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    EXPECT_NEAR(loudest, 0.5, 0.02) << "float32, full scale 1";
}

// The end of the program while a title plays: the device gets the title at its level until at
// most 10 ms before the sound ends, then silence, never a cut from full level.
TEST(ApiDisk, ClosingWhilePlayingFadesOutWithinTenMilliseconds) {
    // The body returns while the title is still playing, so the close meets it at full level.
    const Samples heard = onDisk(diskFile(), kCounterRate, [] {
        FSOUND_STREAM* stream = open("tone.flac");
        ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
        EXPECT_TRUE(eventually([&] { return FSOUND_Stream_GetTime(stream) >= 300; },
                               std::chrono::seconds(5)));
    });
    // Walks back over the silence at the end to the last sounding frame. Samples are interleaved,
    // two to a frame, so frame n starts at n * 2. The test for last > 0 ends the walk on a
    // recording that is all silence, and the ASSERT below then fails.
    int64_t last = frameCount(heard) - 1;
    while (last > 0 && heard[static_cast<size_t>(last * 2)] == 0) {
        --last;
    }
    const int64_t ms = kCounterRate / 1000;
    ASSERT_GT(last, 300 * ms);
    EXPECT_GE(frameCount(heard) - last, 20 * ms) << "silence after the fade";
    // The window covers the frames from 20 to 10 ms before the last sounding one. A sine with a
    // peak of half full scale has an RMS of 16383.5 / 1.414, about 11585; a fade that began
    // earlier would pull this down.
    EXPECT_NEAR(rms(heard, last - 20 * ms, last - 10 * ms), 0.5 * 32767 / std::sqrt(2.0), 200)
        << "at its level 10 ms before the end";
    // A cut from full level to zero could show as a step of up to the peak, about 16383, between
    // neighbouring samples.
    EXPECT_LT(tonvaro::sound::testing::largestStep(heard), 4000);
}

// The queued stream follows at the device's next sample, and each ends to the sample.
TEST(ApiDisk, QueuedStreamsFollowWithoutAGapAndEndToTheSample) {
    // The frame numbers are the times at 32 frames per millisecond, with the last one excluded:
    // 3700 ms is frame 118400 and the real end at 4000 ms is 128000, so 9600 frames are heard of
    // the first stream.
    struct Case {
        const char* what;
        int aFrom, aEnd, bFrom, bEnd;          // ms; an end of 0 is the real end
        int64_t aFirst, aLast, bFirst, bLast;  // the frames heard of each
    };
    for (const Case& c : {
             Case{"real end to the first frame", 3700, 0, 0, 200, 118400, 128000, 0, 6400},
             Case{"end time to a start offset", 1000, 1300, 250, 500, 32000, 41600, 8000, 16000},
         }) {
        SCOPED_TRACE(c.what);
        int aReported = -1;
        bool changed = false;
        // An ASSERT that fails in here leaves only the lambda; the checks after onDisk still run
        // on whatever was recorded.
        const Samples heard = onDisk(diskFile(), kCounterRate, [&] {
            FSOUND_STREAM* a = open("counter.a.wav");
            FSOUND_STREAM* b = open("counter.b.flac");
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            FSOUND_Stream_SetTime(a, c.aFrom);
            FSOUND_Stream_SetEndTime(a, c.aEnd);
            FSOUND_Stream_SetTime(b, c.bFrom);
            FSOUND_Stream_SetEndTime(b, c.bEnd);
            ASSERT_EQ(FSOUND_Stream_Play(0, a), 0);
            // The first stream has 300 ms to play in both cases, so the second must be queued
            // right after the play, before that end is reached.
            ASSERT_NE(FSOUND_Stream_Queue(0, b, 255), 0);
            changed = eventually([&] { return FSOUND_GetChannelStream(0) == b; },
                                 std::chrono::seconds(5));
            // Read once the second stream is on the channel: the first has to keep reporting its
            // end, not fall back to 0.
            aReported = FSOUND_Stream_GetTime(a);
            EXPECT_TRUE(
                eventually([] { return FSOUND_IsPlaying(0) == 0; }, std::chrono::seconds(5)));
            EXPECT_EQ(FSOUND_Stream_GetTime(b), c.bEnd);
        });
        EXPECT_TRUE(changed);
        EXPECT_EQ(aReported, c.aEnd == 0 ? 4000 : c.aEnd);
        // The device may get silence before the stream starts, so positions in the recording count
        // from the first frame that sounds.
        const int64_t start = firstSounding(heard);
        const int64_t aHeard = c.aLast - c.aFirst;
        const int64_t bHeard = c.bLast - c.bFirst;
        // Played from within the file, the first stream fades in over 4 ms.
        const int64_t fade = 4 * kCounterRate / 1000;
        // The fade is 4 * 32 = 128 frames. In the first case the comparison thus begins at counter
        // value 118528 and covers 9472 frames.
        EXPECT_EQ(firstMismatch(heard, start + fade, kTagA, c.aFirst + fade, aHeard - fade), -1);
        // The second stream must start exactly 9600 frames after the first: a single frame lost or
        // added would shift all that follows. It is compared from its very first frame, so a
        // queued stream comes in without a fade, even from an offset of 250 ms.
        EXPECT_EQ(firstMismatch(heard, start + aHeard, kTagB, c.bFirst, bHeard), -1);
        // firstSounding gives the frame count when nothing more sounds, so equality means silence
        // up to the end of the recording.
        EXPECT_EQ(firstSounding(heard, start + aHeard + bHeard), frameCount(heard))
            << "nothing after the end";
    }
}

// At the device's rate and full level the device gets the file's samples, and the rate may be
// higher than FSOUND_Init asked for: there the 17 kHz of a 44.1 kHz title keep their level.
TEST(ApiDisk, TheDeviceGetsTheTitleBitForBitOrResampledAtItsLevel) {
    // Builds the body for onDisk: it opens the named title, plays it and waits until the channel
    // has stopped by itself.
    const auto playToTheEnd = [](const char* name) {
        return [name] {
            FSOUND_STREAM* stream = open(name);
            ASSERT_NE(stream, nullptr);
            ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
            EXPECT_TRUE(
                eventually([] { return FSOUND_IsPlaying(0) == 0; }, std::chrono::seconds(5)));
        };
    };
    // A 32-bit float has 24 significant bits, so 24-bit samples can pass through it without loss
    // and may be compared for equality too.
    for (const auto& [name, file] :
         {std::pair{"noise.flac", readRaw(fixture("noise.raw"))},
          std::pair{"noise24.flac", readRaw<int32_t>(fixture("noise24.raw"), 0x1p31)}}) {
        SCOPED_TRACE(name);
        const Samples atItsRate = onDisk(diskFile(), 44100, playToTheEnd(name));
        const int64_t start = firstSounding(atItsRate);
        // std::equal below checks only the file's range for its end, so the recording must be
        // known to be long enough first.
        ASSERT_GE(frameCount(atItsRate), start + frameCount(file));
        EXPECT_TRUE(std::equal(file.begin(), file.end(), atItsRate.begin() + start * 2));
        EXPECT_EQ(firstSounding(atItsRate, start + frameCount(file)), frameCount(atItsRate));
    }

    const Samples resampled = onDisk(diskFile(), 48000, playToTheEnd("tone17k.flac"));
    // Skips 2400 frames, 50 ms at 48000 Hz, to keep the start of the sound out of the measurement;
    // the 86400 frames measured are 1.8 s.
    const int64_t from = firstSounding(resampled) + 2400;
    ASSERT_GE(frameCount(resampled), from + 86400);
    // 0.1 dB is a little over one percent of the level.
    EXPECT_NEAR(decibels(rms(resampled, from, from + 86400)),
                decibels(0.5 * 32767 / std::sqrt(2.0)), 0.1);
}

// A stream's gain multiplies each of its samples in float, before the channel's level; a gain
// that is no number is refused and changes nothing.
TEST(ApiDisk, AStreamsGainScalesEverySampleBeforeTheLevel) {
    struct Case {
        float decibels;
        int level;
    };
    const Samples file = readRaw(fixture("noise.raw"));
    // The factors are 0.1 for -20 dB, about 1.41 for 3 dB, and about 0.501 * 0.502 = 0.252 for -6
    // dB at level 128.
    for (const Case c : {Case{-20, 255}, Case{3, 255}, Case{-6, 128}}) {
        SCOPED_TRACE(c.decibels);
        const Samples heard = onDisk(diskFile(), 44100, [&] {
            FSOUND_STREAM* stream = open("noise.flac");
            ASSERT_NE(stream, nullptr);
            ASSERT_NE(FSOUND_Stream_SetGain(stream, c.decibels), 0);
            // Comes after the valid gain on purpose: the samples measured below show that the
            // refused value did not replace it.
            EXPECT_EQ(FSOUND_Stream_SetGain(stream, std::nanf("")), 0);
            EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
            ASSERT_NE(FSOUND_SetVolume(0, c.level), 0);
            ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
            EXPECT_TRUE(
                eventually([] { return FSOUND_IsPlaying(0) == 0; }, std::chrono::seconds(5)));
        });
        const double factor = std::pow(10.0, c.decibels / 20.0) * c.level / 255;
        const int64_t start = firstSounding(heard);
        ASSERT_GE(frameCount(heard), start + frameCount(file));
        // A level set before the start is ramped to over its first 4 ms, as any change is.
        const size_t ramp = 2 * 4 * 441 / 10;
        double worst = 0;
        // Starts at sample 352, which is 176 frames or just under 4 ms at 44100 Hz. The largest
        // deviation is kept, so a failure reports how far off the sound was.
        for (size_t i = ramp; i < file.size(); ++i) {
            worst = std::max(
                worst, std::abs(heard[static_cast<size_t>(start * 2) + i] - file[i] * factor));
        }
        // Leaves room for the rounding of float products against a factor computed in double, and
        // for little else.
        EXPECT_LT(worst, 1e-6);
    }
}

// Reads the disk driver's FIFO on a thread of its own, as a sound server takes the device's
// samples: the device never waits on a full pipe. Closing the reading end loses the device.
class FifoServer {
  public:
    // The reading end is open before the constructor returns, so a device opened afterwards finds
    // its reader and need not wait. The thread starts last, when the path and descriptor are
    // ready.
    explicit FifoServer(std::string path) : path_(std::move(path)) {
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
        connect();
        thread_ = std::thread([this] { run(); });
    }
    ~FifoServer() {
        {
            // The lock is released before the join: run() needs the mutex to see quit_, so joining
            // with it held would deadlock.
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        thread_.join();
        disconnect();
        std::filesystem::remove(path_);
    }
    // Without blocking: a writer need not be there.
    void connect() {
        // Expects the reader to be disconnected, as the old descriptor is overwritten and not
        // closed.
        const std::lock_guard lock(mutex_);
        fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    }
    void disconnect() {
        const std::lock_guard lock(mutex_);
        // -1 marks a closed reader, so a second disconnect, such as the destructor's after the
        // test's own, does nothing.
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // What has arrived since the last take.
    Samples take() {
        const std::lock_guard lock(mutex_);
        // A read can end in the middle of a frame of two floats, 8 bytes. Only whole frames are
        // handed out: of 1003 bytes, 1000 are taken and 3 wait for the rest of their frame.
        const size_t whole = bytes_.size() / (2 * sizeof(float)) * (2 * sizeof(float));
        Samples samples = tonvaro::sound::testing::fromBytes<float>(
            std::vector<char>(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(whole)), 1);
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(whole));
        return samples;
    }

  private:
    void run() {
        // Up to 65536 bytes are taken on each pass, 8192 frames or 256 ms of sound at 32000 Hz,
        // against a pause of 5 ms: the reader easily outruns the playback.
        std::vector<char> buffer(65536);
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                if (quit_) {
                    return;
                }
                // The descriptor does not block, so the lock is held only briefly. 0 means that
                // there is no writer and -1 usually that the pipe is empty; either way the loop
                // just tries again after the sleep.
                const ssize_t got = fd_ >= 0 ? ::read(fd_, buffer.data(), buffer.size()) : 0;
                if (got > 0) {
                    bytes_.insert(bytes_.end(), buffer.begin(), buffer.begin() + got);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const std::string path_;
    // Guards fd_, quit_ and bytes_, which the reading thread and the test both use.
    std::mutex mutex_;
    int fd_ = -1;
    bool quit_ = false;
    std::vector<char> bytes_;
    std::thread thread_;
};

// The device is lost when its FIFO's reader goes; the library reopens it without blocking the
// caller (the open waits for a reader), and the title goes on from what was played.
TEST(ApiDisk, ALostDeviceIsReopenedAndTheTitleGoesOnFromWhereItWas) {
    std::signal(SIGPIPE, SIG_IGN);  // a write to the FIFO without its reader fails instead
    // Created before FSOUND_Init, because opening the FIFO for writing would otherwise wait for a
    // reader.
    FifoServer server(fixture("disk-fifo-" + std::to_string(getpid())));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", fixture("disk-fifo-" + std::to_string(getpid())).c_str(), 1);
    ASSERT_NE(FSOUND_Init(kCounterRate, 1, 0), 0);
    FSOUND_STREAM* stream = open("counter.a.wav");
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_TRUE(
        eventually([&] { return FSOUND_Stream_GetTime(stream) >= 300; }, std::chrono::seconds(5)));

    server.disconnect();
    int lostAt = -1;
    // The loss shows only when the device next writes, so the position may move on a little. It
    // counts as standing once two readings 200 ms apart agree, and lostAt keeps that value.
    EXPECT_TRUE(eventually(
        [&] {
            const int before = FSOUND_Stream_GetTime(stream);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            lostAt = FSOUND_Stream_GetTime(stream);
            return lostAt == before;
        },
        std::chrono::seconds(5)))
        << "the position stands while there is no device";
    // Meanwhile the library waits in the device's open, and answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), lostAt);
    // Losing the device is not the end of the title: the stream stays on the channel, and calls
    // are answered while the reopening waits.
    EXPECT_NE(FSOUND_IsPlaying(0), 0);
    EXPECT_NE(FSOUND_SetVolume(0, 255), 0);
    // Throws away what arrived before the loss. It has to come before the reconnect, so that the
    // next take holds only sound from the reopened device.
    server.take();

    server.connect();
    // 300 ms more are 9600 frames, well above the 3200 compared below.
    EXPECT_TRUE(eventually([&] { return FSOUND_Stream_GetTime(stream) >= lostAt + 300; },
                           std::chrono::seconds(10)));
    const Samples resumed = server.take();
    FSOUND_Close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The first frame heard again is the one after the last played, to the millisecond.
    const int64_t start = firstSounding(resumed);
    // Makes sure that the recording holds the 3200 frames, 100 ms, before they are indexed and
    // compared.
    ASSERT_LT(start + 3200, frameCount(resumed));
    const int64_t frame = counterOf(resumed[static_cast<size_t>(start * 2)]);
    // The counter in the file starts again after 32768 frames. For a lostAt of 1500 the frame is
    // 1500 * 32 = 48000, which leaves 15232.
    const int64_t expected = static_cast<int64_t>(lostAt) * kCounterRate / 1000 % 32768;
    // Positions are whole milliseconds, so the frame is known only to within 32.
    EXPECT_NEAR(static_cast<double>(frame), static_cast<double>(expected), kCounterRate / 1000.0);
    // Compared from the counter value actually heard, so this checks that the sound runs on
    // without a gap or a repeated frame, and without a fade at the resumption.
    EXPECT_EQ(firstMismatch(resumed, start, kTagA, frame, 3200), -1);
}

}  // namespace
