// Many moves on over a random list, with forced and random draws, checked against positions,
// candidates and list files computed here independently of the player, with and without the
// option that keeps an artist apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/core_test_util.h"
#include "core/title_list_file.h"
#include "playback/player.h"
#include "player_fixture.h"
#include "support/fake_sound.h"

namespace tonvaro::testing {
namespace {

// Flattens options, artists and titles into one text, so a list read back from disk can be
// compared with the one in memory in a single step. A field left out here would go unchecked after
// a save. Titles are written under their artist, so the text follows the artists' order and each
// run's own order.
std::string Describe(const TitleList& list) {
    const ListOptions& o = list.Options;
    std::string out = std::to_string(o.WindowX) + "," + std::to_string(o.WindowY) + "," +
                      std::to_string(o.MaxPos) + "," + std::to_string(o.lastPos) + "," +
                      std::to_string(o.GlobalVolume) + "," +
                      std::to_string(static_cast<int>(o.VolumeMode)) + "," +
                      std::to_string(o.KeepArtistsApart);
    for (const auto& artist : list.Artists()) {
        out += "\n[" + artist->Name + "]";
        for (const Title& t : ArtistRun(*artist)) {
            out += "\n" + t.Titel + "|" + t.ID + "|" + std::to_string(t.VideoSharingID) + "|" +
                   std::to_string(t.StartOffset) + "|" + std::to_string(t.EndOffset) + "|" +
                   std::to_string(static_cast<int>(t.Format)) + "|" + std::to_string(t.Position) +
                   "|" + std::to_string(t.Lautstaerke) + "|" + std::to_string(t.Prioritaet) + "|" +
                   t.Path;
        }
    }
    return out;
}

class RotationPropertyTest : public ::testing::TestWithParam<bool>, public PlayerObserver {
  protected:
    // One call of the draw function given to the player: n is the number of candidates it was
    // offered, k the index it answered. Take() reads these back in the same order.
    struct Draw {
        std::uint32_t n;
        std::uint32_t k;
    };
    // What the player should hold, computed here from the rules alone.
    struct Model {
        // Indexed like titles, with index giving the place of a title, so positions can be
        // compared as a whole.
        std::vector<std::int32_t> positions;
        const Title* current = nullptr;
        const Title* next = nullptr;
    };

    // The members, the player among them, are already built when this body runs, so the list is
    // filled behind a player that refers to it. The model's positions are copied after
    // MakeRandomList(), since before that titles is empty.
    RotationPropertyTest() {
        EXPECT_NE(sound.Table().FSOUND_Init(32000, 1, 0), 0);
        MakeRandomList();
        list.Options.KeepArtistsApart = GetParam();
        // Saving here writes a real file, which OnPlayerEvent() loads again. The counter lets it
        // tell one save per move on from none or several.
        host.onSave = [this] {
            ++saves;
            EXPECT_EQ(SaveTitleList(list, listPath), SaveResult::saved);
        };
        model.positions = Positions();
        player.Subscribe(*this);
    }

    void MakeRandomList() {
        // A lastPos of 0 or below is wanted as well, since Rotate() then falls back to the number
        // of titles less one.
        list.Options = {-65535, -65535, Uniform(0, 8), Uniform(-2, 12), 50, VolumeMode::oneForAll};
        const int artists = Uniform(3, 6);
        for (int a = 0; a < artists; ++a) {
            Artist& artist = list.AddArtist();
            artist.Name = "Interpret " + std::to_string(a);
            for (int t = Uniform(1, 9); t > 0; --t) {
                // The address of the title is its key in index, artistOf and unplayable for the
                // whole run, so the test depends on titles staying where they are while others are
                // added.
                Title& title = list.AddTitle(artist);
                title.Titel = "Titel " + std::to_string(titles.size());
                title.ID = Uniform(0, 1) == 0 ? "" : "id" + std::to_string(titles.size());
                title.VideoSharingID = Uniform(0, 2);
                title.Position = Uniform(-3, 15);
                title.Lautstaerke = Uniform(0, 100);
                const int priority = Uniform(0, 9);
                // About one title in ten gets 150 and another one in ten gets -20, outside the
                // usual 0 to 100. With p = 9, 150 gives 9 - 13 = -4, in front of the list, and -20
                // gives 9 + 1 = 10, behind its last place.
                title.Prioritaet = priority == 0 ? 150 : priority == 1 ? -20 : Uniform(0, 100);
                title.Path = folder.File("t" + std::to_string(titles.size()) + ".mp3");
                // Every kind of title is there: missing, not playable, ending early, nothing to
                // play, plain.
                const std::size_t number = titles.size();
                // Numbers 4, 9, 14 and so on get no file and keep the Format they were created
                // with. The kind by 7 applies only to the rest, so number 14 is without a file
                // although 14 % 7 is 0.
                if (number % 5 != 4) {
                    WriteBytes(title.Path, "x");
                    title.Format = Availability::present;
                    const std::size_t kind = number % 7;
                    const int length = Uniform(1000, 5000);
                    if (kind == 0) {
                        sound.FailOpen(title.Path, 10);
                    } else if (kind == 1) {
                        sound.AddFileEndingEarly(title.Path, length, length / 2);
                    } else {
                        sound.AddFile(title.Path, length);
                    }
                    // The lengths end at 5000, so an end offset of 10'000 takes away more than any
                    // of these titles has.
                    title.EndOffset = kind == 2 ? 10'000 : 0;  // nothing left to play
                    // Only these two kinds fail to start. A title that ends early does start, so
                    // the model has to treat it as playable.
                    if (kind == 0 || kind == 2) {
                        unplayable.insert(&title);
                    }
                }
                // Taken before the push_back, so the size is the index this title is about to get.
                index[&title] = titles.size();
                artistOf[&title] = &artist;
                titles.push_back(&title);
            }
        }
    }

