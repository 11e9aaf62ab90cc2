// The main window driving the player: the rotation through the program, timing, pause, seeking,
// volume and the fitted lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "ui/app_harness.h"

namespace tonvaro::testing {
namespace {

// Drives the program through its main window, with sound, time and random draws under the test's
// control, and compares the labels, the sound calls and the saved list with expected values. A
// test describes a list, passes it to Load with the draws to force, clicks through Click and moves
// time on with Wait. The draws must be in place before loading, because loading already draws the
// next title. A forced draw is an index into the candidates of that draw, counted in the order of
// the list.
class MainWindowTest : public ::testing::Test {
  protected:
    // Both files and the forced draws have to be in place before the start, which reads the files
    // and takes the first draw. The portal is registered under the number 1, the value that a
    // title's videoSharingId refers to.
    void Load(const ListSpec& plan, std::vector<std::uint32_t> draws = {}) {
        h.WriteList("liste.dat", plan);
        h.WriteProgramData({{"Liste", "liste.dat"}},
                           {{"Portal", "https://video.example/watch?v=[ID]", 1}});
        h.ForceDraws(std::move(draws));
        h.StartAndLoad();
    }
    // Settling after the click lets the program handle it first, so that a check that follows sees
    // the outcome and not the state before the click.
    void Click(ControlId control) {
        h.gui.Click(control);
        h.Settle();
    }
    // Positions as the list file holds them, in the file's order.
    std::vector<std::int32_t> SavedPositions() {
        // Reads the file again instead of asking the running program, so a rotation that stayed in
        // memory shows up as a difference.
        TitleList saved;
        h.ReadList("liste.dat", saved);
        std::vector<std::int32_t> positions;
        for (const Title& title : saved.Titles()) {
            positions.push_back(title.Position);
        }
        return positions;
    }
    std::string TitleShown() { return h.Text(h.MainControls().titleLabel); }

