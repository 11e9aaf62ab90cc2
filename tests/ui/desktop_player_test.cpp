// The player on the desktop: what it publishes each pass, and the desktop's requests (media
// keys, player widgets) acting as the main window's controls do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/program_data.h"
#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "ui/app_harness.h"

namespace tonvaro::testing {
namespace {

const std::string kAccept = Utf8ToWindows1252("Übernehmen");

class DesktopPlayerTest : public ::testing::Test {
  protected:
    // Three titles of 100 s by two artists; the draws give "eins" first, then "zwei".
    void WriteFiles(ListOptions options = {-65535, -65535, 5, 0, 50, VolumeMode::absolute}) {
        ListSpec plan;
        plan.options = options;
        plan.artists = {{"Die \xC4rzte", {{"eins", 100'000, false, 0, 0, 0, 0, 40}}},
                        {"Zwei", {{"zwei", 100'000}, {"drei", 100'000}}}};
        h.WriteList("liste.dat", plan);
        h.WriteProgramData({{"Liste", "liste.dat"}});
        h.ForceDraws({0, 0, 0, 0});
    }
    void Load() {
        WriteFiles();
        h.StartAndLoad();
    }
    // The desktop asks; the program answers in its next passes.
    void Ask(MediaRequest request, std::int64_t microseconds = 0, double volume = 0.0) {
        EXPECT_TRUE(h.gui.RequestMedia(request, microseconds, volume)) << static_cast<int>(request);
        h.Settle();
    }
    [[nodiscard]] const DesktopPlayerState& Shown() const { return h.gui.PlayerState(); }
    [[nodiscard]] std::string PlayButton() const {
        return h.Text(h.MainControls().playPauseButton);
    }
    [[nodiscard]] int BarValue() const { return h.gui.Control(h.MainControls().positionBar).value; }

    AppHarness h;
};

TEST_F(DesktopPlayerTest, BeforeTheFirstListThePlayerCanDoNothing) {
    WriteFiles();
    ASSERT_TRUE(h.Start());
    h.Settle();
    DesktopPlayerState nothing;
    nothing.volume = Shown().volume;
    nothing.canRaise = true;
    EXPECT_EQ(Shown(), nothing) << "published, allowing nothing but coming forward";
    for (const MediaRequest request :
         {MediaRequest::playPause, MediaRequest::play, MediaRequest::next, MediaRequest::previous,
          MediaRequest::seekBy, MediaRequest::setVolume, MediaRequest::quit}) {
        EXPECT_FALSE(h.gui.RequestMedia(request));
    }
    h.Settle();
    EXPECT_FALSE(h.app.Ended());
    EXPECT_NE(h.app.Windows().chooser.id, 0);
    // A second start in the folder raises the player: the chooser comes forward.
    h.gui.SwitchAway();
    EXPECT_TRUE(h.gui.RequestMedia(MediaRequest::raise));
    h.Settle();
    EXPECT_EQ(h.gui.ForegroundWindow(), h.Chooser());

    h.gui.ChooseItem(h.ChooserControls().listChoice, 1);
    h.Press(h.Chooser(), kAccept);
    const DesktopPlayerState& loaded = Shown();
    EXPECT_TRUE(loaded.canPlay && loaded.canPause && loaded.canGoNext && loaded.canSetVolume &&
                loaded.canRaise && loaded.canQuit);
    EXPECT_FALSE(loaded.canSeek) << "no title is open yet";
    EXPECT_FALSE(loaded.canGoPrevious) << "nothing to go back to or to restart";
    EXPECT_EQ(loaded.status, PlaybackStatus::stopped);
    EXPECT_EQ(loaded.track, 0u);
}

TEST_F(DesktopPlayerTest, PlayPauseNextAndStopActAsTheButtons) {
    Load();
    Ask(MediaRequest::playPause);  // as the first press of '>': the first title starts
    EXPECT_EQ(PlayButton(), "||");
    DesktopPlayerState playing = Shown();
    EXPECT_EQ(playing.status, PlaybackStatus::playing);
    EXPECT_EQ(playing.artist, "Die \xC4rzte");
    EXPECT_EQ(playing.title, "eins");
    EXPECT_EQ(playing.path, "Die \xC4rzte-eins.mp3") << "as the list has it";
    EXPECT_EQ(playing.lengthMicroseconds, 100'000'000);
    EXPECT_TRUE(playing.canSeek);
    const std::uint64_t first = playing.track;
    EXPECT_NE(first, 0u);

    h.Wait(2'000);
    EXPECT_EQ(Shown().positionMicroseconds, 2'000'000);
    EXPECT_EQ(Shown().track, first);

    Ask(MediaRequest::play);  // playing already: nothing
    EXPECT_EQ(PlayButton(), "||");
    Ask(MediaRequest::pause);
    EXPECT_EQ(PlayButton(), ">");
    EXPECT_TRUE(h.sound.Paused());
    EXPECT_EQ(Shown().status, PlaybackStatus::paused);
    h.sound.ClearCalls();
    Ask(MediaRequest::pause);  // paused already
    Ask(MediaRequest::stop);   // no stop of its own: it pauses, and it is paused
    EXPECT_EQ(std::count(h.sound.Calls().begin(), h.sound.Calls().end(), "FSOUND_SetPaused(0, 0)"),
              0);
    Ask(MediaRequest::play);
    EXPECT_EQ(PlayButton(), "||");
    Ask(MediaRequest::stop);
    EXPECT_EQ(PlayButton(), ">");
    Ask(MediaRequest::playPause);
    EXPECT_EQ(PlayButton(), "||");

    Ask(MediaRequest::next);  // "Wechseln"
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "zwei");
    const DesktopPlayerState& next = Shown();
    EXPECT_EQ(next.title, "zwei");
    EXPECT_EQ(next.artist, "Zwei");
    EXPECT_NE(next.track, first);
    EXPECT_EQ(next.positionMicroseconds, 0);
    EXPECT_EQ(next.status, PlaybackStatus::playing);
}

TEST_F(DesktopPlayerTest, SeeksAreStepsToTheMillisecondWithinThePlayablePart) {
    Load();
    Ask(MediaRequest::playPause);
    const std::uint64_t track = Shown().track;
    const std::uint64_t seeks = Shown().seeks;
    h.sound.ClearCalls();
    Ask(MediaRequest::setPosition, 30'000'000);
    EXPECT_EQ(BarValue(), 30);
    EXPECT_EQ(std::count(h.sound.Calls().begin(), h.sound.Calls().end(), "FSOUND_SetPaused(0, 1)"),
              0)
        << "one step, the sound never held";
    EXPECT_EQ(Shown().positionMicroseconds, 30'000'000);
    EXPECT_EQ(Shown().seeks, seeks + 1) << "the desktop hears of it once";
    h.Wait(1'000);
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:31 (01:40)");

    Ask(MediaRequest::setPosition, 11'879'000);
    Ask(MediaRequest::seekBy, 6'000'000);
    EXPECT_EQ(Shown().positionMicroseconds, 17'879'000) << "to the millisecond";
    Ask(MediaRequest::seekBy, -11'500'500);
    EXPECT_EQ(Shown().positionMicroseconds, 6'379'000);
    EXPECT_EQ(BarValue(), 6);
    Ask(MediaRequest::seekBy, -60'000'000);
    EXPECT_EQ(BarValue(), 0) << "the start at most";
    Ask(MediaRequest::seekBy, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Shown().positionMicroseconds, 0);
    EXPECT_EQ(Shown().seeks, seeks + 6);
    EXPECT_EQ(Shown().track, track);

    // While paused the bar moves too, and the title stays paused.
    Ask(MediaRequest::pause);
    Ask(MediaRequest::setPosition, 50'000'000);
    EXPECT_EQ(BarValue(), 50);
    EXPECT_TRUE(h.sound.Paused());
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:50 (01:40)");
    Ask(MediaRequest::play);

    // Past the end the title is over, as with "Wechseln", however far.
    Ask(MediaRequest::seekBy, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "zwei");
    EXPECT_NE(Shown().track, track);
    EXPECT_EQ(Shown().positionMicroseconds, 0);
}

TEST_F(DesktopPlayerTest, APositionForATitleThatEndedMeanwhileMovesNoOtherTitle) {
    Load();
    Ask(MediaRequest::playPause);
    Ask(MediaRequest::setPosition, 99'800'000);
    const std::uint64_t eins = Shown().track;
    const std::uint64_t seeks = Shown().seeks;
    // Sent for eins, which ends before the program looks at the request: zwei follows it.
    ASSERT_TRUE(h.gui.RequestMedia(MediaRequest::setPosition, 1'000'000));
    h.sound.Advance(300);
    h.Settle();
    EXPECT_EQ(Shown().title, "zwei");
    EXPECT_NE(Shown().track, eins);
    EXPECT_EQ(Shown().positionMicroseconds, 100'000);
    EXPECT_EQ(Shown().seeks, seeks);
}

// Previous within three seconds is another title; later it is the same title moved back to its
// start, a move the desktop hears of.
TEST_F(DesktopPlayerTest, PreviousIsOfferedWhileATitleIsOpenAndARestartIsAMove) {
    Load();
    Ask(MediaRequest::playPause);
    EXPECT_TRUE(Shown().canGoPrevious);
    const std::uint64_t first = Shown().track;
    h.Wait(5'000);
    const std::uint64_t seeks = Shown().seeks;
    Ask(MediaRequest::previous);
    EXPECT_EQ(Shown().track, first);
    EXPECT_EQ(Shown().positionMicroseconds, 0);
    EXPECT_EQ(Shown().seeks, seeks + 1);
    h.Wait(1'000);
    EXPECT_EQ(Shown().seeks, seeks + 1) << "playing on is no move";

    Ask(MediaRequest::next);
    const std::uint64_t second = Shown().track;
    EXPECT_EQ(Shown().title, "zwei");
    Ask(MediaRequest::previous);
    EXPECT_EQ(Shown().title, "eins");
    EXPECT_NE(Shown().track, first) << "started again: a new track";
    EXPECT_NE(Shown().track, second);
    EXPECT_EQ(Shown().status, PlaybackStatus::playing);

    // Paused, the title is still open: it can go back.
    Ask(MediaRequest::pause);
    EXPECT_TRUE(Shown().canGoPrevious);
}

TEST_F(DesktopPlayerTest, ADragOfTheBarIsAMoveTheDesktopHearsOf) {
    Load();
    Ask(MediaRequest::playPause);
    const std::uint64_t seeks = Shown().seeks;
    // The user drags while the program waits, as on the desktop.
    bool dragged = false;
    h.gui.SetIdleHandler([&](int) {
        if (!std::exchange(dragged, true)) {
            h.gui.DragBar(h.MainControls().positionBar, 40);
        }
    });
    h.Settle();
    h.gui.SetIdleHandler({});
    h.gui.ReleaseLeftButton();
    h.Settle();
    EXPECT_EQ(Shown().positionMicroseconds, 40'000'000);
    EXPECT_EQ(Shown().seeks, seeks + 1);
    h.Wait(3'000);
    EXPECT_EQ(Shown().seeks, seeks + 1) << "playing on is no move";
}

TEST(DesktopVolume, ActsAsTheSpinBoxInEachVolumeMode) {
    struct Case {
        std::int32_t mode;
        double asked;
        int spin;
        int level;
    };
    const Case cases[] = {
        {1, 0.5, 50, 127},
        {1, 0.0, 0, -1},
        {2, 0.25, 25, 63},
        // Relative to the standard volume 50: a title's 0 % is still heard at 50/256.
        {0, 0.6, 50, 152},
        {0, 0.1, 0, 49},
        {0, 1.0, 100, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.asked);
        AppHarness h;
        ListSpec plan;
        plan.options = {-65535, -65535, 5, 0, 50, VolumeModeOfNumber(c.mode)};
        plan.artists = {{"A", {{"eins", 100'000}}}};
        h.WriteList("liste.dat", plan);
        h.WriteProgramData({{"Liste", "liste.dat"}});
        h.StartAndLoad();
        h.gui.Click(h.MainControls().playPauseButton);
        h.Settle();
        ASSERT_TRUE(h.gui.RequestMedia(MediaRequest::setVolume, 0, c.asked));
        h.Settle();
        EXPECT_EQ(h.gui.Control(h.MainControls().volumeSpin).value, c.spin);
        EXPECT_EQ(h.sound.Volume(), c.level);
        EXPECT_DOUBLE_EQ(h.gui.PlayerState().volume, (c.level + 1) / 256.0);
    }
}

TEST_F(DesktopPlayerTest, TheTitlesPictureFollowsOnceFoundAndNeverStaysWithTheNextTitle) {
    Load();
    // The titles' files lie in the working folder, beside the cover.
    { std::ofstream("cover.jpg") << "\xFF\xD8\xFF"; }
    const std::string cover = (std::filesystem::current_path() / "cover.jpg").string();
    // Passes of the loop, a millisecond apart, until the lookup has ended (a few seconds at most).
    const auto passUntilPictured = [this] {
        for (int pass = 0; pass < 5000 && Shown().picturePath.empty(); ++pass) {
            h.Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    Ask(MediaRequest::playPause);
    ASSERT_EQ(Shown().title, "eins");
    passUntilPictured();
    EXPECT_EQ(Shown().picturePath, cover);
    EXPECT_EQ(Shown().album, "") << "the files carry no tags";

    Ask(MediaRequest::next);
    ASSERT_EQ(Shown().title, "zwei");
    EXPECT_EQ(Shown().picturePath, "") << "the new title's own lookup has only begun";
    passUntilPictured();
    EXPECT_EQ(Shown().picturePath, cover);
}

// The close box while the picture of the current title is being looked up: the title is a valid
// WAV of 4 million empty chunks, whose lookup once took TagLib 40 s, and the program's end
// waited for it. Now the lookup walks a bounded part of the file, and the end never waits.
TEST_F(DesktopPlayerTest, ClosingDuringAPictureLookupEndsTheProgram) {
    WriteFiles();
    {
        std::ofstream wav("Die \xC4rzte-eins.mp3", std::ios::binary);
        const auto le32 = [&wav](std::uint32_t value) {
            for (int i = 0; i < 4; ++i) {
                wav.put(static_cast<char>(value >> (8 * i)));
            }
        };
        constexpr std::uint32_t kChunks = 4'000'000;
        wav << "RIFF";
        le32(4 + 24 + 8 * kChunks + 8 + 4);
        wav << "WAVEfmt ";
        le32(16);
        wav.write("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00", 16);
        const std::string empty("junk\0\0\0\0", 8);
        for (std::uint32_t i = 0; i < kChunks; ++i) {
            wav << empty;
        }
        wav << "data";
        le32(4);
        wav.write("\0\0\0\0", 4);
    }
    h.StartAndLoad();
    Ask(MediaRequest::playPause);
    ASSERT_EQ(Shown().title, "eins") << "its lookup has begun";
    h.gui.ClickCloseBox(h.MainWindow());
    h.Settle();
    EXPECT_TRUE(h.app.Ended());
    EXPECT_EQ(h.app.ExitCode(), 0);
}

TEST_F(DesktopPlayerTest, RaiseBringsTheMainWindowBackAndQuitEndsWithBothFilesSaved) {
    Load();
    Ask(MediaRequest::playPause);
    h.gui.Minimise(h.MainWindow());
    h.Settle();
    Ask(MediaRequest::raise);
    EXPECT_FALSE(h.gui.Window(h.MainWindow()).minimised);
    EXPECT_EQ(h.gui.ForegroundWindow(), h.MainWindow());

    h.gui.DragWindow(h.MainWindow(), {310, 220});
    h.Settle();
    h.app.Data().KnownLists[0].Name = "Umbenannt";
    Ask(MediaRequest::quit);
    EXPECT_TRUE(h.app.Ended());
    EXPECT_EQ(h.app.ExitCode(), 0);
    TitleList saved;
    h.ReadList("liste.dat", saved);
    EXPECT_EQ(saved.Options.WindowX, 310);
    ProgramData data;
    ASSERT_TRUE(ReadProgramData(data));
    EXPECT_EQ(data.KnownLists[0].Name, "Umbenannt");
    EXPECT_EQ(h.sound.OpenStreams(), 0);
}

TEST_F(DesktopPlayerTest, RequestsFollowEachOtherAndTheClicksInTheOrderTheyCame) {
    Load();
    h.gui.Click(h.MainControls().playPauseButton);
    ASSERT_TRUE(h.gui.RequestMedia(MediaRequest::playPause));  // allowed: a list is loaded
    h.Settle();
    EXPECT_EQ(PlayButton(), ">") << "started by the click, paused by the request";
    EXPECT_EQ(h.gui.LastInputWindow(), h.MainWindow());
}

}  // namespace
}  // namespace tonvaro::testing
