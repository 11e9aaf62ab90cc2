// The playback controller: starting, following and ending a title, pause, skip, seeking with the
// position bar, the volume modes and the time text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "playback/player.h"
#include "player_fixture.h"

namespace tonvaro::testing {
namespace {

class PlaybackTest : public PlayerTest {
  protected:
    void SetUp() override {
        artist = &AddArtist("K");
        first = &AddTitle(*artist, "Lang");
        first->StartOffset = 30'000;
        first->EndOffset = 10'000;
        second = &AddTitle(*artist, "Danach", 100'000);
        list.SetNext(*artist, *first);
    }
    // The play button pressed while idle: the first title plays.
    void Play() {
        draws = {0};
        player.TogglePause();
        ASSERT_EQ(player.State().active, 1);
        ASSERT_EQ(list.currentTitle(), first);
        host.Take();
        sound.ClearCalls();
    }

    Artist* artist = nullptr;
    Title* first = nullptr;
    Title* second = nullptr;
};

TEST_F(PlaybackTest, PlaysFromTheStartOffsetAndEndsAfterThePlayableWholeSeconds) {
    draws = {0};
    player.TogglePause();
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{
                                "FSOUND_Stream_Open(" + first->Path + ", 8192, 0, 0)",
                                "FSOUND_Stream_SetTime(#1, 30000)", "FSOUND_SetPaused(0, 0)",
                                "FSOUND_Stream_Play(0, #1)", "FSOUND_Stream_GetLengthMs(#1)",
                                "FSOUND_SetVolume(0, 127)"}));
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"button: ||", "current: K - Lang",
                                                     "next: K - Danach", "bar maximum: 160"}))
        << "the tooltip stays as it was";
    EXPECT_EQ(player.State().playableSeconds, 160);

    player.PlaybackTick();
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 00:00 (02:40)", "bar: 0"}));
    PlayFor(159'999);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 02:39 (02:40)", "bar: 159"}));
    EXPECT_EQ(list.currentTitle(), first);

    draws = {0};
    PlayFor(1);
    EXPECT_EQ(list.currentTitle(), second);
    EXPECT_EQ(player.State().active, 1);
    EXPECT_EQ(sound.PathOf(sound.Playing()), second->Path);
    EXPECT_EQ(sound.OpenStreams(), 1);
}

TEST_F(PlaybackTest, SkippingBeforeTheFirstStartOpensTheTitlePaused) {
    draws = {0};
    player.SkipTitle();
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{
                                "FSOUND_Stream_Open(" + first->Path + ", 8192, 0, 0)",
                                "FSOUND_Stream_SetTime(#1, 30000)", "FSOUND_SetPaused(0, 1)",
                                "FSOUND_Stream_Play(0, #1)", "FSOUND_Stream_GetLengthMs(#1)",
                                "FSOUND_SetPaused(0, 1)", "FSOUND_SetVolume(0, 127)"}))
        << "paused before Play, so that it never sounds";
    EXPECT_EQ(player.State().paused, 1);
    EXPECT_TRUE(host.Saw("time: 00:00 (02:40)"));
    host.Take();
    PlayFor(5000);
    EXPECT_TRUE(host.lines.empty()) << "a paused title is not followed";

    player.TogglePause();
    EXPECT_EQ(player.State().paused, 0);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"button: || with tooltip"}));
    PlayFor(1000);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 00:01 (02:40)", "bar: 1"}));

    player.TogglePause();
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"button: > with tooltip"}));
    sound.ClearCalls();
    player.SkipTitle();
    const std::vector<std::string> calls = SoundCalls();
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], "FSOUND_StopSound(0)");
    EXPECT_EQ(calls[1], "FSOUND_Stream_Close(#1)");
    EXPECT_EQ(calls[4], "FSOUND_SetPaused(0, 1)") << "the button shows '>' again";
    EXPECT_EQ(calls[5], "FSOUND_Stream_Play(0, #2)");
    EXPECT_EQ(player.State().paused, 1);
    EXPECT_TRUE(host.Saw("time: 00:00 (01:40)"));
}

