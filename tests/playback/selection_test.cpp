// Drawing and choosing the next title, the rotation of positions, removals and the sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "playback/player.h"
#include "player_fixture.h"

namespace tonvaro::testing {
namespace {

using SelectionTest = PlayerTest;

TEST_F(SelectionTest, AOneTitleListPlaysOnceAndThenOnlyWhenChosenByHand) {
    Artist& artist = AddArtist("Solo");
    Title& only = AddTitle(artist, "Eins");
    // draws holds the indices the next draws will answer, and offered collects how many candidates
    // each of them had.
    draws = {0};
    player.DrawNextTitle();
    EXPECT_EQ(list.NextTitle(), &only);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"next: Solo - Eins"}));

    player.TogglePause();
    EXPECT_NE(player.State(), PlayState::idle);
    EXPECT_EQ(list.CurrentTitle(), &only);
    EXPECT_EQ(list.NextTitle(), nullptr) << "the current title is never a candidate";
    EXPECT_TRUE(host.Saw("next: none"));

    host.Take();
    // The whole length of the title, 03:20, so this runs exactly to its end.
    PlayFor(200'000);
    EXPECT_EQ(only.Position, 0) << "p is 0 with one title";
    EXPECT_EQ(player.State(), PlayState::idle);
    EXPECT_EQ(list.CurrentTitle(), &only) << "the current title stays after an empty advance";
    EXPECT_EQ(sound.Playing(), nullptr);
    // The order counts too: the positions are changed before the save, so the saved list holds
    // them, and only then is it found that nothing can follow.
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"time: 03:20 (03:20)", "progress: 200",
                                                     "ended: Eins", "positions changed", "save",
                                                     "nothing to play", "next: none"}));

    // Choosing by hand passes over the rule that the current title is no candidate, which is the
    // one way to hear this title again.
    EXPECT_TRUE(player.ChooseNextTitle(artist, only));
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"next: Solo - Eins"}));
    player.TogglePause();
    EXPECT_NE(player.State(), PlayState::idle);
    EXPECT_EQ(sound.PathOf(sound.Playing()), only.Path);
    // Over the whole test only the first call drew. With no candidates left the draw function
    // isn't asked, and a choice by hand doesn't ask it either.
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{1}));
}

// The draw numbers its candidates in the artists' order, each run in its own, also where an edit
// has left a run elsewhere in the chain: a title added to an artist without titles goes to its
// end, behind the runs of the artists after it.
TEST_F(SelectionTest, CandidatesAreNumberedInTheArtistsOrderWhereverTheRunsStand) {
    for (const bool runsInOrder : {true, false}) {
        SCOPED_TRACE(runsInOrder ? "runs in the artists' order" : "a run at the chain's end");
        // Both passes use the same list, so the second one has to start empty. The references of
        // the first pass end with it.
        list.ClearTitleList();
        Artist& first = AddArtist("A");
        Artist& second = AddArtist("B");
        Title* a1 = nullptr;
        Title* a2 = nullptr;
        Title* b1 = nullptr;
        if (runsInOrder) {
            a1 = &AddTitle(first, "a1");
            a2 = &AddTitle(first, "a2");
            b1 = &AddTitle(second, "b1");
        } else {
            // B gets its title first, so the chain reads b1, a1, a2 while the artists stand as A,
            // B. Index 0 must still be a1 and index 2 must be b1.
            b1 = &AddTitle(second, "b1");
            a1 = &AddTitle(first, "a1");
            a2 = &AddTitle(first, "a2");
        }
        // Drawing sets only the next title, never the current one, and a next title stays a
        // candidate. All three titles are thus on offer in each of these draws.
        for (const auto& [index, expected] : {std::pair{0u, a1}, {1u, a2}, {2u, b1}}) {
            draws = {index};
            player.DrawNextTitle();
            EXPECT_EQ(list.NextTitle(), expected) << index;
        }
    }
}

