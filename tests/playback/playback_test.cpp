// The playback controller: starting, following and ending a title, pause, skip, seeking with the
// position bar, the volume modes and the time text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "playback/player.h"
#include "player_fixture.h"

namespace tonvaro::testing {
namespace {

// Drives the player through whole runs against a sound table that only moves when told and
// compares two logs exactly: the calls to the sound library and the events the observer wrote.
// Most tests begin from two titles of one artist, or from one current title that has not started,
// let time pass, act on the player and then read the logs. Reading a log also empties it, so each
// comparison covers what happened since the last one and the order of the checks matters. Each
// random pick takes a value the test put in the queue beforehand, and a pick with none waiting
// fails the test.
class PlaybackTest : public PlayerTest {
  protected:
    // Lang lasts the default 200,000 ms. Its start offset counts from the beginning and its end
    // offset back from the end, so it plays from 30,000 to 190,000 ms, which is 160 s. Danach has
    // no offsets and plays its full 100 s.
    void SetUp() override {
        artist = &AddArtist("K");
        first = &AddTitle(*artist, "Lang");
        first->StartOffset = 30'000;
        first->EndOffset = 10'000;
        second = &AddTitle(*artist, "Danach", 100'000);
        // Without this, the first start would depend on a pick. Lang is made the next title, so
        // the tests know what begins to play.
        list.SetNext(*artist, *first);
    }
    // The play button pressed while idle: the first title plays.
    void Play() {
        // Assigning replaces the whole queue, so no value left over from an earlier step can slip
        // into a later pick.
        draws = {0};
        player.TogglePause();
        ASSERT_NE(player.State(), PlayState::idle);
        ASSERT_EQ(list.CurrentTitle(), first);
        // The events and calls of the start itself are dropped, so a test that uses this helper
        // compares only what its own steps cause.
        host.Take();
        sound.ClearCalls();
    }

    // The list owns the artist and both titles; these only point into it. A test that clears the
    // list must not use them afterwards.
    Artist* artist = nullptr;
    Title* first = nullptr;
    Title* second = nullptr;
};

// Fixes the full order of a start. The end time is 200,000 - 10,000 = 190,000 ms in the file,
// while length and time are told relative to the start offset: 190 - 30 = 160 s, shown as 02:40.
// The level 127 comes from the list's volume of 50 %.
TEST_F(PlaybackTest, PlaysFromTheStartOffsetToTheEndOffsetAndTheQueuedNextTitleFollows) {
    draws = {0};
    player.TogglePause();
    EXPECT_EQ(
        SoundCalls(),
        (std::vector<std::string>{
            "FSOUND_Stream_Open(" + first->Path + ", 8192, 0, 0)", "FSOUND_Stream_GetLengthMs(#1)",
            "FSOUND_Stream_SetTime(#1, 30000)", "FSOUND_Stream_SetEndTime(#1, 190000)",
            "FSOUND_SetPaused(0, 0)", "FSOUND_SetVolume(0, 127)", "FSOUND_Stream_Play(0, #1)",
            "FSOUND_Stream_Open(" + second->Path + ", 8192, 0, 0)", "FSOUND_Stream_GetLengthMs(#2)",
            "FSOUND_Stream_SetTime(#2, 0)", "FSOUND_Stream_Queue(0, #2, 127)"}))
        << "its level before Play, then the next title opened ahead, without an end of its own";
    EXPECT_EQ(host.Take(),
              (std::vector<std::string>{"play requested", "length: 160", "time: 00:00 (02:40)",
                                        "progress: 0", "current: K - Lang", "next: K - Danach"}))
        << "the tooltip stays as it was";
    EXPECT_EQ(player.PlayableSeconds(), 160);

    // One millisecond short of the end, the seconds are still rounded down: 159,999 ms gives 159,
    // or 02:39.
    PlayFor(159'999);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 02:39 (02:40)", "progress: 159"}));
    EXPECT_EQ(list.CurrentTitle(), first);

    draws = {0};
    PlayFor(1);
    EXPECT_EQ(list.CurrentTitle(), second);
    EXPECT_EQ(player.State(), PlayState::playing);
    // Streams are numbered in the order they were opened, so 2 is the one that was opened ahead
    // and queued while Lang was starting.
    EXPECT_EQ(sound.Playing(), reinterpret_cast<FSOUND_STREAM*>(2)) << "not opened again";
    EXPECT_EQ(sound.OpenStreams(), 1) << "the ended stream is closed, nothing follows Danach";
}

// A single look at the sound can find two titles finished. Lang ends after 160,000 ms and Danach
// after 160,100, while the look comes at 160,200, so both ends have to be told one after the other
// and each title counted once.
TEST_F(PlaybackTest, ANextTitleShorterThanThePassBetweenTwoLooksPlaysOnce) {
    sound.AddFile(second->Path, 100);
    Play();
    draws = {0};
    PlayFor(160'200);  // Lang ends, Danach plays its 100 ms and ends too
    // Danach was opened during the start, before the log was cleared. An entry here would
    // therefore be a second opening.
    const std::vector<std::string> calls = SoundCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "FSOUND_Stream_Open(" + second->Path + ", 8192, 0, 0)"),
              0)
        << "taken in as played, not opened again";
    // Danach still gets its complete set of start events before its end. Its length reads 0
    // because 100 ms holds no whole second.
    EXPECT_EQ(host.Take(),
              (std::vector<std::string>{
                  "ended: Lang", "positions changed", "save", "length: 0", "time: 00:00 (00:00)",
                  "progress: 0", "current: K - Danach", "next: none", "time: 00:00 (00:00)",
                  "progress: 0", "ended: Danach", "positions changed", "save", "length: 160",
                  "time: 00:00 (02:40)", "progress: 0", "current: K - Lang", "next: none"}));
}

// With 200,500 ms in the file the playable part is 160,500 ms. The display drops the half second,
// but the end has to be decided in milliseconds: at 160,000 the time already equals the length,
// and the title still goes on until 160,500.
TEST_F(PlaybackTest, ATitleEndsWhenItsPlayablePartIsOverAndShowsWholeSeconds) {
    sound.AddFile(first->Path, 200'500);  // 160.5 s to play
    Play();
    EXPECT_EQ(player.PlayableSeconds(), 160);
    PlayFor(160'000);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 02:40 (02:40)", "progress: 160"}));
    PlayFor(499);
    EXPECT_EQ(list.CurrentTitle(), first) << "half a second left is not cut";
    draws = {0};
    PlayFor(1);
    EXPECT_EQ(list.CurrentTitle(), second);
}

// A skip while idle goes through the same opening steps as a start, except that the channel is
// paused at the fifth call, before the seventh one plays the stream. The size check guards the
// indexing below.
TEST_F(PlaybackTest, SkippingBeforeTheFirstStartOpensTheTitlePaused) {
    draws = {0};
    player.SkipTitle();
    const std::vector<std::string> started = SoundCalls();
    ASSERT_GE(started.size(), 7u);
    EXPECT_EQ(started[4], "FSOUND_SetPaused(0, 1)");
    EXPECT_EQ(started[6], "FSOUND_Stream_Play(0, #1)")
        << "paused before Play, so that it never sounds";
    EXPECT_EQ(player.State(), PlayState::paused);
    EXPECT_TRUE(host.Saw("time: 00:00 (02:40)"));
    EXPECT_EQ(sound.Queued(), reinterpret_cast<FSOUND_STREAM*>(2)) << "also a paused title";
    host.Take();
    PlayFor(5000);
    EXPECT_TRUE(host.lines.empty()) << "a paused title is not followed";

    player.TogglePause();
    EXPECT_EQ(player.State(), PlayState::playing);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"resumed"}));
    PlayFor(1000);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 00:01 (02:40)", "progress: 1"}));

