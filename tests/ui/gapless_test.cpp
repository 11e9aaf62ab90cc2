// The change of titles without a gap, through the program: the next title is opened ahead and
// queued, the library changes at the exact millisecond, the player follows in its tick, and every
// way of changing the next or the current title queues anew, also right after the library has
// changed by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/app_harness.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// One artist, each title with a level of its own (mode 1): drei 5 s (level 75), eins 10 s played
// from 1 s to 8 s (level 101), vier 5 s (level 152), zwei 6 s from 0.5 s (level 203). eins plays,
// zwei is next and queued.
class GaplessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ListSpec plan;
        plan.options.MaxPos = 5;
        plan.options.VolumeMode = VolumeMode::absolute;
        plan.artists = {{"A",
                         {{.titel = "drei", .lengthMs = 5'000, .volume = 30},
                          {.titel = "eins",
                           .lengthMs = 10'000,
                           .startOffset = 1'000,
                           .endOffset = 2'000,
                           .volume = 40},
                          {.titel = "vier", .lengthMs = 5'000, .volume = 60},
                          {.titel = "zwei", .lengthMs = 6'000, .startOffset = 500, .volume = 80}}}};
        h.ForceDraws({1, 2});  // eins after loading; zwei (of drei, vier, zwei) when it starts
        LoadList(h, plan);
        ClickAndSettle(h, h.MainControls().playPauseButton);
        ASSERT_EQ(Shown(), "eins");
        ASSERT_EQ(QueuedPath(), "A-zwei.mp3");
    }

    [[nodiscard]] std::string Shown() const { return h.Text(h.MainControls().titleLabel); }
    [[nodiscard]] std::string NextLine() const { return h.Text(h.MainControls().nextTitleLabel); }
    [[nodiscard]] std::string PlayingPath() const { return h.sound.PathOf(h.sound.Playing()); }
    [[nodiscard]] std::string QueuedPath() const { return h.sound.PathOf(h.sound.Queued()); }
    // Where the stream on the channel stands, in its own milliseconds.
    [[nodiscard]] int Position() const {
        return h.sound.Table().FSOUND_Stream_GetTime(h.sound.Playing());
    }
    [[nodiscard]] int Calls(const std::string& prefix) const {
        const std::vector<std::string>& calls = h.sound.Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& call) {
            return call.starts_with(prefix);
        }));
    }
    [[nodiscard]] int Opens(const std::string& path) const {
        return Calls("FSOUND_Stream_Open(" + path + ",");
    }
    // The library plays ms while the main loop waits, and the user acts in that same wait: the
    // pass handles the action before its next tick has looked at the sound.
    void DuringTheWait(int ms, const std::function<void()>& act) {
        bool done = false;
        h.gui.SetIdleHandler([&](int) {
            if (!done) {
                done = true;
                h.sound.Advance(ms);
                act();
            }
        });
        h.app.Pass();
        h.gui.SetIdleHandler({});
        h.Settle();
    }
    static std::string W(std::string_view utf8) { return Utf8ToWindows1252(utf8); }

    AppHarness h;
};

TEST_F(GaplessTest, TheNextTitleFollowsAtTheExactMillisecondWithItsOwnLevel) {
    EXPECT_EQ(Calls("FSOUND_Stream_Queue(0, #2, 203)"), 1) << "zwei's level, from its first sample";
    h.Wait(6'900);
    EXPECT_EQ(Shown(), "eins");
    EXPECT_EQ(Position(), 7'900);

    h.ForceDraws({0});  // drei, of drei, eins, vier
    h.Wait(300);        // eins ends after 100 ms of it
    EXPECT_EQ(PlayingPath(), "A-zwei.mp3");
    EXPECT_EQ(Position(), 700) << "200 ms from its start offset: none lost, none repeated";
    EXPECT_EQ(h.sound.Volume(), 203);
    EXPECT_EQ(Opens("A-zwei.mp3"), 1) << "the stream opened ahead";
    EXPECT_EQ(Shown(), "zwei");
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:00 (00:05)");
    EXPECT_EQ(NextLine(), W("nächster Titel: A - drei"));
    EXPECT_EQ(QueuedPath(), "A-drei.mp3");
    EXPECT_EQ(h.sound.OpenStreams(), 2) << "eins is closed";
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: drei@0, eins@3, vier@0, zwei@0"});
}

TEST_F(GaplessTest, ZufallstitelQueuesTheNewNextTitleWhichThenFollows) {
    h.ForceDraws({0});  // drei, of drei, vier, zwei
    ClickAndSettle(h, h.MainControls().randomButton);
    EXPECT_EQ(QueuedPath(), "A-drei.mp3");
    EXPECT_EQ(h.sound.OpenStreams(), 2) << "zwei's stream is closed";
    h.Wait(7'200);
    EXPECT_EQ(Shown(), "drei");
    EXPECT_EQ(Position(), 200);
}

TEST_F(GaplessTest, ZufallstitelRightAfterTheChangeDrawsTheTitleAfterTheOneThatPlays) {
    h.ForceDraws({0, 2});  // after zwei: drei, then Zufallstitel's: vier (of drei, eins, vier)
    DuringTheWait(7'100, [&] { h.gui.Click(h.MainControls().randomButton); });
    EXPECT_EQ(Shown(), "zwei");
    EXPECT_EQ(Position(), 600);
    EXPECT_EQ(NextLine(), W("nächster Titel: A - vier"));
    EXPECT_EQ(QueuedPath(), "A-vier.mp3");
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: drei@0, eins@3, vier@0, zwei@0"})
        << "eins has ended and rotated";
}

TEST_F(GaplessTest, AuswahlQueuesTheChosenTitleAlsoThePlayingOneForASecondRun) {
    ClickAndSettle(h, h.MainControls().pickButton);
    h.gui.ClickRow(h.PickerControls().titleView, 2);  // vier
    h.Settle();
    ClickAndSettle(h, h.PickerControls().chooseButton);
    EXPECT_EQ(QueuedPath(), "A-vier.mp3");

    ClickAndSettle(h, h.MainControls().pickButton);
    h.gui.ClickRow(h.PickerControls().titleView, 1);  // eins, which plays
    h.Settle();
    ClickAndSettle(h, h.PickerControls().chooseButton);
    EXPECT_EQ(QueuedPath(), "A-eins.mp3");
    EXPECT_NE(h.sound.Queued(), h.sound.Playing()) << "a stream of its own";
    h.Wait(7'200);
    EXPECT_EQ(Shown(), "eins");
    EXPECT_EQ(Position(), 1'200) << "from its start offset again";
}

TEST_F(GaplessTest, WechselnPlaysTheStreamOpenedAheadAtOnce) {
    FSOUND_STREAM* queued = h.sound.Queued();
    h.ForceDraws({0});
    ClickAndSettle(h, h.MainControls().skipButton);
    EXPECT_EQ(h.sound.Playing(), queued);
    EXPECT_EQ(Position(), 500);
    EXPECT_EQ(Opens("A-zwei.mp3"), 1);
    EXPECT_EQ(Shown(), "zwei");
    EXPECT_EQ(QueuedPath(), "A-drei.mp3");
}

TEST_F(GaplessTest, ASeekToTheEndHoldsUntilReleasedThenTheNextTitleFollows) {
    const ControlId bar = h.MainControls().positionBar;
    h.gui.DragBar(bar, 3);  // the pass's tick sets the bar before this reaches the window
    h.Settle();
    h.gui.DragBar(bar, 7);  // the end of its 7 s
    h.Settle();
    h.Wait(3'000);
    EXPECT_EQ(Shown(), "eins") << "held: the drag may still go back";
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:07 (00:07)");
    h.gui.ReleaseLeftButton();
    h.Settle();   // the release resumes the sound
    h.Wait(300);  // the last millisecond, then zwei
    EXPECT_EQ(Shown(), "zwei");
    EXPECT_EQ(Position(), 799);
}

TEST_F(GaplessTest, PausedJustBeforeTheEndTheChangeWaitsAndComesWithoutAGapOnResume) {
    h.Wait(6'900);
    ClickAndSettle(h, h.MainControls().playPauseButton);
    h.Wait(3'000);
    EXPECT_EQ(Shown(), "eins");
    EXPECT_EQ(Position(), 7'900);
    ClickAndSettle(h, h.MainControls().playPauseButton);
    h.Wait(300);
    EXPECT_EQ(Shown(), "zwei");
    EXPECT_EQ(Position(), 700);
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), "||");
}

TEST_F(GaplessTest, TheTitleDialogEditingTheNextTitleQueuesItAsItNowStands) {
    OpenManagement(h);
    OpenTitleDialog(h, 0, 3);  // zwei
    h.gui.StepSpinBox(TitleDialogControls(h).volumeSpin, -30);
    AcceptTitleDialog(h);
    EXPECT_EQ(Calls("FSOUND_Stream_Queue(0, #2, 127)"), 1) << "the same stream, at its new level";
    EXPECT_EQ(Opens("A-zwei.mp3"), 1);

    OpenTitleDialog(h, 0, 3);
    h.gui.ReplaceText(TitleDialogControls(h).startOffsetField, "1500");
    AcceptTitleDialog(h);
    EXPECT_EQ(Opens("A-zwei.mp3"), 2) << "opened again at its new start";
    EXPECT_EQ(h.sound.OpenStreams(), 2);
    h.Wait(7'200);
    EXPECT_EQ(Shown(), "zwei");
    EXPECT_EQ(Position(), 1'700);
    EXPECT_EQ(h.sound.Volume(), 127);
}

struct EndEdit {
    const char* endOffset;
    int waitMs;  // after the edit, made at 4 s into the file
    int zweiAt;
};

class TitleDialogOnTheCurrentTitle : public GaplessTest,
                                     public ::testing::WithParamInterface<EndEdit> {};

TEST_P(TitleDialogOnTheCurrentTitle, AnotherEndOffsetMovesTheChange) {
    h.Wait(3'000);
    OpenManagement(h);
    OpenTitleDialog(h, 0, 1);  // eins
    h.gui.ReplaceText(TitleDialogControls(h).endOffsetField, GetParam().endOffset);
    AcceptTitleDialog(h);
    h.Wait(GetParam().waitMs);
    EXPECT_EQ(Shown(), "zwei");
    EXPECT_EQ(Position(), GetParam().zweiAt);
}

// An end 2 s later in the file than now, and one before where the title stands: it ends at once.
INSTANTIATE_TEST_SUITE_P(Ends, TitleDialogOnTheCurrentTitle,
                         ::testing::Values(EndEdit{"4000", 2'100, 600}, EndEdit{"7000", 0, 500}));

TEST_F(GaplessTest, DeletingTheNextTitleJustBeforeOrJustAfterTheChangeGivesTheTitleDrawnForIt) {
    // Just before: the title drawn in its place is queued and follows.
    h.Wait(6'900);
    OpenManagement(h);
    SelectInManagement(h, 0, 3);  // zwei
    h.ForceDraws({0});            // drei, of drei, vier
    DeleteAndConfirm(h, ManagementControls(h).deleteTitleButton);
    EXPECT_EQ(QueuedPath(), "A-drei.mp3");
    h.Wait(300);
    EXPECT_EQ(Shown(), "drei");
    EXPECT_EQ(Position(), 200);

    // Just after: the library has gone on with vier, which the user deletes as the next title
    // still shown; it stops, and the title drawn after it plays.
    h.ForceDraws({1});  // vier, of eins, vier
    ClickAndSettle(h, h.MainControls().randomButton);
    ASSERT_EQ(QueuedPath(), "A-vier.mp3");
    SelectInManagement(h, 0, 2);  // vier
    ClickAndSettle(h, ManagementControls(h).deleteTitleButton);
    const ControlId yes = h.gui.FindControl(h.app.Windows().confirmation.id, "Ja");
    h.ForceDraws({1});  // after vier: eins, of drei, eins
    DuringTheWait(5'100, [&] { h.gui.Click(yes); });
    EXPECT_EQ(Shown(), "eins");
    EXPECT_EQ(PlayingPath(), "A-eins.mp3");
    EXPECT_EQ(Position(), 1'000);
    EXPECT_EQ(Outline(h.app.List()), std::vector<std::string>{"A: drei@2, eins@1"})
        << "drei ended and rotated; vier is gone";
}

}  // namespace
}  // namespace tonvaro::testing