// Nothing is heard of a title that fails to open, so the title drawn after it is not the one
// that played last, while another candidate (a third title) remains.
class DrawAfterAFailedTitle : public PlayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawAfterAFailedTitle, LeavesOutTheTitleThatPlayedWhileAnotherRemains) {
    const bool third = GetParam();
    Artist& artist = AddArtist("K");
    Title& a = AddTitle(artist, "A");
    Title& broken = AddTitle(artist, "Kaputt");
    Title* c = third ? &AddTitle(artist, "C") : nullptr;
    sound.FailOpen(broken.Path, 10);
    // Wide enough that A, sent back to position 2 with three titles or 1 with two, is still a
    // candidate after the skip. Otherwise it could not be drawn and there would be nothing to
    // leave out.
    list.Options.MaxPos = 10;
    draws = {0, 0};  // A, then the broken title of the rest
    player.DrawNextTitle();
    player.TogglePause();
    ASSERT_EQ(list.CurrentTitle(), &a);
    ASSERT_EQ(list.NextTitle(), &broken);
    offered.clear();

    // With C, the draws see A and C, then C alone, then A alone once C plays. Without C, A is
    // drawn twice as the only candidate, and no third draw follows because the broken title has
    // already failed.
    draws = {0, 0, 0};  // the first candidate of each draw: A comes first
    player.SkipTitle();
    const Title* plays = third ? c : &a;
    EXPECT_EQ(list.CurrentTitle(), plays);
    EXPECT_EQ(sound.PathOf(sound.Playing()), plays->Path);
    EXPECT_EQ(offered,
              third ? (std::vector<std::uint32_t>{2, 1, 1}) : (std::vector<std::uint32_t>{1, 1}))
        << "drawn after the broken title, drawn again without A, drawn after the one that plays";
}

INSTANTIATE_TEST_SUITE_P(OtherTitles, DrawAfterAFailedTitle, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "AThirdTitle" : "NoOtherTitle";
                         });

TEST_F(SelectionTest, ThreeTitlesSettleIntoAFixedCycle) {
    Artist& artist = AddArtist("K");
    Title& a = AddTitle(artist, "A");
    Title& b = AddTitle(artist, "B");
    Title& c = AddTitle(artist, "C");
    // With three titles a played one returns to position 2. That is beyond 1, so it sits out the
    // next draw and comes back into reach after one more title has ended.
    list.Options.MaxPos = 1;
    draws = {1, 0};  // B after loading, A (of A and C) at the first start
    player.DrawNextTitle();
    player.TogglePause();
    ASSERT_EQ(list.CurrentTitle(), &b);
    ASSERT_EQ(list.NextTitle(), &a);
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{3, 2}));

    struct AfterEnd {
        std::vector<int> positions;  // A, B, C
        const Title* current;
        const Title* next;
    };
    // The first row differs from the later ones because C has not played yet and is still at 0.
    // From the second row on the states repeat every three ends: the fifth equals the second, and
    // the seventh equals the fourth.
    const std::vector<AfterEnd> expected = {
        {{0, 2, 0}, &a, &c}, {{2, 1, 0}, &c, &b}, {{1, 0, 2}, &b, &a}, {{0, 2, 1}, &a, &c},
        {{2, 1, 0}, &c, &b}, {{1, 0, 2}, &b, &a}, {{0, 2, 1}, &a, &c},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        offered.clear();
        // A single index is enough for each end: the current title is left out, the one just
        // played is at 2, and only the third title remains.
        draws = {0};
        PlayFor(200'000);
        EXPECT_EQ((std::vector<int>{a.Position, b.Position, c.Position}), expected[i].positions)
            << "end " << i;
        EXPECT_EQ(list.CurrentTitle(), expected[i].current) << "end " << i;
        EXPECT_EQ(list.NextTitle(), expected[i].next) << "end " << i;
        EXPECT_EQ(offered, (std::vector<std::uint32_t>{1})) << "one candidate each time";
    }
}

// returnsTo is the played title's position right after its own end, afterOneMore the one after a
// further title has ended: one less, but not below 0. A lastPos of 0 or less means the number of
// titles less one.
struct RotationCase {
    int titles;
    std::int32_t lastPos;
    std::int32_t priority;
    std::int32_t returnsTo;
    std::int32_t afterOneMore;
};