    player.TogglePause();
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"paused"}));
    sound.ClearCalls();
    // Skipping keeps the pause that was set before. The old stream is stopped and closed first,
    // then the waiting one is started paused, and its 100 s show up as 01:40.
    player.SkipTitle();
    EXPECT_EQ(SoundCalls(),
              (std::vector<std::string>{"FSOUND_StopSound(0)", "FSOUND_Stream_Close(#1)",
                                        "FSOUND_SetPaused(0, 1)", "FSOUND_SetVolume(0, 127)",
                                        "FSOUND_Stream_Play(0, #2)"}))
        << "the button shows '>' again; the stream opened ahead plays, not a second one";
    EXPECT_EQ(player.State(), PlayState::paused);
    EXPECT_TRUE(host.Saw("time: 00:00 (01:40)"));
}

// Bar positions are seconds of the playable part, so 100 becomes 30,000 + 100,000 = 130,000 ms in
// the file. The first move only sets the position; the second one shows that it is a drag and
// pauses the channel as well.
TEST_F(PlaybackTest, ADragHoldsTheSoundAndTheEndFromItsSecondMoveUntilLetGo) {
    Play();
    PlayFor(10'000);
    host.Take();
    player.SeekTo(100);
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_Stream_SetTime(#1, 130000)"}))
        << "the first move may be a click: the sound goes on";
    EXPECT_FALSE(player.Seeking());
    // Position 160 is the very end, 190,000 ms in the file, so the stream is set one millisecond
    // before it, to 189,999.
    player.SeekTo(160);
    player.SeekTo(150);
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_Stream_SetTime(#1, 189999)",
                                                      "FSOUND_SetPaused(0, 1)",
                                                      "FSOUND_Stream_SetTime(#1, 180000)"}))
        << "a drag holds the sound once; the end itself would end the title at once";
    player.SeekTo(160);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"progress: 100", "progress: 160",
                                                     "progress: 150", "progress: 160"}));
    EXPECT_TRUE(player.Seeking());
    // Holding the sound during a drag pauses only the channel. The state the view reports stays
    // playing, and no paused event is told.
    EXPECT_EQ(player.State(), PlayState::playing);

    PlayFor(10'000);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 02:40 (02:40)"}))
        << "the label follows the drag, the bar is left alone and the title does not end";
    sound.ClearCalls();
    player.EndSeek();
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_SetPaused(0, 0)"}));
    EXPECT_FALSE(player.Seeking());
    EXPECT_EQ(list.CurrentTitle(), first);

    // The stream was left at 159,999 of 160,000 ms, so a single millisecond after letting go is
    // enough to reach the end.
    draws = {0};
    PlayFor(1);
    EXPECT_EQ(list.CurrentTitle(), second) << "let go at the end, the title ends";
}

