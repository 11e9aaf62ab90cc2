// The option "Interpreten nicht direkt nacheinander": its check box in the management window,
// its key in the list file, and the draw that leaves the current artist out while another one
// can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/app_harness.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

const std::string kKey = "Interpreten trennen = 1\r\n";

class ArtistApartTest : public ::testing::Test {
  protected:
    void Load(const std::vector<ArtistSpec>& artists, bool keepApart,
              std::vector<std::uint32_t> draws = {}) {
        ListSpec plan;
        plan.options.MaxPos = 100;
        plan.options.KeepArtistsApart = keepApart;
        plan.artists = artists;
        h.ForceDraws(std::move(draws));
        LoadList(h, plan);
    }
    void Click(ControlId control) {
        h.gui.Click(control);
        h.Settle();
    }
    [[nodiscard]] std::string Current() const { return h.Text(h.MainControls().titleLabel); }
    [[nodiscard]] std::string Next() {
        const Title* next = h.app.List().NextTitle();
        return next == nullptr ? "" : next->Titel;
    }
    // The number of candidates of the draw made last.
    [[nodiscard]] std::uint32_t LastDrawSize() const { return h.DrawSizes().back(); }

    AppHarness h;
};

TEST_F(ArtistApartTest, TheCheckBoxTurnsTheOptionOnAndTheFileHoldsItsKeyOnlyWhileOn) {
    Load({{"A", {{"a1"}}}, {"B", {{"b1"}}}}, false);
    OpenManagement(h);
    const ControlId box = ManagementControls(h).keepArtistsApartBox;
    EXPECT_FALSE(h.gui.IsChecked(box));
    // Closed untouched: the file of a list that never used the option.
    Click(ManagementControls(h).closeButton);
    const std::string untouched = FileContent("liste.dat");
    EXPECT_EQ(untouched.find("Interpreten"), std::string::npos);

    OpenManagement(h);
    Click(ManagementControls(h).keepArtistsApartBox);
    EXPECT_TRUE(h.app.List().Options.KeepArtistsApart);
    EXPECT_EQ(FileContent("liste.dat"), untouched) << "reaches the file with the next save";
    Click(ManagementControls(h).closeButton);
    const std::string on = FileContent("liste.dat");
    const std::string lastOption = Utf8ToWindows1252("Lautstärke Einstellung = 2\r\n");
    ASSERT_NE(on.find(lastOption), std::string::npos);
    EXPECT_EQ(on.substr(on.find(lastOption) + lastOption.size(), kKey.size()), kKey)
        << "right after the six keys";

    OpenManagement(h);
    EXPECT_TRUE(h.gui.IsChecked(ManagementControls(h).keepArtistsApartBox));
    Click(ManagementControls(h).keepArtistsApartBox);
    EXPECT_FALSE(h.app.List().Options.KeepArtistsApart);
    Click(ManagementControls(h).closeButton);
    EXPECT_EQ(FileContent("liste.dat"), untouched) << "off again, byte for byte as never used";
}

TEST_F(ArtistApartTest, AListOfOneArtistStillPlaysTitleAfterTitle) {
    Load({{"Solo", {{"s1"}, {"s2"}, {"s3"}}}}, true);
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(Current(), "s1");
    EXPECT_EQ(Next(), "s2");
    EXPECT_EQ(LastDrawSize(), 2u) << "every other title of the one artist";
    Click(h.MainControls().skipButton);
    EXPECT_EQ(Current(), "s2");
    EXPECT_EQ(Next(), "s1");
}

TEST_F(ArtistApartTest, WithTwoArtistsTheDrawAndZufallstitelTakeTheOtherArtist) {
    // After loading, nothing is current: every title is drawn from.
    Load({{"A", {{"a1"}, {"a2"}, {"a3"}}}, {"B", {{"b1"}, {"b2"}}}}, true, {0, 0, 1, 0, 2});
    EXPECT_EQ(LastDrawSize(), 5u);
    Click(h.MainControls().playPauseButton);
    EXPECT_EQ(Current(), "a1");
    EXPECT_EQ(LastDrawSize(), 2u) << "the titles of B only";
    EXPECT_EQ(Next(), "b1");
    Click(h.MainControls().randomButton);
    EXPECT_EQ(LastDrawSize(), 2u);
    EXPECT_EQ(Next(), "b2");
    Click(h.MainControls().skipButton);
    EXPECT_EQ(Current(), "b2");
    EXPECT_EQ(LastDrawSize(), 3u) << "the titles of A, a1 among them";
    EXPECT_EQ(Next(), "a1");
    // Without the option the same moves draw from everything but the current title.
    h.app.List().Options.KeepArtistsApart = false;
    Click(h.MainControls().randomButton);
    EXPECT_EQ(LastDrawSize(), 4u);
    EXPECT_EQ(Next(), "a3");
}

TEST_F(ArtistApartTest, ATitleChosenByHandPlaysAsChosen) {
    Load({{"A", {{"a1"}, {"a2"}}}, {"B", {{"b1"}}}}, true);
    Click(h.MainControls().playPauseButton);
    ASSERT_EQ(Current(), "a1");
    ASSERT_EQ(Next(), "b1");
    // "Auswahl": a2, of the artist that plays now.
    Click(h.MainControls().pickButton);
    h.gui.ChooseItem(h.PickerControls().artistChoice, 0);
    h.Settle();
    h.gui.ClickRow(h.PickerControls().titleView, 1);
    h.Settle();
    Click(h.PickerControls().chooseButton);
    EXPECT_EQ(Next(), "a2");
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), Utf8ToWindows1252("nächster Titel: A - a2"));
    Click(h.MainControls().skipButton);
    EXPECT_EQ(Current(), "a2");
    EXPECT_EQ(Next(), "b1") << "and the draw after it leaves A out again";
}

// The program over 200 changes of titles in a list of 20 artists, some titles ending by
// themselves, the others skipped: no artist follows itself.
TEST_F(ArtistApartTest, NoArtistFollowsItselfOver200ChangesOfTwentyArtists) {
    std::vector<ArtistSpec> artists;
    for (int a = 0; a < 20; ++a) {
        ArtistSpec artist{"Interpret " + std::to_string(a), {}};
        for (int t = 0; t < 1 + a % 5; ++t) {
            artist.titles.push_back(
                {"Titel " + std::to_string(a) + "." + std::to_string(t), 2'000});
        }
        artists.push_back(std::move(artist));
    }
    // 60 titles, all of them in the draw: at least 55 candidates whoever plays. The draws are
    // spread over them, without the generator's clock.
    std::mt19937 spread(19);
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 400; ++i) {
        draws.push_back(std::uniform_int_distribution<std::uint32_t>(0, 54)(spread));
    }
    Load(artists, true, draws);
    Click(h.MainControls().playPauseButton);
    std::vector<std::string> played = {h.app.List().CurrentArtist()->Name};
    for (int change = 0; change < 200; ++change) {
        if (change % 2 == 0) {
            Click(h.MainControls().skipButton);
        } else {
            h.Wait(2'400);
        }
        ASSERT_EQ(h.app.Player().State(), PlayState::playing);
        played.push_back(h.app.List().CurrentArtist()->Name);
        ASSERT_NE(played.back(), played[played.size() - 2]) << "change " << change;
    }
    // The draws were spread: every artist played.
    std::sort(played.begin(), played.end());
    played.erase(std::unique(played.begin(), played.end()), played.end());
    EXPECT_EQ(played.size(), 20u);
}

}  // namespace
}  // namespace tonvaro::testing
