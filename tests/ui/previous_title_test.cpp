// "Previous", from the main window's Ctrl+Left and from the desktop: back to the title played
// before within the first three seconds of a title, the current title from its start after them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/text_encoding.h"
#include "ui/app_harness.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

enum class Input { controlLeft, desktop };

std::string InputName(Input input) {
    return input == Input::controlLeft ? "ControlLeft" : "Desktop";
}

// Three titles of three artists, 10 s each; "eins" starts 1.5 s into its file, so it has 8 s to
// play. With the first candidate drawn each time, they play in their order: a title that played
// goes back to 4, beyond the draw (MaxPos 1), and "drei" comes into it after the first move on.
class PreviousTitleScenario {
  protected:
    explicit PreviousTitleScenario(Input input) : input_(input) {}

    void Load() {
        ListSpec plan;
        plan.options.MaxPos = 1;
        plan.options.lastPos = 4;
        plan.artists = {{"A", {{.titel = "eins", .lengthMs = 10'000, .startOffset = 1'500}}},
                        {"B", {{.titel = "zwei", .lengthMs = 10'000, .position = 1}}},
                        {"C", {{.titel = "drei", .lengthMs = 10'000, .position = 2}}}};
        LoadList(h, plan);
    }
    void Click(ControlId control) {
        h.gui.Click(control);
        h.Settle();
    }
    void Play() { Click(h.MainControls().playPauseButton); }
    void Skip() { Click(h.MainControls().skipButton); }
    // The user asks for the title before; false when the desktop was not offered it.
    bool Previous() {
        bool offered = true;
        if (input_ == Input::controlLeft) {
            if (h.gui.ForegroundWindow() != h.MainWindow()) {
                h.gui.SwitchTo(h.MainWindow());
            }
            h.gui.PressKeyShortcut(h.MainWindow(), KeyShortcut::controlLeft);
        } else {
            offered = h.gui.RequestMedia(MediaRequest::previous);
        }
        h.Settle();
        return offered;
    }
    // Lets the current title play on to that many milliseconds of its playable part.
    void PlayTo(int ms) { h.Wait(ms - h.app.Player().PositionMs()); }

    [[nodiscard]] std::string Current() const { return h.Text(h.MainControls().titleLabel); }
    [[nodiscard]] std::string NextLine() const { return h.Text(h.MainControls().nextTitleLabel); }
    [[nodiscard]] static std::string Next(const std::string& line) {
        return Utf8ToWindows1252("nächster Titel: ") + line;
    }
    // Where the stream on the channel stands in its file.
    [[nodiscard]] int FilePosition() const {
        return h.sound.Table().FSOUND_Stream_GetTime(h.sound.Playing());
    }
    [[nodiscard]] std::vector<std::int32_t> Positions() {
        std::vector<std::int32_t> positions;
        for (const Title& title : h.app.List().Titles()) {
            positions.push_back(title.Position);
        }
        return positions;
    }

    Input input_;
    AppHarness h;
};

class PreviousTitleTest : public PreviousTitleScenario, public ::testing::TestWithParam<Input> {
  protected:
    PreviousTitleTest() : PreviousTitleScenario(GetParam()) {}
};

// The input and how long "zwei", the second title, has played when the user asks.
class PreviousTitleAtTest : public PreviousTitleScenario,
                            public ::testing::TestWithParam<std::tuple<Input, int>> {
  protected:
    PreviousTitleAtTest() : PreviousTitleScenario(std::get<0>(GetParam())) {}
};

TEST_P(PreviousTitleAtTest, WithinThreeSecondsTheTitleBeforeComesBackAfterThemTheTitleRestarts) {
    const int playedMs = std::get<1>(GetParam());
    Load();
    Play();
    Skip();
    ASSERT_EQ(Current(), "zwei");
    ASSERT_EQ(NextLine(), Next("C - drei"));
    PlayTo(playedMs);
    const std::vector<std::int32_t> positions = Positions();
    const std::string saved = FileContent("liste.dat");
    const std::uint64_t number = h.app.Player().TitleNumber();

    ASSERT_TRUE(Previous());
    if (playedMs < 3'000) {
        // "eins" again from its offset; "zwei" is announced next, as it was before it started.
        EXPECT_EQ(Current(), "eins");
        EXPECT_EQ(h.Text(h.MainControls().artistLabel), "A");
        EXPECT_EQ(NextLine(), Next("B - zwei"));
        EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "A-eins.mp3");
        if (h.sound.Queued() != nullptr) {
            EXPECT_EQ(h.sound.PathOf(h.sound.Queued()), "B-zwei.mp3") << "queued to follow";
        }
        EXPECT_EQ(FilePosition(), 1'500);
        EXPECT_NE(h.app.Player().TitleNumber(), number);
    } else {
        EXPECT_EQ(Current(), "zwei");
        EXPECT_EQ(NextLine(), Next("C - drei"));
        EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "B-zwei.mp3");
        EXPECT_EQ(FilePosition(), 0);
        EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:00 (00:10)");
        EXPECT_EQ(h.gui.Control(h.MainControls().positionBar).value, 0);
        EXPECT_EQ(h.app.Player().TitleNumber(), number) << "the same title, moved back";
    }
    EXPECT_EQ(h.app.Player().State(), PlayState::playing);
    EXPECT_EQ(h.sound.OpenStreams(), h.sound.Queued() == nullptr ? 1 : 2)
        << "the title and the one queued to follow";
    // Nothing ended: no rotation, and the file stays as the last move on wrote it.
    EXPECT_EQ(Positions(), positions);
    EXPECT_EQ(FileContent("liste.dat"), saved);
    h.Wait(1'000);
    EXPECT_EQ(h.app.Player().PositionMs(), 1'000) << "and it plays on";
}

INSTANTIATE_TEST_SUITE_P(Inputs, PreviousTitleAtTest,
                         ::testing::Combine(::testing::Values(Input::controlLeft, Input::desktop),
                                            ::testing::Values(0, 1'200, 2'999, 3'000, 7'000)),
                         [](const ::testing::TestParamInfo<std::tuple<Input, int>>& param) {
                             return InputName(std::get<0>(param.param)) + "After" +
                                    std::to_string(std::get<1>(param.param)) + "ms";
                         });

TEST_P(PreviousTitleTest, WithNothingPlayedBeforeOnlyTheTitleRestarts) {
    Load();
    // Before anything played there is nothing to go back to or to restart.
    const bool offered = Previous();
    EXPECT_EQ(offered, input_ == Input::controlLeft) << "the desktop is not offered it";
    EXPECT_EQ(h.sound.OpenStreams(), 0);
    EXPECT_EQ(h.app.Player().State(), PlayState::idle);
    EXPECT_EQ(NextLine(), Next("A - eins"));

    Play();
    PlayTo(1'000);
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins");
    EXPECT_EQ(FilePosition(), 1'500) << "its start offset";
    EXPECT_EQ(NextLine(), Next("B - zwei")) << "the next title stays";
    EXPECT_EQ(h.app.Player().State(), PlayState::playing);
}

TEST_P(PreviousTitleTest, HeldDownItStepsBackTitleByTitle) {
    Load();
    Play();
    Skip();
    Skip();
    ASSERT_EQ(Current(), "drei");
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "zwei");
    EXPECT_EQ(NextLine(), Next("C - drei"));
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins");
    EXPECT_EQ(NextLine(), Next("B - zwei")) << "the title interrupted last";
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins") << "the first title of the run only restarts";
    EXPECT_EQ(NextLine(), Next("B - zwei"));
    EXPECT_EQ(h.sound.OpenStreams(), h.sound.Queued() == nullptr ? 1 : 2)
        << "the title and the one queued to follow";
}

TEST_P(PreviousTitleTest, ADeletedTitleIsNoLongerThereToGoBackTo) {
    Load();
    Play();
    Skip();
    Skip();
    ASSERT_EQ(Current(), "drei");
    const auto deleteInManagement = [this](int artist, int row) {
        OpenManagement(h);
        SelectInManagement(h, artist, row);
        ClickAndSettle(h, row < 0 ? ManagementControls(h).deleteArtistButton
                                  : ManagementControls(h).deleteTitleButton);
        h.Press(h.app.Windows().confirmation.id, "Ja");
        ClickAndSettle(h, ManagementControls(h).closeButton);
    };

    // "zwei", the title before, goes: back means "eins", the one before it.
    deleteInManagement(1, 0);
    ASSERT_EQ(Current(), "drei");
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins");
    EXPECT_EQ(NextLine(), Next("C - drei"));
    Skip();
    ASSERT_EQ(Current(), "drei");

    // Then "eins" goes with its artist: nothing is left before "drei", which restarts.
    deleteInManagement(0, -1);
    ASSERT_EQ(Current(), "drei");
    PlayTo(500);
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "drei");
    EXPECT_EQ(h.app.Player().PositionMs(), 0);
    EXPECT_EQ(h.app.Player().State(), PlayState::playing);
}

TEST_P(PreviousTitleTest, WhilePausedItGoesBackOrRestartsAndStaysPaused) {
    Load();
    Play();
    Skip();
    PlayTo(1'000);
    Play();  // "||": paused
    ASSERT_EQ(h.app.Player().State(), PlayState::paused);

    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins");
    EXPECT_EQ(NextLine(), Next("B - zwei"));
    EXPECT_EQ(h.app.Player().State(), PlayState::paused);
    EXPECT_TRUE(h.sound.Paused());
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), ">");
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:00 (00:08)");
    h.Wait(4'000);
    EXPECT_EQ(FilePosition(), 1'500) << "nothing plays while paused";

    // Four seconds into "eins", paused: it restarts and stays paused.
    Play();
    PlayTo(4'000);
    Play();
    ASSERT_EQ(h.app.Player().State(), PlayState::paused);
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins");
    EXPECT_EQ(FilePosition(), 1'500);
    EXPECT_EQ(h.app.Player().State(), PlayState::paused);
    EXPECT_TRUE(h.sound.Paused());
    EXPECT_EQ(h.Text(h.MainControls().timeLabel), "00:00 (00:08)");
    EXPECT_EQ(h.gui.Control(h.MainControls().positionBar).value, 0);
    Play();
    h.Wait(600);
    EXPECT_EQ(h.app.Player().PositionMs(), 600) << "resumed from the start";
}

// A file gone since it played: "Previous" passes over it as a move on would, to the title before
// it, or, with none left, starts the current title again; it never leaves the player silent.
TEST_P(PreviousTitleTest, ATitleBeforeWhoseFileIsGoneIsPassedOver) {
    Load();
    Play();
    Skip();
    Skip();
    ASSERT_EQ(Current(), "drei");
    const auto gone = [this](const std::string& file) {
        std::filesystem::remove(file);
        h.sound.FailOpen(file, 9);
    };
    gone("B-zwei.mp3");
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins") << "the title before the gone one";
    EXPECT_EQ(NextLine(), Next("C - drei"));
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "A-eins.mp3");
    EXPECT_EQ(h.app.Player().State(), PlayState::playing);

    Skip();
    ASSERT_EQ(Current(), "drei");
    PlayTo(1'000);
    gone("A-eins.mp3");
    const std::uint64_t number = h.app.Player().TitleNumber();
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "drei") << "nothing before plays: the title starts again";
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "C-drei.mp3");
    EXPECT_EQ(FilePosition(), 0);
    EXPECT_NE(h.app.Player().TitleNumber(), number);
    EXPECT_EQ(h.app.Player().State(), PlayState::playing);
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), "||");
    h.Wait(1'000);
    EXPECT_EQ(h.app.Player().PositionMs(), 1'000) << "and it plays on";
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "drei") << "the gone titles left the history";
}

// The title brought back is rotated when it ends, as every title is; the interrupted one is not,
// since it did not end, and it is the one that follows.
TEST_P(PreviousTitleTest, TheTitleBroughtBackIsRotatedWhenItEndsAndTheInterruptedOneFollows) {
    Load();
    Play();
    Skip();  // "eins" goes back to 4, the others come one nearer
    ASSERT_EQ(Positions(), (std::vector<std::int32_t>{4, 0, 1}));
    PlayTo(1'000);
    ASSERT_TRUE(Previous());
    ASSERT_EQ(Current(), "eins");
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{4, 0, 1}));

    PlayTo(7'900);
    EXPECT_EQ(Current(), "eins");
    h.Wait(900);  // its 8 s are over
    EXPECT_EQ(Current(), "zwei");
    EXPECT_EQ(FilePosition() / 1'000, 0) << "from its start";
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{4, 0, 0})) << "zwei was never sent back";
    TitleList saved;
    h.ReadList("liste.dat", saved);
    std::vector<std::int32_t> savedPositions;
    for (const Title& title : saved.Titles()) {
        savedPositions.push_back(title.Position);
    }
    EXPECT_EQ(savedPositions, (std::vector<std::int32_t>{4, 0, 0}));
    // From "zwei" back again: "eins", which played last.
    ASSERT_TRUE(Previous());
    EXPECT_EQ(Current(), "eins");
}

INSTANTIATE_TEST_SUITE_P(Inputs, PreviousTitleTest,
                         ::testing::Values(Input::controlLeft, Input::desktop),
                         [](const ::testing::TestParamInfo<Input>& param) {
                             return InputName(param.param);
                         });

}  // namespace
}  // namespace tonvaro::testing