class RotationTest : public PlayerTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, ThePlayedTitleReturnsToItsPositionAndTheOthersMoveUp) {
    const RotationCase& rotation = GetParam();
    Artist& artist = AddArtist("K");
    std::vector<Title*> titles;
    for (int i = 0; i < rotation.titles; ++i) {
        titles.push_back(&AddTitle(artist, "T" + std::to_string(i)));
        // Starts at -2, so the cases cover negative positions as well as positive ones. The title
        // at index 1 goes from -1 to 0, the one at index 9 from 7 to 6.
        titles.back()->Position = i - 2;
    }
    Title& played = *titles[0];
    played.Position = 0;
    played.Prioritaet = rotation.priority;
    list.Options.lastPos = rotation.lastPos;
    // No position used here is that low, so no title is a candidate and the positions change
    // through the rotation alone.
    list.Options.MaxPos = std::numeric_limits<std::int32_t>::min();  // no draws
    // Set in the list directly, without playing anything: the rotation follows the current title
    // of the list, not what is on the channel.
    list.SetCurrent(artist, played);
    list.SetNext(artist, *titles[1]);

    EXPECT_TRUE(player.AdvanceTitle());
    EXPECT_EQ(played.Position, rotation.returnsTo);
    for (int i = 1; i < rotation.titles; ++i) {
        EXPECT_EQ(titles[static_cast<std::size_t>(i)]->Position, std::max(i - 3, 0)) << i;
    }
    player.StopTitle();
    // The title that was next is now the current one and is rotated, so the played title moves up
    // by one. Nothing can follow it, hence false. Stopping beforehand must not rotate, or 9 would
    // end at 7 and not at 8.
    EXPECT_FALSE(player.AdvanceTitle());
    EXPECT_EQ(played.Position, rotation.afterOneMore);
    EXPECT_TRUE(offered.empty());
}

// For ten titles p is 9. Priority 50 gives 9 - 450 / 100 = 5, and -50 gives 9 + 4 = 13, as the
// division cuts off toward zero. With three titles and lastPos 7, the option decides and not the
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationTest,
    ::testing::Values(RotationCase{10, 0, 0, 9, 8}, RotationCase{10, -5, 0, 9, 8},
                      RotationCase{10, 0, 50, 5, 4}, RotationCase{10, 0, 33, 7, 6},
                      RotationCase{10, 0, 100, 0, 0}, RotationCase{10, 0, 150, -4, 0},
                      RotationCase{10, 0, -50, 13, 12}, RotationCase{3, 7, 0, 7, 6},
                      RotationCase{2, 0, 0, 1, 0},
                      // hand-edited: 9 * 2e9 needs more than 32 bits
                      RotationCase{10, 0, 2'000'000'000, -179'999'991, 0},
                      RotationCase{4, 2'000'000'000, 100, 0, 0}));

TEST_F(SelectionTest, ATitleWithPriority100CanBeDrawnRightAgain) {
    Artist& artist = AddArtist("K");
    Title& a = AddTitle(artist, "A");
    Title& b = AddTitle(artist, "B");
    // With two titles p is 1, and 1 - 1 * 100 / 100 is 0, so A returns to the front at once and is
    // the only candidate beside the new current title B.
    a.Prioritaet = 100;
    list.SetCurrent(artist, a);
    list.SetNext(artist, b);
    draws = {0};
    EXPECT_TRUE(player.AdvanceTitle());
    EXPECT_EQ(a.Position, 0);
    EXPECT_EQ(list.NextTitle(), &a);
}

TEST_F(SelectionTest, WithEveryTitleBeyondMaxPosAndNothingPlayedPressesChangeNothing) {
    Artist& artist = AddArtist("K");
    Title& a = AddTitle(artist, "A");
    Title& b = AddTitle(artist, "B");
    a.Position = 5;
    b.Position = 4;
    // B is just one place beyond the limit, so a single rotation would bring it within reach. That
    // the presses stay without effect shows that nothing is rotated while there is no current
    // title.
    list.Options.MaxPos = 3;
    player.DrawNextTitle();
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"next: none"}));
    for (int press = 0; press < 3; ++press) {
        player.TogglePause();
        EXPECT_EQ(player.State(), PlayState::idle);
        EXPECT_EQ(host.Take(),
                  (std::vector<std::string>{"play requested", "nothing to play", "next: none"}));
        EXPECT_EQ(a.Position, 5);
        EXPECT_EQ(b.Position, 4);
        EXPECT_EQ(list.CurrentTitle(), nullptr);
    }
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(SoundCalls().empty());
}

