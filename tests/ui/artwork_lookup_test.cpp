// The current title's artwork, looked up on a thread of its own: the loop asks once per pass,
// never waits, and gets each track's artwork only for that track.
#include "ui/artwork_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tonvaro {
namespace {

// A lookup that finishes only once the test has released its path.
class GatedFind {
  public:
    ArtworkLookup::Find Function() {
        return [this](const std::string& path) {
            std::shared_future<void> gate;
            {
                const std::lock_guard lock(mutex_);
                calls_.push_back(path);
                gate = Gate(path).future;
            }
            gate.wait();
            return TitleArtwork{"Album " + path, "/cache/" + path + ".png"};
        };
    }
    void Release(const std::string& path) {
        const std::lock_guard lock(mutex_);
        Gate(path).promise.set_value();
    }
    void ReleaseAll() {
        const std::lock_guard lock(mutex_);
        for (auto& [path, gate] : gates_) {
            if (gate.future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                gate.promise.set_value();
            }
        }
    }
    std::vector<std::string> Calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    struct Entry {
        std::promise<void> promise;
        std::shared_future<void> future = promise.get_future().share();
    };
    Entry& Gate(const std::string& path) { return gates_[path]; }

    std::mutex mutex_;
    std::map<std::string, Entry> gates_;
    std::vector<std::string> calls_;
};

class ArtworkLookupTest : public testing::Test {
  protected:
    void TearDown() override { find_.ReleaseAll(); }

    // Passes of a loop, a millisecond apart, until the track's artwork is there; a few seconds
    // at most, so that a lookup that never ends fails the test.
    const TitleArtwork* PassesUntilFound(std::uint64_t track, const std::string& path) {
        for (int pass = 0; pass < 5000; ++pass) {
            if (const TitleArtwork* artwork = lookup_.For(track, path)) {
                return artwork;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

    GatedFind find_;
    ArtworkLookup lookup_{find_.Function()};
};

TEST_F(ArtworkLookupTest, NothingUntilTheLookupEndsThenTheArtworkWithoutASecondLookup) {
    // The lookup waits for the test; the loop's questions do not.
    EXPECT_EQ(lookup_.For(1, "a.mp3"), nullptr);
    EXPECT_EQ(lookup_.For(1, "a.mp3"), nullptr);
    find_.Release("a.mp3");
    const TitleArtwork* artwork = PassesUntilFound(1, "a.mp3");
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(*artwork, (TitleArtwork{"Album a.mp3", "/cache/a.mp3.png"}));
    EXPECT_NE(lookup_.For(1, "a.mp3"), nullptr);
    EXPECT_EQ(find_.Calls(), std::vector<std::string>{"a.mp3"});
}

TEST_F(ArtworkLookupTest, ATrackThatIsNoLongerCurrentNeverLendsItsArtworkToTheNextOne) {
    EXPECT_EQ(lookup_.For(1, "a.mp3"), nullptr);
    // The next title, while the first one's lookup runs: its lookup waits for that one to end,
    // though it could end at once itself.
    find_.Release("b.mp3");
    for (int pass = 0; pass < 50; ++pass) {
        ASSERT_EQ(lookup_.For(2, "b.mp3"), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    find_.Release("a.mp3");
    const TitleArtwork* artwork = PassesUntilFound(2, "b.mp3");
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->album, "Album b.mp3");
    EXPECT_EQ(find_.Calls(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    // The same title again is a new track, looked up again (its file may have changed); its
    // gate is open already.
    ASSERT_NE(PassesUntilFound(3, "a.mp3"), nullptr);
    EXPECT_EQ(find_.Calls(), (std::vector<std::string>{"a.mp3", "b.mp3", "a.mp3"}));
}

// Closing never waits for a lookup: one that is still running is abandoned, and ends on its own
// later without touching the lookup that started it (the sanitisers watch that).
TEST(ArtworkLookupAtClose, ARunningLookupIsAbandoned) {
    GatedFind find;
    std::promise<void> ended;
    {
        ArtworkLookup lookup([&find, &ended](const std::string& path) {
            TitleArtwork artwork = find.Function()(path);
            ended.set_value();
            return artwork;
        });
        EXPECT_EQ(lookup.For(1, "langsam.wav"), nullptr);
        // Gone while its lookup waits for the gate: waiting here would never end.
    }
    find.Release("langsam.wav");
    ended.get_future().wait();
    EXPECT_EQ(find.Calls(), std::vector<std::string>{"langsam.wav"});
}

}  // namespace
}  // namespace tonvaro