// Ending the seek after each single move starts the count of moves afresh. Five steps in a row
// therefore never become a drag, although each comes only 100 ms after the one before.
TEST_F(PlaybackTest, KeysAndClicksOnTheBarAreStepsThatNeverHoldTheSound) {
    Play();
    // A held arrow key: each repetition is a move and its end.
    for (int at = 11; at <= 15; ++at) {
        player.SeekTo(at);
        player.EndSeek();
        PlayFor(100);
    }
    EXPECT_EQ(SoundCalls(),
              (std::vector<std::string>{
                  "FSOUND_Stream_SetTime(#1, 41000)", "FSOUND_Stream_SetTime(#1, 42000)",
                  "FSOUND_Stream_SetTime(#1, 43000)", "FSOUND_Stream_SetTime(#1, 44000)",
                  "FSOUND_Stream_SetTime(#1, 45000)"}))
        << "nothing pauses the channel";
    EXPECT_EQ(player.SeekCount(), 5u);
    EXPECT_FALSE(player.Seeking());
    player.SeekTo(160);  // the End key
    player.EndSeek();
    draws = {0};
    PlayFor(1);
    EXPECT_EQ(list.CurrentTitle(), second) << "a step to the end ends the title";
}

// A paused title is not followed by the main loop, so each move has to tell the time itself. The
// pause is set twice, once when the second move holds the sound and once when letting go restores
// the state from before the drag, which here is paused and not playing.
TEST_F(PlaybackTest, DraggingWhilePausedShowsTheTimeAndKeepsThePause) {
    Play();
    player.TogglePause();
    host.Take();
    sound.ClearCalls();
    player.SeekTo(20);
    player.SeekTo(25);
    EXPECT_TRUE(player.Seeking());
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"progress: 20", "time: 00:20 (02:40)",
                                                     "progress: 25", "time: 00:25 (02:40)"}));
    player.PlaybackTick();
    player.EndSeek();
    EXPECT_EQ(SoundCalls(),
              (std::vector<std::string>{"FSOUND_Stream_SetTime(#1, 50000)",
                                        "FSOUND_Stream_SetTime(#1, 55000)",
                                        "FSOUND_SetPaused(0, 1)", "FSOUND_SetPaused(0, 1)"}));
    EXPECT_EQ(player.State(), PlayState::paused);
}

