// The titles played in a run, as "Previous" steps back through them.
#include "playback/play_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvaro {
namespace {

class PlayHistoryTest : public ::testing::Test {
  protected:
    // Titles "0", "1", ... of one artist each, all of them present.
    Title& Add(int count = 1) {
        Title* last = nullptr;
        for (int i = 0; i < count; ++i) {
            Artist& artist = list.AddArtist();
            artist.Name = "A" + std::to_string(list.Titles().size());
            last = &list.AddTitle(artist);
            last->Titel = std::to_string(list.Titles().size() - 1);
            last->Format = Availability::present;
            artists.push_back(&artist);
        }
        return *last;
    }
    Title& TitleAt(int index) { return *list.TitleOfArtist(ArtistAt(index), 0); }
    Artist& ArtistAt(int index) { return *artists[static_cast<std::size_t>(index)]; }
    void Played(int index) { history.Played(ArtistAt(index), TitleAt(index)); }
    // Steps back from the current title until nothing is left; the names in order.
    std::vector<std::string> StepBackFrom(const Title* current) {
        std::vector<std::string> names;
        for (bool can = history.CanStepBack(current); can; can = history.CanStepBack(current)) {
            const auto before = history.StepBack(current);
            EXPECT_TRUE(before.has_value());
            if (!before) {
                break;
            }
            names.push_back(before->title->Titel);
            current = before->title;
        }
        EXPECT_FALSE(history.StepBack(current).has_value());
        return names;
    }

    TitleList list;
    std::vector<Artist*> artists;
    PlayHistory history;
};

TEST_F(PlayHistoryTest, StepsBackFromTheCurrentTitleWhetherItStartedOrNot) {
    Add(4);
    for (int i : {0, 1, 2}) {
        Played(i);
    }
    // "2" plays: its own entry is the newest.
    EXPECT_EQ(StepBackFrom(&TitleAt(2)), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(history.Size(), 1u) << "the first title stays, as the one that plays now";

    history.Clear();
    for (int i : {0, 1, 2}) {
        Played(i);
    }
    // "3" could not start, so it has no entry: back is "2".
    EXPECT_EQ(StepBackFrom(&TitleAt(3)), (std::vector<std::string>{"2", "1", "0"}));
}

TEST_F(PlayHistoryTest, KeepsTheLastHundredTitles) {
    Add(105);
    for (int i = 0; i < 105; ++i) {
        Played(i);
    }
    EXPECT_EQ(history.Size(), PlayHistory::kCapacity);
    const std::vector<std::string> back = StepBackFrom(&TitleAt(104));
    ASSERT_EQ(back.size(), 99u);
    EXPECT_EQ(back.front(), "103");
    EXPECT_EQ(back.back(), "5");
}

TEST_F(PlayHistoryTest, ForgetsRemovedTitlesAndArtistsWhereverTheyStand) {
    Add(3);
    for (int i : {0, 1, 0, 2, 1}) {
        Played(i);
    }
    history.Forget(TitleAt(0));
    EXPECT_EQ(StepBackFrom(&TitleAt(1)), (std::vector<std::string>{"2", "1"}));

    history.Clear();
    for (int i : {0, 1, 0, 2, 1}) {
        Played(i);
    }
    history.Forget(*artists[1]);
    EXPECT_EQ(StepBackFrom(&TitleAt(2)), (std::vector<std::string>{"0", "0"}));
}

// A title whose file went missing cannot play again: it is passed over, and stays only while
// nothing before it can play.
TEST_F(PlayHistoryTest, PassesOverTitlesWhoseFileIsMissing) {
    Add(4);
    for (int i : {0, 1, 2, 3}) {
        Played(i);
    }
    TitleAt(2).Format = Availability::missing;
    EXPECT_EQ(StepBackFrom(&TitleAt(3)), (std::vector<std::string>{"1", "0"}));

    history.Clear();
    for (int i : {2, 3}) {
        Played(i);
    }
    EXPECT_FALSE(history.CanStepBack(&TitleAt(3)));
    EXPECT_FALSE(history.StepBack(&TitleAt(3)));
    EXPECT_EQ(history.Size(), 2u) << "nothing changes when there is nothing to go back to";
}

}  // namespace
}  // namespace tonvaro
