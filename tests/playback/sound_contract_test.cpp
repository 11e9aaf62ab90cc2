// The same calls against the real library and against FakeSound: the fake answers as the library
// does wherever no time passes, so tests of the player that use it hold for the library too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "playback/sound_output.h"
#include "support/fake_sound.h"

namespace tonvaro {
namespace {

const std::string kTone = std::string(std::getenv("TONVARO_SOUND_FIXTURES") != nullptr
                                          ? std::getenv("TONVARO_SOUND_FIXTURES")
                                          : "fixtures") +
                          "/tone.wav";

// A sound table to check: the loaded library, or a fake that knows the fixture.
class Sound {
  public:
    virtual ~Sound() = default;
    [[nodiscard]] virtual const SoundTable& Table() const = 0;
    // Lets ms milliseconds pass: the library's device plays meanwhile, the fake's clock advances.
    virtual void Pass(int ms) = 0;
};

class RealSound : public Sound {
  public:
    RealSound() {
        loaded_ = output_.Load(TONVARO_SOUND_LIBRARY_DIR).status == SoundLoadStatus::loaded;
    }
    [[nodiscard]] const SoundTable& Table() const override { return output_.Table(); }
    void Pass(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    [[nodiscard]] bool Loaded() const { return loaded_; }

  private:
    SoundOutput output_;
    bool loaded_ = false;
};

class FakedSound : public Sound {
  public:
    FakedSound() { fake_.AddFile(kTone, 4000); }
    [[nodiscard]] const SoundTable& Table() const override { return fake_.Table(); }
    void Pass(int ms) override { fake_.Advance(ms); }

  private:
    FakeSound fake_;
};

class SoundContract : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) {
            auto real = std::make_unique<RealSound>();
            ASSERT_TRUE(real->Loaded());
            sound_ = std::move(real);
        } else {
            sound_ = std::make_unique<FakedSound>();
        }
    }
    void TearDown() override { sound_->Table().FSOUND_Close(); }

    std::unique_ptr<Sound> sound_;
};

TEST_P(SoundContract, AnswersAsTheLibraryDoes) {
    const SoundTable& s = sound_->Table();
    EXPECT_EQ(s.FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED);
    EXPECT_EQ(s.FSOUND_Stream_Open(kTone.c_str(), FSOUND_2D, 0, 0), nullptr);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED);

    ASSERT_NE(s.FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_NONE);
    EXPECT_EQ(s.FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_ALREADY_INITIALIZED);
    EXPECT_EQ(s.FSOUND_Stream_Open((kTone + ".fehlt").c_str(), FSOUND_2D, 0, 0), nullptr);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_FILE_NOT_FOUND);

    FSOUND_STREAM* stream = s.FSOUND_Stream_Open(kTone.c_str(), FSOUND_2D, 0, 0);
    ASSERT_NE(stream, nullptr);
    const int length = s.FSOUND_Stream_GetLengthMs(stream);
    EXPECT_NEAR(length, 4000, 30);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(stream), 0);
    EXPECT_NE(s.FSOUND_Stream_SetTime(stream, 1500), 0);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(stream), 1500);
    EXPECT_EQ(s.FSOUND_Stream_SetTime(stream, -1), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_NE(s.FSOUND_Stream_SetTime(stream, 1'000'000), 0);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(stream), length);
    EXPECT_NE(s.FSOUND_Stream_SetTime(stream, 1000), 0);

    EXPECT_EQ(s.FSOUND_Stream_Play(3, stream), -1);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    // Paused before it plays: the stream goes on the channel and waits there, silent.
    EXPECT_NE(s.FSOUND_SetPaused(0, 1), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_NONE);
    EXPECT_EQ(s.FSOUND_Stream_Play(0, stream), 0);
    EXPECT_NE(s.FSOUND_IsPlaying(0), 0);
    sound_->Pass(150);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(stream), 1000);
    EXPECT_NE(s.FSOUND_SetPaused(0, 0), 0);
    sound_->Pass(150);
    EXPECT_NE(s.FSOUND_SetPaused(0, 1), 0);
    const int pausedAt = s.FSOUND_Stream_GetTime(stream);
    EXPECT_GT(pausedAt, 1000);
    EXPECT_LT(pausedAt, 1500);
    sound_->Pass(100);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(stream), pausedAt);
    EXPECT_NE(s.FSOUND_StopSound(0), 0);
    EXPECT_EQ(s.FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(s.FSOUND_Stream_GetLengthMs(stream), length) << "a stopped stream stays open";

    EXPECT_EQ(s.FSOUND_SetVolume(1, 100), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_NE(s.FSOUND_SetVolume(0, 300), 0);
    EXPECT_NE(s.FSOUND_Stream_Close(stream), 0);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(stream), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);

    FSOUND_STREAM* next = s.FSOUND_Stream_Open(kTone.c_str(), FSOUND_2D, 0, 0);
    EXPECT_NE(next, stream) << "handles are never reused";
    s.FSOUND_Close();
    EXPECT_EQ(s.FSOUND_Stream_GetTime(next), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED);
}

