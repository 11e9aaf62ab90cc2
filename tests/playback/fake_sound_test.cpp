/*
 * Checks FakeSound by calling its FSOUND_ functions through the table, while Advance makes the
 * time pass. The fake itself is asked for the pause flag, the queued stream, the volume and the
 * record of calls. Each test starts from an initialised library with two registered files.
 * Positions and lengths are in milliseconds, so an expected position is the start position plus
 * the time that really played.
 */
#include "support/fake_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvaro {
namespace {

class FakeSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running against a library that never
        // started.
        ASSERT_NE(sound.FSOUND_Init(32000, 1, 0), 0);
        fake.AddFile("/musik/lang.mp3", 200'000);
        // Reports a length of 180 s, but its sound stops after 90 s.
        fake.AddFileEndingEarly("/musik/kaputt.mp3", 180'000, 90'000);
    }

    // Has to stand before sound: members are initialised in this order, and sound is bound to the
    // fake's table.
    FakeSound fake;
    const SoundTable& sound = fake.Table();
};

TEST_F(FakeSoundTest, TimePassesOnlyWhilePlayingAndNotPaused) {
    FSOUND_STREAM* stream = sound.FSOUND_Stream_Open("/musik/lang.mp3", FSOUND_2D, 0, 0);
    ASSERT_NE(stream, nullptr);
    fake.Advance(5000);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), 0) << "not playing yet";
    sound.FSOUND_Stream_SetTime(stream, 30'000);
    EXPECT_EQ(sound.FSOUND_Stream_Play(0, stream), 0);
    fake.Advance(1500);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), 31'500);
    sound.FSOUND_SetPaused(0, 1);
    EXPECT_TRUE(fake.Paused());
    fake.Advance(10'000);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), 31'500);
    // A paused stream still counts as playing. StopSound below ends that and leaves the position
    // where it was, at 32'000.
    EXPECT_NE(sound.FSOUND_IsPlaying(0), 0);
    sound.FSOUND_SetPaused(0, 0);
    fake.Advance(500);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), 32'000);
    sound.FSOUND_StopSound(0);
    fake.Advance(500);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), 32'000);
    EXPECT_EQ(sound.FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(fake.Playing(), nullptr);
}

TEST_F(FakeSoundTest, ThePausedStateBelongsToTheChannel) {
    EXPECT_NE(sound.FSOUND_SetPaused(0, 1), 0) << "also without a stream on the channel";
    EXPECT_EQ(sound.FSOUND_GetError(), FSOUND_ERR_NONE);
    FSOUND_STREAM* stream = sound.FSOUND_Stream_Open("/musik/lang.mp3", FSOUND_2D, 0, 0);
    EXPECT_EQ(sound.FSOUND_Stream_Play(0, stream), 0);
    EXPECT_TRUE(fake.Paused()) << "playing keeps the channel paused";
    EXPECT_EQ(fake.Playing(), stream);
    fake.Advance(1000);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), 0);
    sound.FSOUND_StopSound(0);
    EXPECT_TRUE(fake.Paused());
    // Stopping did not lift the pause, so this stream stays at 0 until the SetPaused that follows.
    sound.FSOUND_Stream_Play(0, stream);
    sound.FSOUND_SetPaused(0, 0);
    fake.Advance(1000);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), 1000);

    sound.FSOUND_SetPaused(0, 1);
    sound.FSOUND_Close();
    EXPECT_FALSE(fake.Paused()) << "FSOUND_Close forgets the state";
}