// The desktop's offsets and positions are microseconds of any 64-bit value; the player gets
// them as milliseconds.
TEST_F(PlaybackTest, TheDesktopsSeeksSaturateAtTheStartAndTheEnd) {
    // Each case starts at 0, plays for a while and then seeks by an offset: 31,000 - 11,500 gives
    // 19,500. Results below 0 stop at 0, and results at or beyond 160,000 end the title.
    struct Case {
        const char* what;
        int playedMs;
        std::int64_t byMs;
        int positionMs;  // -1: the title ended
    };
    // The largest and smallest offsets that remain after dividing 64-bit microseconds by 1000.
    // Both are far outside the range of int, so the sum with the position must not be cut down to
    // int before it is limited.
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max() / 1000;
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min() / 1000;
    const Case cases[] = {
        {"forward, to the millisecond", 11'879, 6'000, 17'879},
        {"back, to the millisecond", 31'000, -11'500, 19'500},
        {"before the start", 31'000, -60'000, 0},
        {"the most", 5'000, kMost, -1},
        {"the least", 5'000, kLeast, 0},
        {"exactly to the end", 10'000, 150'000, -1},
        {"just short of the end", 10'000, 149'999, 159'999},
    };
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that ended the title leaves Danach current. Lang is chosen as next and skipped
        // to, so every case works on the same 160 s.
        if (list.CurrentTitle() != first) {
            ASSERT_TRUE(player.ChooseNextTitle(*artist, *first));
            draws = {0};
            player.SkipTitle();
        }
        // Back to the start of the title, because the case before it may have left the position
        // anywhere.
        player.SeekTitleTo(player.TitleNumber(), 0);
        PlayFor(c.playedMs);
        draws = {0};
        player.SeekBy(c.byMs);
        // No time passes between the seek and this check: reaching the end moves on within the
        // call itself. That differs from the position bar, which stops one millisecond short.
        if (c.positionMs < 0) {
            EXPECT_EQ(list.CurrentTitle(), second);
            continue;
        }
        EXPECT_EQ(list.CurrentTitle(), first);
        EXPECT_EQ(player.PositionMs(), c.positionMs);
        EXPECT_EQ(player.State(), PlayState::playing);
    }
}

// A request names the run of the title it was meant for, and both the number and the range are
// checked. A rejected request changes neither the position nor the count of seeks.
TEST_F(PlaybackTest, APositionForAnotherTitleThanTheCurrentOneIsStale) {
    Play();
    const std::uint64_t lang = player.TitleNumber();
    player.SeekTitleTo(lang, 12'345);
    EXPECT_EQ(player.PositionMs(), 12'345);
    player.SeekTitleTo(lang, 160'001);
    player.SeekTitleTo(lang, -1);
    EXPECT_EQ(player.PositionMs(), 12'345) << "outside the title: nothing";
    EXPECT_EQ(player.SeekCount(), 1u);

    // Lang ends while the request for it is on its way; the player has not looked yet.
    sound.Advance(150'000);
    draws = {0};
    // From 12,345 ms Lang had 147,655 left, so after 150,000 the sound is 2,345 ms into Danach.
    // The player has to take in that change before it compares the number; otherwise the old
    // request would move the new title.
    player.SeekTitleTo(lang, 1'000);
    EXPECT_EQ(list.CurrentTitle(), second);
    EXPECT_EQ(player.PositionMs(), 2'345) << "Danach plays on from where the change left it";
    EXPECT_EQ(player.SeekCount(), 1u);
}

// The file reports 200,000 ms but its sound stops at 80,000. Starting at 30,000 that leaves 50,000
// to play, well before the end time of 190,000, so the end must also be noticed when the stream
// itself stops.
TEST_F(PlaybackTest, AStreamThatStopsBeforeItsReportedLengthEndsTheTitle) {
    sound.AddFileEndingEarly(first->Path, 200'000, 80'000);
    Play();
    PlayFor(49'999);
    EXPECT_EQ(list.CurrentTitle(), first);
    draws = {0};
    PlayFor(1);
    EXPECT_EQ(list.CurrentTitle(), second);
    EXPECT_EQ(sound.PathOf(sound.Playing()), second->Path);
}

// The new offsets leave 40,000 to 180,000 ms, which is 140 s. The stream still stands at the old
// start of 30 s, ahead of the new one, and is moved to 40,000. The progress of -10 is that old
// position measured from the new start, 30 - 40.
TEST_F(PlaybackTest, RefreshingTheTimingOfAPausedTitleKeepsItInsideItsNewOffsets) {
    list.Options.VolumeMode = VolumeMode::relativeToStandard;
    first->Lautstaerke = 50;
    draws = {0};
    player.SkipTitle();  // opened paused at 30 s
    host.Take();
    sound.ClearCalls();
    EditTitle(*first, [](TitleFields& fields) {
        fields.StartOffset = 40'000;
        fields.EndOffset = 20'000;
        fields.Titel = "Neu";
    });
    EXPECT_EQ(player.PlayableSeconds(), 140);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"length: 140", "title: Neu", "volume: 50",
                                                     "time: 00:00 (02:20)", "progress: -10"}));
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"FSOUND_Stream_SetEndTime(#1, 180000)",
                                                      "FSOUND_SetVolume(0, 152)",
                                                      "FSOUND_Stream_SetTime(#1, 40000)"}));
}

// The window still shows the title as the next one when the library has gone on with it: the
// edit follows the sound first, so that it is an edit of the title that plays.
TEST_F(PlaybackTest, AnEditRightAfterTheLibraryChangedTitlesIsOfTheTitleThatPlays) {
    // After 160,500 ms the sound is half a second into Danach, while the player still holds Lang
    // as current.
    Play();
    sound.Advance(160'500);  // into "Danach", with no pass of the main loop since
    EditTitle(*second, [](TitleFields& fields) {
        fields.Titel = "Neu";
        fields.EndOffset = 50'000;
    });
    EXPECT_EQ(list.CurrentTitle(), second);
    EXPECT_EQ(player.PlayableSeconds(), 50);
    const std::vector<std::string> lines = host.Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "ended: Lang") << "the change of titles first";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "title: Neu"), lines.end());
    const std::vector<std::string> calls = SoundCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "FSOUND_Stream_SetEndTime(#2, 50000)"),
              calls.end())
        << "the playing stream ends at the new end";
}

// The old titles have to be let go before the list is changed, so the check on open streams runs
// inside the change itself. Afterwards a next title is picked and told, but its stream is not
// opened.
TEST_F(PlaybackTest, AListLoadLeavesThePlayerIdleWithThePlayButton) {
    EXPECT_FALSE(player.ListLoaded());
    Play();
    host.Take();
    draws = {0};
    player.ReplaceList([this](TitleList& replaced) {
        EXPECT_EQ(sound.OpenStreams(), 0) << "nothing refers to the old list's titles";
        replaced.ClearTitleList();
        AddTitle(AddArtist("Neu"), "Eins");
    });
    EXPECT_TRUE(player.ListLoaded());
    EXPECT_EQ(player.State(), PlayState::idle);
    EXPECT_FALSE(player.PlayRequested());
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"list loaded", "next: Neu - Eins"}));
    EXPECT_EQ(sound.OpenStreams(), 0) << "nothing is queued behind no title";
}