TEST_F(PlaybackTest, DraggingTheBarHoldsTheSoundAndTheEndUntilTheButtonIsReleased) {
    Play();
    PlayFor(10'000);
    host.Take();
    host.ticks = 5000;
    host.leftButtonDown = true;
    player.SeekTo(100);
    player.SeekTo(160);
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_Stream_SetTime(#1, 130000)",
                                                      "FSOUND_SetPaused(0, 1)",
                                                      "FSOUND_Stream_SetTime(#1, 190000)"}))
        << "only the first event of a drag pauses";
    EXPECT_EQ(player.State().seekMarker, 5000);
    EXPECT_EQ(player.State().paused, 0);

    PlayFor(10'000);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 02:40 (02:40)"}))
        << "the label follows the drag, the bar is left alone and the title does not end";
    host.leftButtonDown = false;
    player.PlaybackTick();
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_SetPaused(0, 0)"}));
    EXPECT_EQ(player.State().seekMarker, 0);
    EXPECT_EQ(list.currentTitle(), first);

    draws = {0};
    player.PlaybackTick();
    EXPECT_EQ(list.currentTitle(), second) << "released at the end, the title ends";
}

TEST_F(PlaybackTest, DraggingWhilePausedShowsTheTimeAndKeepsThePause) {
    Play();
    player.TogglePause();
    host.Take();
    sound.ClearCalls();
    host.ticks = 0;  // a clock at its very start still marks the drag
    host.leftButtonDown = true;
    player.SeekTo(20);
    EXPECT_NE(player.State().seekMarker, 0);
    player.PlaybackTick();
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 00:20 (02:40)"}));
    host.leftButtonDown = false;
    player.PlaybackTick();
    EXPECT_EQ(SoundCalls(),
              (std::vector<std::string>{"FSOUND_Stream_SetTime(#1, 50000)",
                                        "FSOUND_SetPaused(0, 1)", "FSOUND_SetPaused(0, 1)"}));
    EXPECT_EQ(player.State().paused, 1);
}

TEST_F(PlaybackTest, AStreamThatStopsBeforeItsReportedLengthEndsTheTitle) {
    sound.AddFileEndingEarly(first->Path, 200'000, 80'000);
    Play();
    PlayFor(49'999);
    EXPECT_EQ(list.currentTitle(), first);
    draws = {0};
    PlayFor(1);
    EXPECT_EQ(list.currentTitle(), second);
    EXPECT_EQ(sound.PathOf(sound.Playing()), second->Path);
}

TEST_F(PlaybackTest, AFileThatCannotBeOpenedLeavesTheTitleCurrentAndIdle) {
    sound.FailOpen(first->Path, 10);
    draws = {0};
    player.TogglePause();
    EXPECT_EQ(player.State().active, 0);
    EXPECT_EQ(player.State().stream, nullptr);
    EXPECT_EQ(list.currentTitle(), first);
    EXPECT_TRUE(host.Saw("current: K - Lang"));

    draws = {0};
    player.TogglePause();
    EXPECT_EQ(first->Position, 1) << "the failed title counts as played";
    EXPECT_EQ(list.currentTitle(), second);
    EXPECT_EQ(player.State().active, 1);
}

TEST_F(PlaybackTest, RefreshingTheTimingOfAPausedTitleKeepsItInsideItsNewOffsets) {
    list.Options.VolumeMode = 0;
    first->Lautstaerke = 50;
    draws = {0};
    player.SkipTitle();  // opened paused at 30 s
    host.Take();
    sound.ClearCalls();
    first->StartOffset = 40'000;
    first->EndOffset = 20'000;
    first->Titel = "Neu";
    player.RefreshTitleTiming();
    EXPECT_EQ(player.State().playableSeconds, 140);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"bar maximum: 140", "title: Neu", "spin: 50",
                                                     "time: 00:00 (02:20)", "bar: -10"}));
    const std::vector<std::string> calls = sound.Calls();
    EXPECT_EQ(calls.back(), "FSOUND_Stream_SetTime(#1, 40000)");
}