    AppHarness h;
};

// The first draw has A, B and C as candidates, and index 1 takes B. The second leaves out B, which
// is starting, and index 0 takes A. With MaxPos 1 a title at position 2 cannot be drawn, and the
// playing title is left out as well, so one candidate remains from then on and the cycle A, C, B
// no longer depends on chance.
TEST_F(MainWindowTest, ThreeTitlesSettleIntoTheFixedCycleWithTheFileSavedAfterEachTitle) {
    ListSpec plan;
    plan.options.MaxPos = 1;
    plan.artists = {{"A", {{"A", 3'000}, {"B", 3'000}, {"C", 3'000}}}};
    // B next after loading; at the first start A (of A, C).
    Load(plan, {1, 0});
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), Utf8ToWindows1252("nächster Titel: A - B"));
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(TitleShown(), "B");
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), Utf8ToWindows1252("nächster Titel: A - A"));
    struct Step {
        std::string playing;
        std::vector<std::int32_t> positions;  // A, B, C after the previous title ended
    };
    // A title that ends goes to position 3 - 1 = 2, and the others above 0 move down by one. When
    // A ends, {0, 2, 0} becomes {2, 1, 0}: C plays, A at 2 lies beyond MaxPos, and B at 1 is the
    // one candidate. The fourth row differs from the first in C, which had not yet been played at
    // the first.
    const Step steps[] = {{"A", {0, 2, 0}}, {"C", {2, 1, 0}}, {"B", {1, 0, 2}},
                          {"A", {0, 2, 1}}, {"C", {2, 1, 0}}, {"B", {1, 0, 2}}};
    for (const Step& step : steps) {
        // This is 300 ms more than a title lasts. The surplus adds up to 1,800 ms over the six
        // steps, still less than one title, so each check falls within the title expected there.
        h.Wait(3'300);
        EXPECT_EQ(TitleShown(), step.playing);
        EXPECT_EQ(SavedPositions(), step.positions) << "while " << step.playing << " plays";
    }
    // Every draw after the first start had exactly one candidate.
    const std::vector<std::uint32_t>& sizes = h.DrawSizes();
    EXPECT_EQ(sizes[0], 3u);
    EXPECT_EQ(sizes[1], 2u);
    for (std::size_t i = 2; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i], 1u) << "draw " << i;
    }
}

TEST_F(MainWindowTest, TheTitleBarShowsTheFileFormatsVersion) {
    ListSpec plan;
    plan.artists = {{"Solo", {{"Lied", 2'000}}}};
    Load(plan);
    EXPECT_EQ(h.gui.WindowTitle(h.MainWindow()), "Tonvaro Zufallsspieler  -RC 1-");
}

// The playing title is not a candidate for the next one, so a list of one title has nothing to
// draw as soon as it starts. At its end the stream is closed and the hint takes the place of the
// names. Its new position is 1 - 1 = 0, the same as before.
TEST_F(MainWindowTest, AOneTitleListPlaysOnceThenNothingIsLeftToDraw) {
    ListSpec plan;
    plan.artists = {{"Solo", {{"Lied", 2'000}}}};
    Load(plan);
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(TitleShown(), "Lied");
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel),
              Utf8ToWindows1252("nächster Titel: - keine Auswahl -"));
    h.Wait(2'400);
    EXPECT_EQ(h.Text(h.MainControls().artistLabel),
              Utf8ToWindows1252("Es steht kein Titel zur Auswahl. Mögliche Ursachen:"));
    EXPECT_EQ(TitleShown(), "Kein Titel eingegeben oder zu hohe 'max. Pos.'?");
    EXPECT_EQ(h.sound.OpenStreams(), 0);
    EXPECT_EQ(SavedPositions(), std::vector<std::int32_t>{0});
}

// Positions 4 and 9 both exceed MaxPos 1, so a press finds no candidate. It must neither rotate
// the positions nor leave a stream open, however often it is repeated.
TEST_F(MainWindowTest, WithEveryTitleBeyondMaxPosRepeatedPressesChangeNothing) {
    ListSpec plan;
    plan.options.MaxPos = 1;
    plan.artists = {{"A", {{"x", 1000, false, 4}, {"y", 1000, false, 9}}}};
    Load(plan);
    for (int press = 0; press < 3; ++press) {
        Click(h.MainControls().playPauseButton);
        EXPECT_EQ(TitleShown(), "Kein Titel eingegeben oder zu hohe 'max. Pos.'?");
    }
    EXPECT_EQ(h.app.List().Titles().front()->Position, 4);
    EXPECT_EQ(h.sound.OpenStreams(), 0);
}

// The playable length is 200 - 30 - 10 = 160 seconds, which the label shows as 02:40 and the bar
// takes as its maximum. After 159.9 seconds the title still plays and the label, rounding down,
// says 02:39; 300 ms later the end offset has been reached and the next title runs.
TEST_F(MainWindowTest, OffsetsSetTheStartTheLengthAndTheEnd) {
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"lang", 200'000, false, 0, 0, 30'000, 10'000}, {"danach"}}}};
    Load(plan, {0, 0});
    Click(h.MainControls().playPauseButton);
    ASSERT_EQ(TitleShown(), "lang");
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:00 (02:40)");
    EXPECT_EQ(h.gui.Control(h.MainControls().positionBar).maximum, 160);
    h.Wait(159'900);
    EXPECT_EQ(TitleShown(), "lang");
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "02:39 (02:40)");
    h.Wait(300);
    EXPECT_EQ(TitleShown(), "danach");
}

// Skipping with nothing current opens the drawn title but leaves it paused. The start offset takes
// 5 of the 100 seconds, hence 01:35, and the time stays at 00:00 until play is pressed.
TEST_F(MainWindowTest, SkipBeforeTheFirstStartOpensTheTitlePausedAndPlayResumesIt) {
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"eins", 100'000, false, 0, 0, 5'000}, {"zwei"}}}};
    Load(plan, {0, 0});
    h.sound.ClearCalls();
    Click(h.MainControls().skipButton);
    EXPECT_EQ(TitleShown(), "eins");
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), ">");
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:00 (01:35)");
    EXPECT_TRUE(h.sound.Paused());
    // The calls were cleared before the skip, so the first match of each belongs to it. If the
    // pause were missing, its search would give end(), which is not below the play call, and the
    // comparison would fail.
    const auto& calls = h.sound.Calls();
    const auto pause = std::find(calls.begin(), calls.end(), "FSOUND_SetPaused(0, 1)");
    const auto play = std::find(calls.begin(), calls.end(), "FSOUND_Stream_Play(0, #1)");
    EXPECT_LT(pause, play) << "paused before it plays, so nothing is heard";
    h.Wait(3'000);
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:00 (01:35)");

    Click(h.MainControls().playPauseButton);
    EXPECT_FALSE(h.sound.Paused());
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), "||");
    EXPECT_EQ(h.gui.Control(h.MainControls().playPauseButton).toolTip,
              "pausiert aktuellen Titel (Strg+Leertaste)");
    h.Wait(2'100);
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:02 (01:35)");
}

// The bar counts seconds. A first press on it may still be a plain click, so the sound is held
// from the second movement on. Let go at 40, the title runs for 1.2 seconds more and shows 00:41.
TEST_F(MainWindowTest, ADragOfTheBarHoldsTheSoundUntilLetGoAndAClickOrAKeyNever) {
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"eins", 100'000}, {"zwei"}}}};
    Load(plan, {0, 0});
    Click(h.MainControls().playPauseButton);
    const ControlId bar = h.MainControls().positionBar;
    h.gui.DragBar(bar, 30);
    h.Settle();
    EXPECT_FALSE(h.sound.Paused()) << "a click, so far";
    h.gui.DragBar(bar, 35);
    h.Settle();
    EXPECT_TRUE(h.sound.Paused());
    h.gui.DragBar(bar, 40);
    h.Wait(600);
    EXPECT_EQ(h.gui.GetValue(bar), 40) << "the tick leaves a dragged bar alone";
    h.gui.ReleaseLeftButton();
    h.Settle();
    EXPECT_FALSE(h.sound.Paused()) << "at once, not at the next pass";
    h.Wait(1'200);
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:41 (01:40)");

    h.sound.ClearCalls();
    // A click to 60 and five key steps of 1 lead to 65, and one more second gives 01:06. None of
    // these six inputs may pause the sound.
    h.InputDuringWait([&] { h.gui.ClickBar(bar, 60); });
    for (int i = 0; i < 5; ++i) {  // a held arrow key
        h.InputDuringWait([&] { h.gui.StepBarWithKeys(bar, 1); });
    }
    EXPECT_EQ(std::count(h.sound.Calls().begin(), h.sound.Calls().end(), "FSOUND_SetPaused(0, 1)"),
              0)
        << "each a step that the sound goes on from";
    h.Wait(1'000);
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "01:06 (01:40)");
}

// The expected levels of modes 1 and 2 agree with 256 * volume / 100, rounded down, minus 1: 50
// gives 127, 100 gives 255 and 0 gives -1. In mode 2 the volume is the global one, 40 + 10 steps =
// 50. In mode 0 the global volume and the title's are combined, so a title volume of 0 still
// yields 49.
TEST_F(MainWindowTest, TheVolumeSpinGivesTheLevelsOfEachMode) {
    struct Case {
        std::int32_t mode;
        std::int32_t global;
        std::int32_t titleVolume;
        int steps;  // from the spin box's start
        int level;
    };
    const Case cases[] = {
        {1, 50, 50, 0, 127}, {1, 50, 50, -50, -1}, {1, 50, 50, 50, 255},
        {0, 50, 50, 0, 152}, {0, 50, 0, 0, 49},    {2, 40, 0, 10, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " steps " << c.steps);
        AppHarness local;
        ListSpec plan;
        plan.options.VolumeMode = VolumeModeOfNumber(c.mode);
        plan.options.GlobalVolume = c.global;
        plan.options.MaxPos = 5;
        plan.artists = {{"A", {{"eins", 100'000, false, 0, 0, 0, 0, c.titleVolume}}}};
        local.WriteList("liste.dat", plan);
        local.WriteProgramData({{"Liste", "liste.dat"}});
        local.StartAndLoad();
        local.gui.Click(local.MainControls().playPauseButton);
        local.Settle();
        if (c.steps != 0) {
            local.gui.StepSpinBox(local.MainControls().volumeSpin, c.steps);
            local.Settle();
        }
        EXPECT_EQ(local.sound.Volume(), c.level);
    }
}

// The artist label holds 360 / 10 = 36 of the 40 characters and is cut without dots. The next
// title's line would have 16 + 40 + 3 + 80 = 139 characters; 340 / 6 leaves 56, the dots included.
// Its size in bytes counts characters because Windows-1252 has one byte for each. A text that
// fits, such as "kurz", gets no tooltip.
TEST_F(MainWindowTest, LongNamesAreCutToFitWithTheFullTextAsTooltip) {
    // The fake measures 10 pixels per character in bold Arial and 6 otherwise.
    const std::string artist(40, 'a');
    const std::string next(80, 'n');
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{artist, {{"kurz"}, {next}}}};
    Load(plan, {0, 0});
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(h.Text(h.MainControls().artistLabel), std::string(36, 'a'));
    EXPECT_EQ(h.gui.Control(h.MainControls().artistLabel).toolTip, artist);
    EXPECT_EQ(h.gui.Control(h.MainControls().titleLabel).toolTip, "");
    const std::string line = h.Text(h.MainControls().nextTitleLabel);
    EXPECT_EQ(line.size(), 340u / 6u);
    EXPECT_TRUE(line.ends_with("..."));
    EXPECT_EQ(h.gui.Control(h.MainControls().nextTitleLabel).toolTip,
              Utf8ToWindows1252("nächster Titel: ") + artist + " - " + next);
}

// The button depends on the current title, not on the next one: after loading, "mit" is already
// drawn but the button stays disabled until it starts. The title's id replaces [ID] in the address
// of portal 1.
TEST_F(MainWindowTest, TheVideoButtonFollowsTheCurrentTitleAndOpensItsPage) {
    ListSpec plan;
    plan.options.MaxPos = 5;
    TitleSpec withVideo{"mit"};
    withVideo.id = "abc";
    withVideo.videoSharingId = 1;
    plan.artists = {{"A", {withVideo, {"ohne"}}}};
    Load(plan, {0, 0});
    const ControlId video = h.MainControls().videoButton;
    EXPECT_FALSE(h.gui.IsEnabled(video));
    Click(h.MainControls().playPauseButton);
    ASSERT_EQ(TitleShown(), "mit");
    EXPECT_TRUE(h.gui.IsEnabled(video));
    Click(h.MainControls().videoButton);
    EXPECT_EQ(h.gui.OpenedWebAddresses(),
              std::vector<std::string>{"https://video.example/watch?v=abc"});
    Click(h.MainControls().skipButton);
    EXPECT_EQ(TitleShown(), "ohne");
    EXPECT_FALSE(h.gui.IsEnabled(video));
}

// The third draw has "zwei" and "drei" as candidates, and index 1 takes "drei". The previous next
// title, "zwei", stays among them, so a redraw may give the same title again.
TEST_F(MainWindowTest, RandomTitleRedrawsTheNextTitleAmongTheCandidates) {
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"eins"}, {"zwei"}, {"drei"}}}};
    Load(plan, {0, 0, 1});
    Click(h.MainControls().playPauseButton);
    ASSERT_EQ(TitleShown(), "eins");
    Click(h.MainControls().randomButton);
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel),
              Utf8ToWindows1252("nächster Titel: A - drei"));
    EXPECT_EQ(h.DrawSizes().back(), 2u) << "only the playing title is left out";
}

}  // namespace
}  // namespace tonvaro::testing