    // Both bounds are included. The list, the steps and the random draws share one generator with
    // a fixed seed, so an added or removed call shifts all that follows it.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    std::vector<std::int32_t> Positions() const {
        std::vector<std::int32_t> positions;
        for (const Title* title : titles) {
            positions.push_back(title->Position);
        }
        return positions;
    }

    // The candidate rule, in the order of the draw; titles that failed in the move on under way
    // are left out, then leaveOut while another remains, and with the option on the current
    // title's artist while another remains.
    std::vector<const Title*> Candidates(const std::set<const Title*>& failed = {},
                                         const Title* leaveOut = nullptr) {
        std::vector<const Title*> found;
        for (const auto& artist : list.Artists()) {
            for (const Title& title : ArtistRun(*artist)) {
                // Positions come from the model and not from the title, so a wrong rotation in the
                // player can't hide itself here. A title that won't start still counts as a
                // candidate until it has failed in this move on.
                if (title.Format == Availability::present &&
                    model.positions[index.at(&title)] <= list.Options.MaxPos &&
                    &title != model.current && !failed.contains(&title)) {
                    found.push_back(&title);
                }
            }
        }
        // This has to come before the artist rule. Say B1 has just failed, A1 played before it,
        // and A1 and B2 are found: leaving out A1 first gives B2, while dropping artist B first
        // would leave A1 alone and play it again.
        if (leaveOut != nullptr && found.size() > 1) {
            std::erase(found, leaveOut);
        }
        const Artist* playing = model.current != nullptr ? artistOf.at(model.current) : nullptr;
        const auto ofPlaying = [&](const Title* title) { return artistOf.at(title) == playing; };
        // all_of is true for an empty range, so with no candidates, or with only the playing
        // artist's, nothing is dropped. With A1, A2 and B1 found while artist A plays, only B1
        // remains.
        if (GetParam() && playing != nullptr &&
            !std::all_of(found.begin(), found.end(), ofPlaying)) {
            // Counts only the cases where the option really changes the choice, that is, where
            // both the playing artist and another one have candidates.
            keptApart += std::any_of(found.begin(), found.end(), ofPlaying) ? 1 : 0;
            std::erase_if(found, ofPlaying);
        }
        return found;
    }

    // The next draw the player made, among these candidates.
    const Title* Take(const std::vector<const Title*>& candidates) {
        // With no candidates the player must not draw at all. A draw made anyway stays unread in
        // drawn and shows up in the step loop, where used is compared with its size.
        if (candidates.empty()) {
            return nullptr;
        }
        EXPECT_LT(used, drawn.size()) << "a draw the player did not make";
        if (used >= drawn.size()) {
            return nullptr;
        }
        const Draw draw = drawn[used++];
        EXPECT_EQ(draw.n, candidates.size());
        // The bound is checked because a differing candidate count is only an EXPECT above, and
        // the index could then lie outside this list.
        return draw.k < candidates.size() ? candidates[draw.k] : nullptr;
    }

    void Rotate(const Title& played) {
        // The played title moves up with the others here and is then overwritten below. In the
        // other order it would lose one place of its return position.
        for (std::int32_t& position : model.positions) {
            position = position > 0 ? position - 1 : 0;
        }
        const std::int64_t p = list.Options.lastPos > 0
                                   ? list.Options.lastPos
                                   : static_cast<std::int64_t>(titles.size()) - 1;
        // The division cuts off toward zero: with p = 9 and priority 33, 297 / 100 is 2 and the
        // title returns to 7. The product is formed in 64 bits.
        model.positions[index.at(&played)] =
            static_cast<std::int32_t>(p - p * played.Prioritaet / 100);
    }

