/*
 * These tests check the list in memory: artists own runs of titles, and all runs lie one after
 * another in a single chain. Most of them start from the same small list, change it and compare
 * two views, the run of one artist and the chain of all titles, which must agree after each
 * change. They also check that the references to the current and the next title are cleared when
 * their target goes. The last test covers RefreshFormat, which looks at the disk.
 */
#include "core/title_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_util.h"

namespace tonvaro {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// Reads only the titles of this artist. If a run had lost its end, names of the next artist would
// appear here.
std::vector<std::string> RunNames(const Artist& artist) {
    std::vector<std::string> names;
    for (const Title& title : ArtistRun(artist)) {
        names.push_back(title.Titel);
    }
    return names;
}

// Follows the whole chain, so the result shows the order of the runs as well as the order inside
// them.
std::vector<std::string> AllNames(const TitleList& list) {
    std::vector<std::string> names;
    for (const Title& title : list.Titles()) {
        names.push_back(title.Titel);
    }
    return names;
}

// Artists A (a1, a2, a3), B (no titles) and C (c1).
class TitleListTest : public ::testing::Test {
  protected:
    // The body runs after the members are set up, so the artists already exist here. The chain
    // becomes a1, a2, a3, c1, and B has no place in it yet.
    TitleListTest() {
        for (const char* name : {"a1", "a2", "a3"}) {
            list_.AddTitle(a_).Titel = name;
        }
        list_.AddTitle(c_).Titel = "c1";
    }

    // Must stay first: the references below are initialized by calls on it. They also rely on an
    // artist staying where it is when further ones are added.
    TitleList list_;
    Artist& a_ = Named(list_.AddArtist(), "A");
    Artist& b_ = Named(list_.AddArtist(), "B");
    Artist& c_ = Named(list_.AddArtist(), "C");