TEST_F(SelectionTest, ADrawnNextTitleSurvivesALoweredMaxPos) {
    Artist& artist = AddArtist("K");
    AddTitle(artist, "A");
    Title& b = AddTitle(artist, "B");
    draws = {1};
    player.DrawNextTitle();
    // MaxPos is looked at when a title is drawn, not when it starts, so B still plays. After that
    // no title is within reach, and no second index is needed in draws.
    list.Options.MaxPos = -1;
    player.TogglePause();
    EXPECT_EQ(list.CurrentTitle(), &b);
    EXPECT_NE(player.State(), PlayState::idle);
}

TEST_F(SelectionTest, ThePlayingTitleChosenByHandPlaysAgainFromItsReturnPosition) {
    Artist& artist = AddArtist("K");
    Title& a = AddTitle(artist, "A");
    AddTitle(artist, "B");
    AddTitle(artist, "C");
    list.Options.MaxPos = 10;
    // A out of all three, then B out of B and C. The choice by hand below replaces B.
    draws = {0, 0};
    player.DrawNextTitle();
    player.TogglePause();
    ASSERT_EQ(list.CurrentTitle(), &a);
    host.Take();

    EXPECT_TRUE(player.ChooseNextTitle(artist, a));
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"next: K - A"}));
    draws = {1};
    offered.clear();
    player.SkipTitle();
    // A is rotated as the title that ended before it starts again, so it plays while standing at
    // position 2 of three titles. Starting doesn't set the position back.
    EXPECT_EQ(a.Position, 2);
    EXPECT_EQ(list.CurrentTitle(), &a);
    EXPECT_EQ(sound.PathOf(sound.Playing()), a.Path);
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{2})) << "B and C";
    EXPECT_EQ(list.NextTitle()->Titel, "C");
}

TEST_F(SelectionTest, ATitleWithoutItsFileCannotBeChosen) {
    Artist& artist = AddArtist("K");
    Title& a = AddTitle(artist, "A");
    Title& gone = AddTitle(artist, "Weg");
    gone.Format = Availability::missing;
    // Set directly, so a later difference can come only from the refused choice, which must
    // neither replace the next title nor report anything.
    list.SetNext(artist, a);
    EXPECT_FALSE(player.ChooseNextTitle(artist, gone));
    EXPECT_EQ(list.NextTitle(), &a);
    EXPECT_TRUE(host.lines.empty());
    draws = {0};
    player.DrawNextTitle();
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{1})) << "only A is a candidate";
}

TEST_F(SelectionTest, ResettingAPositionShowsItWithoutSaving) {
    Artist& artist = AddArtist("K");
    Title& a = AddTitle(artist, "A");
    a.Position = 7;
    player.ResetTitlePosition(a);
    EXPECT_EQ(a.Position, 0);
    // Exactly one event: the new position is shown, but the list isn't saved and no new title is
    // drawn.
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"positions changed"}));
}

// Artist K with A, B and C, and artist L with D, so a removal can leave candidates with the same
// artist or only with the other one.
class RemovalTest : public PlayerTest {
  protected:
    void SetUp() override {
        // High enough that no position reached here rules a title out; the candidates differ only
        // by what is current or removed.
        list.Options.MaxPos = 10;
        k = &AddArtist("K");
        a = &AddTitle(*k, "A");
        b = &AddTitle(*k, "B");
        c = &AddTitle(*k, "C");
        other = &AddArtist("L");
        d = &AddTitle(*other, "D");
    }
    // Brings A to play with B opened ahead, then empties both records, so the tests see only what
    // the removal causes. The streams are numbered as they were opened: #1 is A and #2 is B.
    void Start() {
        draws = {0, 0};  // A, then B
        player.DrawNextTitle();
        player.TogglePause();
        ASSERT_EQ(list.CurrentTitle(), a);
        ASSERT_EQ(list.NextTitle(), b);
        host.Take();
        sound.ClearCalls();
    }
    void Remove(Artist& artist, Title& title) {
        player.RemoveTitle(artist, IndexOf(artist, title));
    }
    // The place within the artist's run, counted from 0 and found by address, so titles of the
    // same name are told apart. Gives -1 for a title that isn't in this run.
    static std::int32_t IndexOf(const Artist& artist, const Title& title) {
        std::int32_t i = 0;
        for (const Title& each : ArtistRun(artist)) {
            if (&each == &title) {
                return i;
            }
            ++i;
        }
        return -1;
    }