    // Every move on ends in one of these three; by then the player has rotated, drawn, started
    // and saved, so the model takes the same move on and the two must agree.
    void OnPlayerEvent(PlayerEvent event) override {
        if (event != PlayerEvent::titleStarted && event != PlayerEvent::noTitlePlayable &&
            event != PlayerEvent::nothingToPlay) {
            return;
        }
        std::set<const Title*> failed;
        // Kept from before the loop, because model.current becomes the failed title as soon as one
        // doesn't start.
        const Title* const played = model.current;
        const Title* leaveOut = nullptr;
        bool rotated = false;
        bool started = false;
        // Each pass is one attempt to start a title. A failed title is the current one in the next
        // pass, so it is rotated like a title that played.
        for (;;) {
            if (model.current != nullptr) {
                Rotate(*model.current);
                rotated = true;
            }
            if (model.next == nullptr) {
                model.next = Take(Candidates(failed, leaveOut));
            }
            if (model.next == nullptr) {
                break;
            }
            model.current = model.next;
            // The title after the current one is drawn before it is known whether the current one
            // starts, so a failing title uses up a draw too.
            model.next = Take(Candidates(failed));
            if (!unplayable.contains(model.current)) {
                started = true;
                break;
            }
            failed.insert(model.current);
            leaveOut = played;
            // The draw after the failed title could still return the one that played before. It is
            // then drawn again without that title, which comes back only if it is the sole
            // candidate.
            if (played != nullptr && model.next == played) {
                model.next = Take(Candidates(failed, played));
                ++redrawsAfterFailure;
            }
        }
        failedTitles += static_cast<int>(failed.size());
        // Nothing to play means that no title was there to try; none playable means that at least
        // one was tried and all that were tried failed.
        const PlayerEvent expected = started          ? PlayerEvent::titleStarted
                                     : failed.empty() ? PlayerEvent::nothingToPlay
                                                      : PlayerEvent::noTitlePlayable;
        EXPECT_EQ(event, expected);
        if (expected == PlayerEvent::noTitlePlayable) {
            model.current = nullptr;  // the next try rotates none of them again
        }
        emptyAdvances += event == PlayerEvent::nothingToPlay ? 1 : 0;
        nonePlayable += event == PlayerEvent::noTitlePlayable ? 1 : 0;
        // A failed ASSERT leaves only this function, not the test; the step loop therefore asks
        // HasFatalFailure().
        ASSERT_EQ(Positions(), model.positions);
        EXPECT_EQ(list.CurrentTitle(), model.current);
        EXPECT_EQ(list.NextTitle(), model.next);
        EXPECT_EQ(player.State() == PlayState::idle, !started);
        // One move on saves once if anything was rotated, however many titles failed on the way,
        // and not at all when there was no current title.
        EXPECT_EQ(saves, savesSeen + (rotated ? 1 : 0));
        savesSeen = saves;
        if (rotated) {
            TitleList loaded;
            ASSERT_EQ(LoadTitleList(loaded, listPath), LoadResult::loaded);
            ASSERT_EQ(Describe(loaded), Describe(list));
        }
    }