TEST_F(FakeSoundTest, StreamsEndByThemselvesAndReportTheirLength) {
    for (const char* path : {"/musik/lang.mp3", "/musik/kaputt.mp3"}) {
        FSOUND_STREAM* stream = sound.FSOUND_Stream_Open(path, FSOUND_2D, 0, 0);
        sound.FSOUND_Stream_Play(0, stream);
        const int length = sound.FSOUND_Stream_GetLengthMs(stream);
        // One millisecond before the damaged file stops, so both files must still be playing.
        fake.Advance(89'999);
        EXPECT_NE(sound.FSOUND_IsPlaying(0), 0) << path;
        fake.Advance(300'000);
        EXPECT_EQ(sound.FSOUND_IsPlaying(0), 0) << path;
        // Even the file that stopped at 90'000 reports its full length as its time once it is
        // over.
        EXPECT_EQ(sound.FSOUND_Stream_GetTime(stream), length) << path;
        EXPECT_NE(sound.FSOUND_Stream_Close(stream), 0);
    }
    EXPECT_EQ(fake.OpenStreams(), 0);
}

TEST_F(FakeSoundTest, AQueuedStreamPlaysTheRestOfTheTimeThatPasses) {
    FSOUND_STREAM* first = sound.FSOUND_Stream_Open("/musik/lang.mp3", FSOUND_2D, 0, 0);
    FSOUND_STREAM* second = sound.FSOUND_Stream_Open("/musik/kaputt.mp3", FSOUND_2D, 0, 0);
    sound.FSOUND_Stream_SetTime(first, 10'000);
    sound.FSOUND_Stream_SetEndTime(first, 12'500);
    sound.FSOUND_Stream_Play(0, first);
    sound.FSOUND_Stream_SetTime(second, 3'000);
    // The first stream has 2'500 ms left. After 2'400 it still plays; of the next 300, 100 finish
    // it and 200 go to the second, which then stands at 3'000 + 200 = 3'200.
    EXPECT_NE(sound.FSOUND_Stream_Queue(0, second, 90), 0);
    EXPECT_EQ(fake.Queued(), second);
    fake.Advance(2'400);
    EXPECT_EQ(sound.FSOUND_GetChannelStream(0), first);
    fake.Advance(300);
    EXPECT_EQ(sound.FSOUND_GetChannelStream(0), second);
    EXPECT_EQ(fake.Queued(), nullptr);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(first), 12'500);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(second), 3'200);
    EXPECT_EQ(fake.Volume(), 90) << "the queued level, from the change on";

    // The real end comes first where it lies before the end time.
    sound.FSOUND_Stream_SetEndTime(second, 150'000);
    sound.FSOUND_Stream_SetTime(first, 0);
    EXPECT_NE(sound.FSOUND_Stream_Queue(0, first, 255), 0);
    // 86'800 ms bring the second stream to 90'000, where its sound stops, and the other 700 play
    // the first one again from 0. The time read for the ended stream is its end time all the same.
    fake.Advance(90'000 - 3'200 + 700);
    EXPECT_EQ(sound.FSOUND_GetChannelStream(0), first);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(second), 150'000);
    EXPECT_EQ(sound.FSOUND_Stream_GetTime(first), 700);
    EXPECT_EQ(fake.Volume(), 255);
}

TEST_F(FakeSoundTest, FailuresGiveTheLibrarysCodes) {
    fake.FailOpen("/musik/bild.jpg", FSOUND_ERR_FILE_FORMAT);
    struct Case {
        const char* path;
        int error;
    };
    for (const Case c : {Case{"/musik/bild.jpg", FSOUND_ERR_FILE_FORMAT},
                         Case{"/musik/fehlt.mp3", FSOUND_ERR_FILE_NOT_FOUND}}) {
        EXPECT_EQ(sound.FSOUND_Stream_Open(c.path, FSOUND_2D, 0, 0), nullptr);
        EXPECT_EQ(sound.FSOUND_GetError(), c.error) << c.path;
    }
    EXPECT_EQ(sound.FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(sound.FSOUND_GetError(), FSOUND_ERR_ALREADY_INITIALIZED);

    sound.FSOUND_Close();
    EXPECT_EQ(sound.FSOUND_SetVolume(0, 10), 0);
    EXPECT_EQ(sound.FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED);
    fake.FailInit(FSOUND_ERR_OUTPUT_DEVICE);
    EXPECT_EQ(sound.FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(sound.FSOUND_GetError(), FSOUND_ERR_OUTPUT_DEVICE);
    EXPECT_NE(sound.FSOUND_Init(32000, 1, 0), 0) << "only the next Init fails";
}

TEST_F(FakeSoundTest, RecordsCallsAndVolume) {
    // Drops the FSOUND_Init made by SetUp, so that the record starts with this test.
    fake.ClearCalls();
    FSOUND_STREAM* stream = sound.FSOUND_Stream_Open("/musik/lang.mp3", FSOUND_2D, 0, 0);
    sound.FSOUND_Stream_Play(0, stream);
    sound.FSOUND_SetVolume(0, -1);
    EXPECT_EQ(fake.Volume(), -1);
    EXPECT_EQ(fake.PathOf(fake.Playing()), "/musik/lang.mp3");
    sound.FSOUND_Stream_Close(stream);
    EXPECT_EQ(fake.PathOf(stream), "");
    // A stream is written as # and its number, the mode as the plain value of FSOUND_2D. Volume,
    // Playing and PathOf are the fake's own and leave no entry.
    std::vector<std::string> expected = {"FSOUND_Stream_Open(/musik/lang.mp3, 8192, 0, 0)",
                                         "FSOUND_Stream_Play(0, #1)", "FSOUND_SetVolume(0, -1)",
                                         "FSOUND_Stream_Close(#1)"};
    EXPECT_EQ(fake.Calls(), expected);
    fake.ClearCalls();
    // The stream is closed by now, yet the call is recorded under its old number. A null stream is
    // written as NULL.
    sound.FSOUND_Stream_SetEndTime(stream, 100);
    sound.FSOUND_Stream_Queue(0, nullptr, 30);
    sound.FSOUND_GetChannelStream(0);
    expected = {"FSOUND_Stream_SetEndTime(#1, 100)", "FSOUND_Stream_Queue(0, NULL, 30)",
                "FSOUND_GetChannelStream(0)"};
    EXPECT_EQ(fake.Calls(), expected);
}

}  // namespace
}  // namespace tonvaro