// Queued streams and end times: the change at an end set behind the position happens at once, so
// the two agree on it without any time passing; the natural change needs only a margin.
TEST_P(SoundContract, QueuesAndEndsAsTheLibraryDoes) {
    const SoundTable& s = sound_->Table();
    ASSERT_NE(s.FSOUND_Init(32000, 1, 0), 0);
    FSOUND_STREAM* a = s.FSOUND_Stream_Open(kTone.c_str(), FSOUND_2D, 0, 0);
    FSOUND_STREAM* b = s.FSOUND_Stream_Open(kTone.c_str(), FSOUND_2D, 0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(s.FSOUND_GetChannelStream(0), nullptr);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_NONE);
    EXPECT_EQ(s.FSOUND_GetChannelStream(1), nullptr);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);

    EXPECT_NE(s.FSOUND_Stream_SetTime(a, 1000), 0);
    EXPECT_NE(s.FSOUND_SetPaused(0, 1), 0);
    EXPECT_EQ(s.FSOUND_Stream_Play(0, a), 0);
    EXPECT_EQ(s.FSOUND_Stream_Queue(0, a, 255), 0) << "the stream on the channel";
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(s.FSOUND_Stream_Queue(1, b, 255), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(s.FSOUND_Stream_SetEndTime(b, -1), 0);
    EXPECT_EQ(s.FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);

    EXPECT_NE(s.FSOUND_Stream_SetTime(b, 500), 0);
    EXPECT_NE(s.FSOUND_Stream_Queue(0, b, 200), 0);
    EXPECT_EQ(s.FSOUND_GetChannelStream(0), a);
    // An end behind the position, on a paused channel: the change happens at once.
    EXPECT_NE(s.FSOUND_Stream_SetEndTime(a, 900), 0);
    EXPECT_EQ(s.FSOUND_GetChannelStream(0), b);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(a), 900) << "the old stream reports its end";
    EXPECT_EQ(s.FSOUND_Stream_GetTime(b), 500);
    EXPECT_NE(s.FSOUND_IsPlaying(0), 0);

    // Played to its end time, with nothing queued, the channel stops.
    EXPECT_NE(s.FSOUND_Stream_SetEndTime(b, 700), 0);
    EXPECT_NE(s.FSOUND_SetPaused(0, 0), 0);
    sound_->Pass(800);
    EXPECT_EQ(s.FSOUND_GetChannelStream(0), nullptr);
    EXPECT_EQ(s.FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(b), 700);

    // Queued onto the empty channel, a stream that played to its end starts at once from 0.
    EXPECT_NE(s.FSOUND_SetPaused(0, 1), 0);
    EXPECT_NE(s.FSOUND_Stream_Queue(0, b, 255), 0);
    EXPECT_EQ(s.FSOUND_GetChannelStream(0), b);
    EXPECT_EQ(s.FSOUND_Stream_GetTime(b), 0);
    EXPECT_NE(s.FSOUND_Stream_Queue(0, a, 255), 0);
    EXPECT_NE(s.FSOUND_StopSound(0), 0);
    EXPECT_EQ(s.FSOUND_GetChannelStream(0), nullptr) << "stopping forgets the queued stream";
    EXPECT_EQ(s.FSOUND_Stream_GetTime(a), 0);
    s.FSOUND_Close();
}

INSTANTIATE_TEST_SUITE_P(LibraryAndFake, SoundContract, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Library" : "FakeSound";
                         });

}  // namespace
}  // namespace tonvaro