    Artist* k = nullptr;
    Artist* other = nullptr;
    Title* a = nullptr;
    Title* b = nullptr;
    Title* c = nullptr;
    Title* d = nullptr;
};

TEST_F(RemovalTest, RemovingTheNextTitleDrawsANewOneAndPlayingGoesOn) {
    Start();
    // C and D are the candidates, since A is playing and B is gone; index 0 is C.
    draws = {0};
    Remove(*k, *b);
    EXPECT_EQ(list.NextTitle(), c);
    EXPECT_EQ(list.CurrentTitle(), a);
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"next: K - C"}));
    const std::vector<std::string> calls = SoundCalls();
    ASSERT_GE(calls.size(), 2u);
    // The stream opened ahead for the removed title is closed before the new one is opened, so
    // there are never more than two at a time.
    EXPECT_EQ(calls.front(), "FSOUND_Stream_Close(#2)") << "B, queued";
    EXPECT_EQ(calls[1], "FSOUND_Stream_Open(" + c->Path + ", 8192, 0, 0)");
    EXPECT_EQ(sound.PathOf(sound.Queued()), c->Path);
    EXPECT_EQ(sound.PathOf(sound.Playing()), a->Path) << "playing goes on";
}

TEST_F(RemovalTest, RemovingThePlayingTitleStartsTheNextOneWithoutRotation) {
    Start();
    draws = {1};  // D of C and D
    Remove(*k, *a);
    EXPECT_EQ(list.CurrentTitle(), b);
    EXPECT_EQ(list.NextTitle(), d);
    EXPECT_NE(player.State(), PlayState::idle);
    // The removed title has no position to return to, so nothing is rotated and there is nothing
    // to save for it.
    EXPECT_FALSE(host.Saw("save"));
    const std::vector<std::string> calls = SoundCalls();
    ASSERT_GE(calls.size(), 3u);
    // The channel is stopped before the stream it plays is closed. B then starts from stream #2,
    // without being opened a second time.
    EXPECT_EQ(calls[0], "FSOUND_StopSound(0)");
    EXPECT_EQ(calls[1], "FSOUND_Stream_Close(#1)");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "FSOUND_Stream_Play(0, #2)"), calls.end())
        << "B plays the stream opened ahead for it";
    EXPECT_EQ(sound.PathOf(sound.Queued()), d->Path);
}

TEST_F(RemovalTest, RemovingAnyTitleBeforeTheFirstStartStartsTheNextTitle) {
    draws = {0};
    player.DrawNextTitle();
    draws = {0};
    // C is neither the current nor the next title. As there is no current title yet, the removal
    // moves on all the same, and A, drawn above, becomes current but is held paused.
    Remove(*k, *c);
    EXPECT_EQ(list.CurrentTitle(), a);
    EXPECT_NE(player.State(), PlayState::idle);
    EXPECT_EQ(player.State(), PlayState::paused) << "the button still shows '>'";
}

TEST_F(RemovalTest, RemovingTheArtistOfTheCurrentAndNextTitleMovesToAnotherArtist) {
    Start();
    draws = {0};
    // Both the current and the next title go with the artist, so a new one has to be drawn from
    // what is left. That is D alone, and once D plays there is no candidate for the next title.
    player.RemoveArtist(*k);
    EXPECT_EQ(list.CurrentTitle(), d);
    EXPECT_EQ(list.NextTitle(), nullptr);
    EXPECT_EQ(sound.PathOf(sound.Playing()), d->Path);
    EXPECT_EQ(offered.back(), 1u);
}

