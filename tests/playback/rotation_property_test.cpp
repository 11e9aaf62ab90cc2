// Many moves on over a random list, with forced and random draws, checked against positions,
// candidates and list files computed here independently of the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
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

std::string Describe(const TitleList& list) {
    const ListOptions& o = list.Options;
    std::string out = std::to_string(o.WindowX) + "," + std::to_string(o.WindowY) + "," +
                      std::to_string(o.MaxPos) + "," + std::to_string(o.lastPos) + "," +
                      std::to_string(o.GlobalVolume) + "," + std::to_string(o.VolumeMode);
    for (const auto& artist : list.Artists()) {
        out += "\n[" + artist->Name + "]";
        for (const Title& t : ArtistRun(*artist)) {
            out += "\n" + t.Titel + "|" + t.ID + "|" + std::to_string(t.VideoSharingID) + "|" +
                   std::to_string(t.StartOffset) + "|" + std::to_string(t.EndOffset) + "|" +
                   std::to_string(t.Format) + "|" + std::to_string(t.Position) + "|" +
                   std::to_string(t.Lautstaerke) + "|" + std::to_string(t.Prioritaet) + "|" +
                   t.Path;
        }
    }
    return out;
}

class RotationPropertyTest : public ::testing::Test {
  protected:
    struct Draw {
        std::uint32_t n;
        std::uint32_t k;
    };

    RotationPropertyTest() {
        EXPECT_NE(sound.Table().FSOUND_Init(32000, 1, 0), 0);
        MakeRandomList();
        host.onSave = [this] {
            ++saves;
            EXPECT_EQ(SaveTitleList(list, listPath), SaveResult::saved);
        };
    }