// The observer reads the names and numbers from the view at the moment of each event. The lines
// therefore also prove that Lang is still current when its end is told, and that the length is
// already Danach's before its start is.
TEST_F(PlaybackTest, AMoveOnIsToldInTheOrderOfItsSteps) {
    Play();
    EXPECT_EQ(player.TitleNumber(), 1u);
    player.SkipTitle();
    EXPECT_EQ(host.Take(),
              (std::vector<std::string>{"ended: Lang", "positions changed", "save", "length: 100",
                                        "time: 00:00 (01:40)", "progress: 0", "current: K - Danach",
                                        "next: none"}))
        << "the view is up to date at every event";
    EXPECT_EQ(player.TitleNumber(), 2u);
    EXPECT_EQ(player.State(), PlayState::playing);
}

// Without a title both values are 0. During play the position is asked of the sound at each call,
// whereas the elapsed seconds change only with a pass of the main loop, so after 1,500 ms without
// one they still read 0.
TEST_F(PlaybackTest, TheViewReadsPositionAndLengthOfThePlayablePartFromTheSound) {
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_EQ(player.PlayableMs(), 0);
    Play();
    EXPECT_EQ(player.PlayableMs(), 160'000);
    sound.Advance(1'500);
    EXPECT_EQ(player.PositionMs(), 1'500) << "not only what the last tick saw";
    EXPECT_EQ(player.ElapsedSeconds(), 0);

    player.SeekTo(500);
    EXPECT_EQ(player.ProgressSeconds(), 160) << "beyond the end is the end";
    EXPECT_EQ(player.PositionMs(), 159'999) << "short of it, so the title plays on from there";
    player.SeekTo(-3);
    EXPECT_EQ(player.PositionMs(), 0);
}

// The end lies at 200,000 - 170,000 = 30,000 ms, exactly on the start offset. Such a title must
// not hang or be passed over silently: it ends as if it had been played.
TEST_F(PlaybackTest, AnEndOffsetThatLeavesNothingToPlayEndsTheTitleAtOnce) {
    first->EndOffset = 170'000;  // 200 s long, from 30 s: nothing left
    draws = {0};
    player.TogglePause();
    EXPECT_EQ(list.CurrentTitle(), second) << "moved on as at its end";
    EXPECT_EQ(first->Position, 1) << "and counted as played";

    // The same when an edit leaves the playing title nothing: it ends where it stands.
    host.Take();
    // The end offset now equals Danach's full length. The edit alone does not move on; the next
    // pass of the main loop does.
    EditTitle(*second, [](TitleFields& fields) { fields.EndOffset = 100'000; });
    draws = {0, 0};
    PlayFor(1);
    EXPECT_TRUE(host.Saw("ended: Danach"));
    EXPECT_TRUE(host.Saw("no title playable")) << "Lang was tried again, and neither plays";
    EXPECT_EQ(player.State(), PlayState::idle);
}

// A new path for the playing title opens the new file at once under a new title number, without
// counting the title as played. If the file is gone, the title is marked missing and the next one
// plays.
TEST_F(PlaybackTest, AChangedFileStartsTheTitleAgainOrMovesOnWhenItIsMissing) {
    Play();
    sound.AddFile("/musik/neu.mp3", 90'000);
    EditTitle(*first, [](TitleFields& fields) { fields.Path = "/musik/neu.mp3"; });
    EXPECT_EQ(list.CurrentTitle(), first);
    EXPECT_EQ(sound.PathOf(sound.Playing()), "/musik/neu.mp3");
    EXPECT_EQ(player.TitleNumber(), 2u) << "a new run of the same title";
    EXPECT_EQ(first->Position, 0) << "no rotation";

    host.goneFiles.insert("/musik/weg.mp3");
    EditTitle(*first, [](TitleFields& fields) { fields.Path = "/musik/weg.mp3"; });
    EXPECT_EQ(first->Format, Availability::missing);
    EXPECT_EQ(list.CurrentTitle(), second);
    EXPECT_EQ(sound.OpenStreams(), 1);
    EXPECT_EQ(player.State(), PlayState::playing);
}

// In contrast to a skip, no call stops the channel before the streams are closed.
TEST_F(PlaybackTest, AtTheEndTheStreamIsClosedWithoutStoppingTheChannel) {
    Play();
    player.CloseStreamAtEnd();
    EXPECT_EQ(SoundCalls(),
              (std::vector<std::string>{"FSOUND_Stream_Close(#1)", "FSOUND_Stream_Close(#2)"}))
        << "the queued one too";
    EXPECT_FALSE(player.TitleOpen());
}

// Mode 0 is relative to the standard volume, 1 takes the title's own and 2 the list's. The level
// is what the sound library receives, and 0 % is expected as -1.
struct VolumeCase {
    std::int32_t mode;
    int value;
    int level;
};

class VolumeTest : public PlayerTest, public ::testing::WithParamInterface<VolumeCase> {};

// The title is current but has no stream, and the level still goes to the channel. Only the value
// that belongs to the mode may change, so the list and the title start with different volumes, 50
// and 20.
TEST_P(VolumeTest, TheVolumeSpinSetsTheLevelOfItsMode) {
    const VolumeCase& volume = GetParam();
    list.Options.VolumeMode = VolumeModeOfNumber(volume.mode);
    list.Options.GlobalVolume = 50;
    Title& title = AddCurrentTitle();
    title.Lautstaerke = 20;
    player.SetTitleVolume(volume.value);
    EXPECT_EQ(player.VolumeLevel(), volume.level);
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

// In modes 1 and 2 the level is 256 times the percentage, rounded down, less 1: 33 % gives 84 - 1
// = 83. In mode 0 the standard volume of 50 is the floor and the title covers the remaining 206:
// 50 % gives 50 + 103 - 1 = 152.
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

// The desktop's loudness, 0.0 .. 1.0, as the percentage that the spin box would set.
struct HeardCase {
    std::int32_t mode;
    std::int32_t global;
    double heard;
    int percent;
    int level;
};

class HeardVolumeTest : public PlayerTest, public ::testing::WithParamInterface<HeardCase> {};

// The volume read back is that of the level really set, not the one asked for: 0.6 in mode 0 ends
// at level 152 and reads as 153/256, about 0.598. Unlike a change by the spin box, this one has to
// tell the new percentage.
TEST_P(HeardVolumeTest, TheHeardVolumeSetsThePercentageWhoseLevelComesNearest) {
    const HeardCase& volume = GetParam();
    list.Options.VolumeMode = VolumeModeOfNumber(volume.mode);
    list.Options.GlobalVolume = volume.global;
    const Title& title = AddCurrentTitle();
    player.SetHeardVolume(volume.heard);
    EXPECT_EQ(player.VolumePercent(), volume.percent);
    EXPECT_EQ(volume.mode == 2 ? list.Options.GlobalVolume : title.Lautstaerke, volume.percent);
    EXPECT_EQ(player.VolumeLevel(), volume.level);
    EXPECT_DOUBLE_EQ(player.HeardVolume(), (volume.level + 1) / 256.0);
    EXPECT_EQ(host.lines.back(), "volume: " + std::to_string(volume.percent))
        << "the spin box follows";
}

// For 0.6 in mode 0 the target is 0.6 * 256 = 153.6. A title at 50 % reaches 153 and at 51 %
// already 155, so 50 is nearest. For 0.1 the target of 25.6 lies below the floor of 50, which
// leaves 0 %.
INSTANTIATE_TEST_SUITE_P(
    Modes, HeardVolumeTest,
    ::testing::Values(HeardCase{1, 50, 0.5, 50, 127}, HeardCase{1, 50, 0.0, 0, -1},
                      HeardCase{2, 50, 0.25, 25, 63},
                      // Relative to the standard volume 50: a title's 0 % is heard at 50/256.
                      HeardCase{0, 50, 0.6, 50, 152}, HeardCase{0, 50, 0.1, 0, 49},
                      HeardCase{0, 50, 1.0, 100, 255},
                      // A hand-edited mode is the relative one, as for the level.
                      HeardCase{7, 50, 0.6, 50, 152},
                      // Out of range: asked beyond full, not a number, a standard volume that
                      // leaves the title no say.
                      HeardCase{1, 50, 2.0, 100, 255},
                      HeardCase{1, 50, std::numeric_limits<double>::quiet_NaN(), 0, -1},
                      HeardCase{0, 300, 0.5, 100, 255}));

// The mode is the one in which the volume belongs to the list, and even there nothing may change
// while no title is current.
TEST_F(PlayerTest, WithoutACurrentTitleTheHeardVolumeDoesNothing) {
    list.Options.VolumeMode = VolumeMode::oneForAll;
    player.SetHeardVolume(0.8);
    EXPECT_EQ(list.Options.GlobalVolume, 50);
    EXPECT_TRUE(SoundCalls().empty());
    EXPECT_TRUE(host.lines.empty());
}

// With the standard at 80 and the title at 20 %, the level is 80 + 176 * 0.2 = 115.2, rounded down
// and less 1: 114. The other modes give 51 - 1 = 50 for the title's 20 %, and 204 - 1 = 203 and 25
// - 1 = 24 for the list's 80 and 10 %.
TEST_F(PlayerTest, TheListsVolumeModeAndStandardVolumeSetTheLevelAndTheTitlesVolumeControl) {
    AddCurrentTitle().Lautstaerke = 20;
    list.Options.VolumeMode = VolumeMode::relativeToStandard;
    ChangeOptions([](ListOptions& options) { options.GlobalVolume = 80; });
    EXPECT_EQ(player.VolumeLevel(), 114);
    ChangeOptions([](ListOptions& options) { options.VolumeMode = VolumeMode::absolute; });
    EXPECT_EQ(player.VolumeLevel(), 50);
    ChangeOptions([](ListOptions& options) { options.VolumeMode = VolumeMode::oneForAll; });
    EXPECT_EQ(player.VolumeLevel(), 203);
    ChangeOptions([](ListOptions& options) { options.GlobalVolume = 10; });
    EXPECT_EQ(player.VolumeLevel(), 24);
    EXPECT_EQ(host.Take(),
              (std::vector<std::string>{"volume: 20", "volume: 20", "volume: 80", "volume: 10"}))
        << "the title's volume, in mode 2 the list's";
    // With no title left to take a volume from, the level stays at 24. It is still sent to the
    // channel again, but no volume is told.
    list.ClearCurrent();
    ChangeOptions([](ListOptions& options) { options.VolumeMode = VolumeMode::absolute; });
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(SoundCalls(),
              (std::vector<std::string>{"FSOUND_SetVolume(0, 114)", "FSOUND_SetVolume(0, 50)",
                                        "FSOUND_SetVolume(0, 203)", "FSOUND_SetVolume(0, 24)",
                                        "FSOUND_SetVolume(0, 24)"}));
}

// The three calls are the first setting and the two changes of options, each with 127. Setting 70
// % afterwards adds none, because there is no title to hold it.
TEST_F(PlayerTest, WithoutACurrentTitleTheTitleModesRepeatTheLastLevel) {
    AddCurrentTitle();
    list.Options.VolumeMode = VolumeMode::absolute;
    player.SetTitleVolume(50);
    EXPECT_TRUE(host.lines.empty()) << "the title's own volume, set by its control";
    list.ClearCurrent();
    ChangeOptions([](ListOptions& options) { options.GlobalVolume = 90; });
    ChangeOptions(
        [](ListOptions& options) { options.VolumeMode = VolumeMode::relativeToStandard; });
    player.SetTitleVolume(70);
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>(3, "FSOUND_SetVolume(0, 127)")));
    EXPECT_TRUE(host.lines.empty());
}

// Minutes never turn into hours: 3,725 s is 62 * 60 + 5, so 62:05. They get at least two digits
// and as many more as they need, up to the largest int, and negative values read as 00:00.
TEST(TimeTextTest, ShowsMinutesAndSecondsWithTheMinutesGoingOnPastAnHour) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00:00"},
        {59, "00:59"},
        {65, "01:05"},
        {239, "03:59"},
        {3599, "59:59"},
        {3600, "60:00"},
        {3725, "62:05"},
        {6000, "100:00"},
        {-1, "00:00"},
        {-61, "00:00"},
        {2'147'483'647, "35791394:07"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TimeText(seconds), text) << seconds;
    }
}

}  // namespace
}  // namespace tonvaro::testing