    // The one action of a step that moves on, or lets time pass.
    void MoveOn() {
        const PlayState state = player.State();
        // An idle player is started by the button or by a skip, half of the time each. A paused
        // one goes straight to the skip below.
        if (state == PlayState::idle && Uniform(0, 1) == 0) {
            player.TogglePause();
        } else if (state == PlayState::playing && Uniform(0, 2) != 0) {
            FSOUND_STREAM* queued = sound.Queued();
            // A jump of 10'000 is longer than any title here, so it runs past the end of the
            // playing one; the shorter steps often stop in the middle.
            sound.Advance(Uniform(0, 2) == 0 ? 10'000 : Uniform(0, 3000));
            // Looked at before PlaybackTick(), so a change counts only if the sound library went
            // on to the queued stream by itself. The tick then lets the player take it in.
            gaplessChanges += queued != nullptr && sound.Queued() != queued ? 1 : 0;
            player.PlaybackTick();
        } else {
            player.SkipTitle();
        }
    }

    std::mt19937 rng{20240611};
    TempFolder folder;
    std::string listPath = folder.File("liste.dat");
    TitleList list;
    std::vector<Title*> titles;
    std::unordered_map<const Title*, std::size_t> index;
    std::unordered_map<const Title*, const Artist*> artistOf;
    std::set<const Title*> unplayable;
    FakeSound sound;
    RecordingObserver host;
    Model model;
    int saves = 0;
    int savesSeen = 0;
    int emptyAdvances = 0;
    int nonePlayable = 0;
    int failedTitles = 0;
    int gaplessChanges = 0;
    int keptApart = 0;
    int redrawsAfterFailure = 0;  // the title that played was drawn after a failed one  // draws
                                  // that left the playing artist out
    std::vector<Draw> drawn;
    std::size_t used = 0;
    int drawMode = 0;
    // Declared last, so the list, the sound, the generator and the draw record exist before it and
    // outlive it. Drawing with n = 0 would make n - 1 wrap around, which is why empty candidate
    // lists must not reach this function.
    Player player{list, sound.Table(), host.Services(), [this](std::uint32_t n) {
                      // Forced to either end, or random.
                      const int mode = drawMode++ % 3;
                      const std::uint32_t k =
                          mode == 0 ? 0
                          : mode == 1
                              ? n - 1
                              : static_cast<std::uint32_t>(Uniform(0, static_cast<int>(n) - 1));
                      drawn.push_back({n, k});
                      return k;
                  }};
};

TEST_P(RotationPropertyTest, EveryMoveOnFollowsTheRotationDrawsOnlyCandidatesAndSaves) {
    player.DrawNextTitle();
    model.next = Take(Candidates());
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Of 20 equally likely values, 14 move on or let time pass; the other six change what the
        // next move on will find.
        switch (Uniform(0, 19)) {
            case 0:
            case 1:
                player.DrawNextTitle();
                model.next = Take(Candidates());
                break;
            case 2: {
                Title& title = *titles[static_cast<std::size_t>(
                    Uniform(0, static_cast<int>(titles.size()) - 1))];
                // Looked up in the list because ChooseNextTitle() takes an artist it may change,
                // while artistOf holds const pointers.
                Artist* owner = nullptr;
                for (const auto& artist : list.Artists()) {
                    for (const Title& each : ArtistRun(*artist)) {
                        owner = &each == &title ? artist.get() : owner;
                    }
                }
                const bool chosen = player.ChooseNextTitle(*owner, title);
                EXPECT_EQ(chosen, title.Format == Availability::present);
                // A refused choice leaves the next title as it was. A title that can't be played
                // may be chosen, as only its Format counts.
                model.next = chosen ? &title : model.next;
                break;
            }
            case 3: {
                ListOptions options = list.Options;
                // With -1 only titles at negative positions remain candidates, which brings about
                // moves with nothing to play. The title already drawn stays next, so the model's
                // next is left alone.
                options.MaxPos = Uniform(-1, 8);
                options.lastPos = Uniform(-2, 12);
                player.ChangeOptions(options);
                break;
            }
            case 4: {
                Title& title = *titles[static_cast<std::size_t>(
                    Uniform(0, static_cast<int>(titles.size()) - 1))];
                player.ResetTitlePosition(title);
                model.positions[index.at(&title)] = 0;
                break;
            }
            case 5:
                // From idle the button would start a title, which is a move on and left to
                // MoveOn(). Here it only pauses or resumes.
                if (player.State() != PlayState::idle) {
                    player.TogglePause();
                }
                break;
            default:
                MoveOn();
                break;
        }
        ASSERT_FALSE(HasFatalFailure());
        // Take() notices a draw too few, this line a draw too many.
        EXPECT_EQ(used, drawn.size()) << "every draw was one of the rules";
        ASSERT_EQ(Positions(), model.positions);
        EXPECT_EQ(list.CurrentTitle(), model.current);
        EXPECT_EQ(list.NextTitle(), model.next);
        if (list.NextTitle() != nullptr && list.NextTitle() != list.CurrentTitle()) {
            EXPECT_EQ(list.NextTitle()->Format, Availability::present);
        }
        // The queue follows the next title: what is queued is the next title, and a next title
        // that plays is queued behind a title that is on the channel, unless the library has
        // already changed to it, which the next look takes in.
        if (sound.Queued() != nullptr) {
            ASSERT_NE(list.NextTitle(), nullptr);
            EXPECT_EQ(sound.PathOf(sound.Queued()), list.NextTitle()->Path);
        } else if (list.NextTitle() != nullptr && !unplayable.contains(list.NextTitle()) &&
                   sound.Playing() != nullptr) {
            EXPECT_EQ(sound.PathOf(sound.Playing()), list.NextTitle()->Path)
                << "nothing queued behind a playing title";
        }
        // One stream for the playing title and one for the queued title; more would mean that one
        // was not closed.
        EXPECT_LE(sound.OpenStreams(), 2);
    }
    // The run reached the cases that matter.
    EXPECT_GT(saves, 1000);
    EXPECT_GT(emptyAdvances, 10);
    EXPECT_GT(failedTitles, 100);
    EXPECT_GT(nonePlayable, 0);
    EXPECT_GT(gaplessChanges, 100);
    // With the option off, keptApart is never raised, so both sides are false. With it on, more
    // than 100 draws must have left the playing artist out.
    EXPECT_EQ(keptApart > 100, GetParam());
    EXPECT_GT(redrawsAfterFailure, 10);
}

INSTANTIATE_TEST_SUITE_P(KeepArtistsApart, RotationPropertyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "On" : "Off";
                         });

}  // namespace
}  // namespace tonvaro::testing