  private:
    static Artist& Named(Artist& artist, const char* name) {
        artist.Name = name;
        return artist;
    }
};

TEST(TitleListStart, IsEmptyWithNoStoredWindowAndNoLoadedList) {
    const TitleList list;
    EXPECT_EQ(list.Options.WindowX, -1);
    EXPECT_EQ(list.Options.WindowY, -1);
    EXPECT_EQ(list.LoadedListIndex, -1);
    EXPECT_EQ(list.Options.MaxPos, 0);
    EXPECT_EQ(list.Options.VolumeMode, VolumeMode::relativeToStandard);
    EXPECT_TRUE(list.Artists().empty());
    EXPECT_TRUE(list.Titles().empty());
    EXPECT_EQ(list.CurrentTitle(), nullptr);
}

TEST_F(TitleListTest, TheFirstTitleOfAnArtistGoesToTheEndOfTitles) {
    // B stands between A and C, but its run starts at the end of the chain because it had no title
    // before. A further title for A goes to the end of A's run instead, ahead of c1.
    Title& b1 = list_.AddTitle(b_);
    b1.Titel = "b1";
    EXPECT_EQ(AllNames(list_), (std::vector<std::string>{"a1", "a2", "a3", "c1", "b1"}));
    EXPECT_EQ(b_.FirstTitle(), &b1);
    EXPECT_EQ(RunNames(b_), std::vector<std::string>{"b1"});
    list_.AddTitle(a_).Titel = "a4";
    EXPECT_EQ(AllNames(list_), (std::vector<std::string>{"a1", "a2", "a3", "a4", "c1", "b1"}));
    EXPECT_EQ(RunNames(c_), std::vector<std::string>{"c1"});
    const Title& fresh = list_.AddTitle(c_);
    EXPECT_TRUE(fresh.Titel.empty() && fresh.Path.empty() && fresh.Position == 0);
}

TEST_F(TitleListTest, RemovingTitlesKeepsTheRunsWhole) {
    Title* a2 = list_.TitleOfArtist(a_, 1);
    list_.RemoveTitle(a_, 0);
    EXPECT_EQ(a_.FirstTitle(), a2);
    EXPECT_EQ(a_.TitleCount(), 2);
    EXPECT_EQ(RunNames(a_), (std::vector<std::string>{"a2", "a3"}));
    EXPECT_EQ(list_.TitleOfArtist(a_, 1)->Titel, "a3");

    // Two titles are left, so 2 is one past the end. Both this index and -1 are ignored.
    list_.RemoveTitle(a_, 2);
    list_.RemoveTitle(a_, -1);
    EXPECT_EQ(a_.TitleCount(), 2);

    list_.RemoveTitle(c_, 0);
    EXPECT_EQ(c_.TitleCount(), 0);
    EXPECT_EQ(c_.FirstTitle(), nullptr);
    EXPECT_EQ(AllNames(list_), (std::vector<std::string>{"a2", "a3"}));
}

TEST_F(TitleListTest, TitleOfArtistOutsideTheRunIsNone) {
    EXPECT_EQ(list_.TitleOfArtist(a_, 2)->Titel, "a3");
    EXPECT_EQ(list_.TitleOfArtist(a_, 3), nullptr);
    EXPECT_EQ(list_.TitleOfArtist(a_, -1), nullptr);
    EXPECT_EQ(list_.TitleOfArtist(b_, 0), nullptr);
}

TEST_F(TitleListTest, RemovingAnArtistRemovesItsRunAndTheReferencesIntoIt) {
    // Current points into the artist to be removed and next into another one, so the test sees
    // that just the references into A are cleared.
    list_.SetCurrent(a_, *list_.TitleOfArtist(a_, 1));
    list_.SetNext(c_, *c_.FirstTitle());
    list_.RemoveArtist(a_);
    EXPECT_EQ(list_.CurrentTitle(), nullptr);
    EXPECT_EQ(list_.CurrentArtist(), nullptr);
    EXPECT_EQ(list_.NextArtist(), &c_);
    ASSERT_EQ(list_.Artists().size(), 2u);
    EXPECT_EQ(list_.Artists()[0]->Name, "B");
    EXPECT_EQ(AllNames(list_), std::vector<std::string>{"c1"});

    // Artist C still exists after this, yet NextArtist becomes null together with NextTitle: the
    // two are cleared as a pair.
    list_.RemoveTitle(c_, 0);
    EXPECT_EQ(list_.NextTitle(), nullptr);
    EXPECT_EQ(list_.NextArtist(), nullptr);
    list_.RemoveArtist(b_);
    EXPECT_EQ(list_.Artists().size(), 1u);
}

TEST_F(TitleListTest, ClearingKeepsOptionsAndTheLoadedIndex) {
    list_.Options.MaxPos = 9;
    list_.LoadedListIndex = 3;
    list_.SetNext(c_, *c_.FirstTitle());
    list_.ClearTitleList();
    EXPECT_TRUE(list_.Artists().empty());
    EXPECT_TRUE(list_.Titles().empty());
    EXPECT_EQ(list_.NextTitle(), nullptr);
    EXPECT_EQ(list_.NextArtist(), nullptr);
    EXPECT_EQ(list_.Options.MaxPos, 9);
    EXPECT_EQ(list_.LoadedListIndex, 3);
}

TEST_F(TitleListTest, ARearrangedRunKeepsItsPlaceAndItsRecords) {
    Title* a1 = list_.TitleOfArtist(a_, 0);
    Title* a3 = list_.TitleOfArtist(a_, 2);
    list_.SetCurrent(a_, *a3);
    // The new order names each title of the run once, by pointer. The records are linked anew and
    // not copied, so a3 is still the same object and the current title stays valid.
    const std::vector<Title*> reversed{a3, list_.TitleOfArtist(a_, 1), a1};
    list_.RearrangeRun(a_, reversed);
    EXPECT_EQ(a_.FirstTitle(), a3);
    EXPECT_EQ(RunNames(a_), (std::vector<std::string>{"a3", "a2", "a1"}));
    EXPECT_EQ(AllNames(list_), (std::vector<std::string>{"a3", "a2", "a1", "c1"}));
    EXPECT_EQ(list_.CurrentTitle()->Titel, "a3");
    EXPECT_EQ(list_.Titles().front(), a3);

    Title& c2 = list_.AddTitle(c_);
    c2.Titel = "c2";
    // This run lies at the end of the chain, so the last element has to change too, along with the
    // link back from it.
    const std::vector<Title*> swapped{&c2, c_.FirstTitle()};
    list_.RearrangeRun(c_, swapped);
    EXPECT_EQ(AllNames(list_), (std::vector<std::string>{"a3", "a2", "a1", "c2", "c1"}));
    EXPECT_EQ(list_.Titles().back()->Titel, "c1");
    EXPECT_EQ(TitleChain::Previous(list_.Titles().back())->Titel, "c2");
}

TEST(RefreshFormat, TwoOnlyForAFileWithAtLeastOneByte) {
    TempFolder folder;
    WriteBytes(folder.File("song.mp3"), "x");
    WriteBytes(folder.File("empty.mp3"), "");
    struct Case {
        std::string path;
        Availability format;
    };
    // The last path has a zero byte after the name of an existing file. Handed to the system as a
    // C string it would end there and find song.mp3, so it has to count as missing.
    const Case cases[] = {
        {folder.File("song.mp3"), Availability::present},
        {folder.File("empty.mp3"), Availability::missing},
        {folder.File("missing.mp3"), Availability::missing},
        {folder.path(), Availability::missing},
        {folder.path() + "/", Availability::missing},
        {"", Availability::missing},
        {folder.File("song.mp3") + std::string(1, '\0') + "x", Availability::missing},
    };
    for (const Case& c : cases) {
        Title title;
        // A value that is neither of the two expected ones, so the check fails if RefreshFormat
        // returns early without setting Format.
        title.Format = static_cast<Availability>(7);
        title.Path = c.path;
        RefreshFormat(title);
        EXPECT_EQ(title.Format, c.format) << c.path;
    }
}

}  // namespace
}  // namespace tonvaro
