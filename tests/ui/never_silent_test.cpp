// A title that cannot be played never silences the program for good: it is moved on from as at
// its end (and counts as played), and when no title of the list plays, the program stops and
// says so, until the user tries again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/app_harness.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

std::string W(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

const std::string kNonePlays = W("Kein Titel der Liste lässt sich abspielen.");

// Titles "t0", "t1", ... of artist "A", 5 s each, files "A-t0.mp3", ...
ListSpec Titles(int count) {
    ListSpec plan;
    plan.options.MaxPos = count;
    ArtistSpec artist{"A", {}};
    for (int i = 0; i < count; ++i) {
        artist.titles.push_back({.titel = "t" + std::to_string(i), .lengthMs = 5'000});
    }
    plan.artists = {artist};
    return plan;
}

std::string FileOf(int title) {
    return "A-t" + std::to_string(title) + ".mp3";
}

class NeverSilentTest : public ::testing::Test {
  protected:
    void Load(int titles, std::vector<std::uint32_t> draws) {
        h.ForceDraws(std::move(draws));
        LoadList(h, Titles(titles));
    }
    // Gone since the list was loaded: a drive unplugged, a file deleted.
    void Remove(int title) {
        std::filesystem::remove(FileOf(title));
        h.sound.FailOpen(FileOf(title), 9);
    }
    // There, but no longer a file the sound library can read.
    void Spoil(int title) { h.sound.FailOpen(FileOf(title), 11); }
    void Restore(int title) {
        std::ofstream(FileOf(title), std::ios::binary) << "audio";
        h.sound.AddFile(FileOf(title), 5'000);
    }
    void Click(ControlId control) { ClickAndSettle(h, control); }
    [[nodiscard]] std::string Text(ControlId control) const { return h.Text(control); }
    [[nodiscard]] int Opens() const {
        const std::vector<std::string>& calls = h.sound.Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const auto& call) {
            return call.starts_with("FSOUND_Stream_Open(");
        }));
    }
    [[nodiscard]] std::vector<std::int32_t> Positions() {
        std::vector<std::int32_t> positions;
        for (const Title& title : h.app.List().Titles()) {
            positions.push_back(title.Position);
        }
        return positions;
    }

    AppHarness h;
};

TEST_F(NeverSilentTest, AMissingFileIsMovedOnFromAsAtItsEndAndCountsAsPlayed) {
    Load(4, {1, 0, 1});  // t1 next; when it fails: t0, and t3 after it (t1 failed, t2, t3)
    Remove(1);
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(Text(h.MainControls().titleLabel), "t0");
    EXPECT_EQ(Text(h.MainControls().timeLabel), "00:00 (00:05)");
    EXPECT_EQ(Text(h.MainControls().playPauseButton), "||");
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), FileOf(0));
    EXPECT_EQ(h.sound.PathOf(h.sound.Queued()), FileOf(3));
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: t0@0, t1@3, t2@0, t3@0"});
}

class EveryFileGone : public NeverSilentTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryFileGone, ItSaysSoAtOnceAndTriesAgainOnRequest) {
    const int titles = GetParam();
    Load(titles, {0, 0, 0, 0});
    for (int i = 0; i < titles; ++i) {
        Remove(i);
    }
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(Text(h.MainControls().artistLabel), kNonePlays);
    EXPECT_EQ(Text(h.MainControls().titleLabel), "Fehlen die Dateien? '>' versucht es erneut.");
    EXPECT_EQ(Text(h.MainControls().timeLabel), "00:00 (00:00)");
    EXPECT_EQ(Text(h.MainControls().playPauseButton), ">");
    EXPECT_EQ(h.sound.OpenStreams(), 0);
    EXPECT_EQ(Opens(), std::min(titles, 3)) << "no title tried twice, nor every one";
    EXPECT_EQ(h.app.Player().State(), PlayState::idle);

    // "Wechseln" tries again; with a file back, '>' plays it.
    Click(h.MainControls().skipButton);
    EXPECT_GT(Opens(), std::min(titles, 3));
    EXPECT_EQ(Text(h.MainControls().artistLabel), kNonePlays);
    Restore(0);
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(Text(h.MainControls().titleLabel), "t0");
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), FileOf(0));
    EXPECT_FALSE(h.sound.Paused());
}

// One title; four, where three failures in a row make it look at the files; a list far larger
// than anyone would try one by one.
INSTANTIATE_TEST_SUITE_P(Lists, EveryFileGone, ::testing::Values(1, 4, 3'000));

TEST_F(NeverSilentTest, WhenTheFilesGoWhileItPlaysWhatIsOpenPlaysOutThenItStopsWithNoStaleTime) {
    Load(4, {0, 0});  // t0, then t1
    Click(h.MainControls().playPauseButton);
    h.Wait(2'100);
    EXPECT_EQ(Text(h.MainControls().timeLabel), "00:02 (00:05)");
    for (int i = 0; i < 4; ++i) {
        Remove(i);
    }
    h.Wait(3'000);
    EXPECT_EQ(Text(h.MainControls().titleLabel), "t1") << "opened ahead before the files went";
    h.Wait(5'100);
    EXPECT_EQ(Text(h.MainControls().artistLabel), kNonePlays);
    EXPECT_EQ(Text(h.MainControls().timeLabel), "00:00 (00:00)");
    EXPECT_EQ(h.gui.Control(h.MainControls().positionBar).maximum, 0);
    EXPECT_EQ(h.sound.OpenStreams(), 0);
}

TEST_F(NeverSilentTest, ATitleThatBecameUnreadableIsSkippedWhenItComesUpAgain) {
    Load(4, {0, 0, 0});  // t0; t1 after it; t0 again after t1 (of t0, t2, t3)
    Click(h.MainControls().playPauseButton);
    Spoil(0);  // the open stream plays on
    h.Wait(5'100);
    ASSERT_EQ(Text(h.MainControls().titleLabel), "t1");
    ASSERT_EQ(h.app.List().NextTitle()->Titel, "t0");
    EXPECT_EQ(h.sound.Queued(), nullptr);
    h.ForceDraws({1, 0});  // with t0 current: t2 (of t1, t2, t3); then any
    h.Wait(5'100);
    EXPECT_EQ(Text(h.MainControls().titleLabel), "t2");
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), FileOf(2));
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{3, 2, 0, 0}))
        << "t0 rotated as played twice, t1 once";
}

TEST_F(NeverSilentTest, AMissingNextTitleIsNotQueuedThePlayerMovesOnAtTheEndAndQueuesAgain) {
    Load(4, {0, 0, 1, 1});  // t0, next t1; with t1 current t2 (of t0, t2, t3), then t3
    Remove(1);
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(h.sound.Queued(), nullptr) << "t1 does not open";
    h.Wait(5'100);  // t0 ends, the channel stops, the tick moves on
    EXPECT_EQ(Text(h.MainControls().titleLabel), "t2");
    EXPECT_EQ(h.sound.PathOf(h.sound.Queued()), FileOf(3)) << "gapless again";
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{2, 3, 0, 0}));
    h.Wait(5'100);
    EXPECT_EQ(Text(h.MainControls().titleLabel), "t3");
    EXPECT_EQ(h.sound.Table().FSOUND_Stream_GetTime(h.sound.Playing()), 100)
        << "the 100 ms after t2's end";
}

}  // namespace
}  // namespace tonvaro::testing