    void MakeRandomList() {
        list.Options = {-65535, -65535, Uniform(0, 8), Uniform(-2, 12), 50, 2};
        const int artists = Uniform(3, 6);
        for (int a = 0; a < artists; ++a) {
            Artist& artist = list.AddArtist();
            artist.Name = "Interpret " + std::to_string(a);
            for (int t = Uniform(1, 9); t > 0; --t) {
                Title& title = list.AddTitle(artist);
                title.Titel = "Titel " + std::to_string(titles.size());
                title.ID = Uniform(0, 1) == 0 ? "" : "id" + std::to_string(titles.size());
                title.VideoSharingID = Uniform(0, 2);
                title.Position = Uniform(-3, 15);
                title.Lautstaerke = Uniform(0, 100);
                const int priority = Uniform(0, 9);
                title.Prioritaet = priority == 0 ? 150 : priority == 1 ? -20 : Uniform(0, 100);
                title.Path = folder.File("t" + std::to_string(titles.size()) + ".mp3");
                // Every kind of title is there: missing, not playable, ending early, nothing to
                // play, plain.
                const std::size_t number = titles.size();
                if (number % 5 != 4) {
                    WriteBytes(title.Path, "x");
                    title.Format = kFormatAvailable;
                    const std::size_t kind = number % 7;
                    const int length = Uniform(1000, 5000);
                    if (kind == 0) {
                        sound.FailOpen(title.Path, 10);
                    } else if (kind == 1) {
                        sound.AddFileEndingEarly(title.Path, length, length / 2);
                    } else {
                        sound.AddFile(title.Path, length);
                    }
                    title.EndOffset = kind == 2 ? 10'000 : 0;  // nothing left to play
                }
                index[&title] = titles.size();
                titles.push_back(&title);
            }
        }
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    std::vector<std::int32_t> Positions() const {
        std::vector<std::int32_t> positions;
        for (const Title* title : titles) {
            positions.push_back(title->Position);
        }
        return positions;
    }

    // The candidate rule, in the order of the draw.
    std::vector<const Title*> Candidates(const std::vector<std::int32_t>& positions,
                                         const Title* current) const {
        std::vector<const Title*> found;
        for (const auto& artist : list.Artists()) {
            for (const Title& title : ArtistRun(*artist)) {
                if (title.Format == kFormatAvailable &&
                    positions[index.at(&title)] <= list.Options.MaxPos && &title != current) {
                    found.push_back(&title);
                }
            }
        }
        return found;
    }

    // The one action of a step that moves on.
    void MoveOn() {
        const PlayState state = player.State();
        if (state == PlayState::idle && Uniform(0, 1) == 0) {
            player.TogglePause();
        } else if (state == PlayState::playing && Uniform(0, 2) == 0) {
            sound.Advance(10'000);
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
    FakeSound sound;
    RecordingObserver host;
    int saves = 0;
    std::vector<Draw> drawn;
    int drawMode = 0;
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

TEST_F(RotationPropertyTest, EveryMoveOnFollowsTheRotationDrawsOnlyCandidatesAndSaves) {
    player.DrawNextTitle();
    int emptyAdvances = 0;
    int failedStarts = 0;
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        switch (Uniform(0, 19)) {
            case 0:
            case 1: {
                drawn.clear();
                player.DrawNextTitle();
                const auto candidates = Candidates(Positions(), list.currentTitle());
                ASSERT_EQ(drawn.size(), candidates.empty() ? 0u : 1u);
                EXPECT_EQ(list.nextTitle(), candidates.empty() ? nullptr : candidates[drawn[0].k]);
                break;
            }
            case 2: {
                Title& title = *titles[static_cast<std::size_t>(
                    Uniform(0, static_cast<int>(titles.size()) - 1))];
                const Title* before = list.nextTitle();
                Artist* owner = nullptr;
                for (const auto& artist : list.Artists()) {
                    for (const Title& each : ArtistRun(*artist)) {
                        owner = &each == &title ? artist.get() : owner;
                    }
                }
                const bool chosen = player.ChooseNextTitle(*owner, title);
                EXPECT_EQ(chosen, title.Format == kFormatAvailable);
                EXPECT_EQ(list.nextTitle(), chosen ? &title : before);
                break;
            }
            case 3:
                list.Options.MaxPos = Uniform(-1, 8);
                list.Options.lastPos = Uniform(-2, 12);
                break;
            case 4:
                player.ResetTitlePosition(*titles[static_cast<std::size_t>(
                    Uniform(0, static_cast<int>(titles.size()) - 1))]);
                break;
            case 5:
                if (player.State() != PlayState::idle) {
                    player.TogglePause();
                }
                break;
            default:
                break;
        }

        const Title* current = list.currentTitle();
        const Title* next = list.nextTitle();
        std::vector<std::int32_t> expected = Positions();
        if (current != nullptr) {
            for (std::int32_t& position : expected) {
                position = position > 0 ? position - 1 : 0;
            }
            const std::int64_t p = list.Options.lastPos > 0
                                       ? list.Options.lastPos
                                       : static_cast<std::int64_t>(titles.size()) - 1;
            expected[index.at(current)] =
                static_cast<std::int32_t>(p - p * current->Prioritaet / 100);
        }
        const int savesBefore = saves;
        drawn.clear();

        MoveOn();

        ASSERT_EQ(Positions(), expected);
        std::size_t used = 0;
        const auto take = [&](const std::vector<const Title*>& candidates) -> const Title* {
            if (candidates.empty()) {
                return nullptr;
            }
            EXPECT_LT(used, drawn.size());
            if (used >= drawn.size()) {
                return nullptr;
            }
            const Draw draw = drawn[used++];
            EXPECT_EQ(draw.n, candidates.size());
            return draw.k < candidates.size() ? candidates[draw.k] : nullptr;
        };
        const Title* started = next != nullptr ? next : take(Candidates(expected, current));
        if (started != nullptr) {
            ASSERT_EQ(list.currentTitle(), started);
            EXPECT_EQ(list.nextTitle(), take(Candidates(expected, started)));
            EXPECT_EQ(player.State() == PlayState::idle ? 0 : 1, sound.OpenStreams());
            failedStarts += player.State() == PlayState::idle ? 1 : 0;
        } else {
            ++emptyAdvances;
            EXPECT_EQ(list.currentTitle(), current);
            EXPECT_EQ(list.nextTitle(), nullptr);
            EXPECT_EQ(player.State(), PlayState::idle);
        }
        EXPECT_EQ(used, drawn.size());
        if (list.nextTitle() != nullptr) {
            EXPECT_NE(list.nextTitle(), list.currentTitle());
            EXPECT_EQ(list.nextTitle()->Format, kFormatAvailable);
            EXPECT_LE(list.nextTitle()->Position, list.Options.MaxPos);
        }
        EXPECT_LE(sound.OpenStreams(), 1);

        ASSERT_EQ(saves, savesBefore + (current != nullptr ? 1 : 0));
        if (current != nullptr) {
            TitleList loaded;
            ASSERT_EQ(LoadTitleList(loaded, listPath), LoadResult::loaded);
            ASSERT_EQ(Describe(loaded), Describe(list));
        }
    }
    // The run reached the cases that matter.
    EXPECT_GT(saves, 1000);
    EXPECT_GT(emptyAdvances, 10);
    EXPECT_GT(failedStarts, 10);
}

}  // namespace
}  // namespace tonvaro::testing