TEST_F(PlaybackTest, AListLoadLeavesThePlayerIdleWithThePlayButton) {
    Play();
    player.StopTitle();
    player.ListLoaded();
    EXPECT_EQ(player.State().active, 0);
    EXPECT_FALSE(player.State().buttonShowsPause);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"button: >"}));
    EXPECT_EQ(sound.OpenStreams(), 0);
}

TEST_F(PlaybackTest, AtTheEndTheStreamIsClosedWithoutStoppingTheChannel) {
    Play();
    player.CloseStreamAtEnd();
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_Stream_Close(#1)"}));
    EXPECT_EQ(player.State().stream, nullptr);
}

struct VolumeCase {
    std::int32_t mode;
    int value;
    int level;
};

class VolumeTest : public PlayerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, TheVolumeSpinSetsTheLevelOfItsMode) {
    const VolumeCase& volume = GetParam();
    list.Options.VolumeMode = volume.mode;
    list.Options.GlobalVolume = 50;
    Artist& artist = AddArtist("K");
    Title& title = AddTitle(artist, "T");
    title.Lautstaerke = 20;
    list.SetCurrent(artist, title);
    player.SetTitleVolume(volume.value);
    EXPECT_EQ(player.State().volumeLevel, volume.level);
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_SetVolume(0, " +
                                                      std::to_string(volume.level) + ")"}));
    if (volume.mode == 2) {
        EXPECT_EQ(list.Options.GlobalVolume, volume.value);
        EXPECT_EQ(title.Lautstaerke, 20);
        EXPECT_EQ(host.Take(),
                  (std::vector<std::string>{"global: " + std::to_string(volume.value)}));
    } else {
        EXPECT_EQ(title.Lautstaerke, volume.value);
        EXPECT_EQ(list.Options.GlobalVolume, 50);
        EXPECT_TRUE(host.Take().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, VolumeTest,
                         ::testing::Values(VolumeCase{1, 50, 127}, VolumeCase{1, 0, -1},
                                           VolumeCase{1, 100, 255}, VolumeCase{0, 50, 152},
                                           VolumeCase{0, 0, 49}, VolumeCase{0, 100, 255},
                                           VolumeCase{2, 50, 127}, VolumeCase{2, 0, -1},
                                           VolumeCase{2, 100, 255}, VolumeCase{2, 33, 83}));

TEST_F(PlayerTest, WithoutACurrentTitleTheVolumeSpinDoesNothing) {
    list.Options.GlobalVolume = 40;
    player.SetTitleVolume(80);
    EXPECT_EQ(list.Options.GlobalVolume, 40);
    EXPECT_TRUE(SoundCalls().empty());
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(PlayerTest, WithoutACurrentTitleTheTitleModesRepeatTheLastLevel) {
    Artist& artist = AddArtist("K");
    Title& title = AddTitle(artist, "T");
    list.Options.VolumeMode = 1;
    list.SetCurrent(artist, title);
    player.ApplyVolume(50);
    player.ApplyVolume(-1);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"spin: 50"}));
    list.ClearCurrent();
    player.ApplyVolume(-1);
    list.Options.VolumeMode = 0;
    player.ApplyVolume(90);
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>(4, "FSOUND_SetVolume(0, 127)")));
    EXPECT_TRUE(host.lines.empty());
}

TEST(TimeTextTest, ShowsMinutesAndSecondsOfTheHour) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00:00"},    {59, "00:59"},   {65, "01:05"}, {239, "03:59"}, {3599, "59:59"},
        {3600, "00:00"}, {3900, "05:00"}, {-1, "00:00"}, {-61, "00:00"}, {2'147'483'647, "14:07"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TimeText(seconds), text) << seconds;
    }
}

}  // namespace
}  // namespace tonvaro::testing