TEST(SortTest, SortsKeepEveryReferenceOnItsRecord) {
    TitleList list;
    // An empty name, mixed case and a byte above 127, the last to show that such a byte sorts
    // behind the letters and not in front of them as a negative char would.
    for (const char* name : {"beta", "Alpha", "", "\xC4pfel", "zeta"}) {
        list.AddArtist().Name = name;
    }
    // Taken before the sort and used after it, so these references hold only if sorting moves the
    // order of the records and not the records themselves.
    Artist& beta = *list.Artists()[0];
    Artist& alpha = *list.Artists()[1];
    Artist& zeta = *list.Artists()[4];
    list.AddTitle(zeta).Titel = "z1";
    for (const char* name : {"b", "C", "a"}) {
        list.AddTitle(beta).Titel = name;
    }
    list.AddTitle(alpha).Titel = "x";
    list.AddTitle(zeta).Titel = "z2";  // joins zeta's run, in front of beta's
    // The second title of beta, counted from 0. After the sort the same record has to be found at
    // index 2.
    Title& c = *list.TitleOfArtist(beta, 1);
    list.SetCurrent(beta, c);
    list.SetNext(alpha, *alpha.FirstTitle());
    // Walks the chain of all titles, not artist by artist, so it shows where the runs stand to
    // each other.
    const auto titleOrder = [&list] {
        std::string order;
        for (const Title& title : list.Titles()) {
            order += title.Titel + " ";
        }
        return order;
    };
    // At this point the chain is z1 z2 b C a x: z2 was added last but stands with z1.
    const std::string before = titleOrder();

    SortArtists(list);
    std::vector<std::string> names;
    for (const auto& artist : list.Artists()) {
        names.push_back(artist->Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"", "Alpha", "beta", "zeta", "\xC4pfel"}));
    EXPECT_EQ(titleOrder(), before) << "the titles stay where they are";
    EXPECT_EQ(list.CurrentArtist(), &beta);
    EXPECT_EQ(list.NextArtist(), &alpha);

    SortTitlesOfArtist(list, beta);
    // Upper and lower case are taken together, as plain byte order would put C in front of a. The
    // runs of zeta and alpha are not touched.
    EXPECT_EQ(titleOrder(), "z1 z2 a b C x ") << "the run is sorted in its place";
    // The first title of the run has changed from b to a, so the artist's link to its run must
    // follow the sort.
    EXPECT_EQ(beta.FirstTitle()->Titel, "a");
    EXPECT_EQ(list.CurrentTitle(), &c);
    EXPECT_EQ(list.TitleOfArtist(beta, 2), &c);
    EXPECT_EQ(list.NextTitle(), alpha.FirstTitle());
}

TEST(ClockSeededDrawTest, SeedsOnceFromTheClockAtTheFirstDraw) {
    int reads = 0;
    RandomDraw draw = ClockSeededDraw([&reads] {
        ++reads;
        return std::int64_t{123456789};
    });
    // Making the draw function must not read the clock; only the first draw does.
    EXPECT_EQ(reads, 0);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 200; ++i) {
        first.push_back(draw(7));
        EXPECT_LT(first.back(), 7u);
    }
    EXPECT_EQ(draw(1), 0u);
    // Still one after 201 draws, so the generator is seeded once and then goes on. Seeding again
    // at each draw with this fixed clock would give the same number over and over.
    EXPECT_EQ(reads, 1);
    // At least six of the seven possible values have to turn up in 200 draws, which rules out a
    // draw stuck on a few of them.
    EXPECT_GT(std::set<std::uint32_t>(first.begin(), first.end()).size(), 5u);

    // The same clock value and the same bound must give the same sequence. The extra draw(1) above
    // doesn't disturb this, as it came after the 200 values kept for the comparison.
    RandomDraw sameClock = ClockSeededDraw([] { return std::int64_t{123456789}; });
    std::vector<std::uint32_t> again;
    for (int i = 0; i < 200; ++i) {
        again.push_back(sameClock(7));
    }
    EXPECT_EQ(again, first);
}

}  // namespace
}  // namespace tonvaro::testing
