/*
 * Drives LoudnessMeasuring from outside and checks which parts it measures, in what order, what
 * reaches the store and how it ends. A scripted measurement and a table of file stamps take the
 * place of real audio files, while the store writes to a real temporary folder. Tests that depend
 * on timing hold a path before queueing it, wait until a worker has started on it, act, then
 * release it and wait for idle. Without that sequence the result would depend on how the threads
 * happen to run.
 */
#include "loudness/loudness_measuring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tonvaro {
namespace {

namespace fs = std::filesystem;

// A measurement of the test's own: every path measures by its table, and may be held until
// released or abandoned.
class FakeMeasure {
  public:
    // The returned function captures this, so the object must outlive every LoudnessMeasuring that
    // uses it. A start is recorded before the hold is looked at, so a held path already counts in
    // WaitForStarts and Order.
    MeasureFunction Function() {
        return [this](const TitlePart& part, const std::function<bool()>& keepGoing) {
            std::unique_lock lock(mutex_);
            order_.push_back(part.path);
            ++started_;
            changed_.notify_all();
            // Nothing notifies changed_ when work is abandoned, so the wait wakes each millisecond
            // to ask keepGoing again; Release ends it sooner. Waiting gives up the mutex, which
            // lets other workers start and the test call in.
            while (held_.count(part.path) != 0) {
                if (!keepGoing()) {
                    return Measurement{};
                }
                changed_.wait_for(lock, std::chrono::milliseconds(1));
            }
            if (!keepGoing()) {
                return Measurement{};
            }
            const auto found = outcomes_.find(part.path);
            return found != outcomes_.end() ? found->second
                                            : Measurement{Measurement::Outcome::measured, -20, -3};
        };
    }
    void Set(const std::string& path, Measurement outcome) {
        const std::lock_guard lock(mutex_);
        outcomes_[path] = outcome;
    }
    // Call it before the path is queued: a measurement that has passed the waiting loop is no
    // longer stopped by it.
    void Hold(const std::string& path) {
        const std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    void Release(const std::string& path) {
        {
            const std::lock_guard lock(mutex_);
            held_.erase(path);
        }
        changed_.notify_all();
    }
    // Counts starts over the object's whole life, not since the last call, and has no time limit.
    void WaitForStarts(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= count; });
    }
    // Returns a copy, so the caller can read it while workers go on appending.
    std::vector<std::string> Order() {
        const std::lock_guard lock(mutex_);
        return order_;
    }

  private:
    std::mutex mutex_;
    // Shared by waits for a start and waits for a release, which is why both sides use notify_all.
    std::condition_variable changed_;
    std::map<std::string, Measurement> outcomes_;
    std::set<std::string> held_;
    std::vector<std::string> order_;
    int started_ = 0;
};

class LoudnessMeasuringTest : public ::testing::Test {
  protected:
    // Process id and test name keep parallel runs apart. The comma expression clears leftovers
    // before the store gets its path; the folder is not created here, so the store has to do that.
    LoudnessMeasuringTest()
        : folder_(fs::temp_directory_path() /
                  ("tonvaro-measuring-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          store_((fs::remove_all(folder_), (folder_ / "loudness.sqlite").string()), {}) {}
    ~LoudnessMeasuringTest() override { fs::remove_all(folder_); }

    // Every path is a file with the stamp of the table, 1 where it has none.
    StampFunction Stamps() {
        return [this](const std::string& path) -> std::optional<FileStamp> {
            // Workers call this from their own threads. Tests change the tables without the lock,
            // so they do it only while no measuring is at work.
            const std::lock_guard lock(stampsMutex_);
            if (missing_.count(path) != 0) {
                return std::nullopt;
            }
            const auto found = stamps_.find(path);
            return FileStamp{100, found != stamps_.end() ? found->second : 1};
        };
    }
    static std::vector<TitlePart> Parts(std::initializer_list<const char*> paths) {
        std::vector<TitlePart> parts;
        for (const char* path : paths) {
            parts.push_back({path, 0, 0});
        }
        return parts;
    }

    // Must stay declared before store_, whose initialiser uses it.
    fs::path folder_;
    LoudnessStore store_;
    FakeMeasure measure_;
    std::mutex stampsMutex_;
    std::map<std::string, std::int64_t> stamps_;
    std::set<std::string> missing_;
};

TEST_F(LoudnessMeasuringTest, MeasuresWhatIsWantedAndKeepsItInTheStore) {
    measure_.Set("/quiet", {Measurement::Outcome::measured, -31, -12});
    measure_.Set("/broken", {Measurement::Outcome::notMeasurable, 0, 0});
    measure_.Set("/unreadable", {Measurement::Outcome::nothingNow, 0, 0});
    {
        LoudnessMeasuring measuring(store_, measure_.Function(), 3, Stamps());
        // Five paths but four parts: the second "/quiet" is not counted again.
        measuring.Want(Parts({"/quiet", "/loud", "/broken", "/unreadable", "/quiet"}));
        measuring.WaitUntilIdle();
        // "/unreadable" gave nothingNow, so it stays in the total without being done. "/broken"
        // does count: not being measurable is a result too.
        EXPECT_EQ(measuring.CurrentProgress().done, 3U);
        EXPECT_EQ(measuring.CurrentProgress().total, 4U);
        ASSERT_TRUE(measuring.Known({"/quiet", 0, 0}).has_value());
        EXPECT_EQ(measuring.Known({"/quiet", 0, 0})->integratedLufs, -31);
        EXPECT_FALSE(measuring.Known({"/broken", 0, 0})->measurable);
        EXPECT_FALSE(measuring.Known({"/unreadable", 0, 0}).has_value());
        EXPECT_EQ(measuring.TakeFinished().size(), 3U);
        EXPECT_TRUE(measuring.TakeFinished().empty());
    }
    EXPECT_EQ(store_.Find({"/quiet", 0, 0}, {100, 1})->truePeakDbtp, -12);
    EXPECT_FALSE(store_.Find({"/broken", 0, 0}, {100, 1})->measurable);
    // Order keeps growing over both runs, so this marks where the second one begins.
    const auto firstRun = static_cast<std::ptrdiff_t>(measure_.Order().size());
    EXPECT_EQ(firstRun, 4);

    // Another run finds them in the store, measures only what changed or had no value, and
    // tries a file that was not measurable again once it changed.
    stamps_["/loud"] = 2;
    stamps_["/broken"] = 2;
    measure_.Set("/broken", {Measurement::Outcome::measured, -15, -2});
    LoudnessMeasuring again(store_, measure_.Function(), 2, Stamps());
    again.Want(Parts({"/quiet", "/loud", "/broken", "/unreadable"}));
    again.WaitUntilIdle();
    std::vector<std::string> order = measure_.Order();
    // Two workers may start in either order, so only the set of paths is compared.
    std::sort(order.begin() + firstRun, order.end());
    EXPECT_EQ(std::vector<std::string>(order.begin() + firstRun, order.end()),
              (std::vector<std::string>{"/broken", "/loud", "/unreadable"}));
    EXPECT_EQ(again.Known({"/broken", 0, 0})->integratedLufs, -15);
}

TEST_F(LoudnessMeasuringTest, PreferredTitlesGoFirstTheLastPreferredFirstOfAll) {
    // A single worker makes the order of starts the order of the queue.
    LoudnessMeasuring measuring(store_, measure_.Function(), 1, Stamps());
    measure_.Hold("/1");
    measuring.Want(Parts({"/1", "/2", "/3", "/4", "/5"}));
    // "/1" has to be under way before the preferences come, or it would still be in the queue and
    // could be moved.
    measure_.WaitForStarts(1);
    measuring.Prefer({"/4", 0, 0});          // the next title
    measuring.Prefer({"/5", 0, 0});          // the current title
    measuring.Prefer({"/1", 0, 0});          // under way already: stays where it is
    measuring.Prefer({"/elsewhere", 0, 0});  // not in the list: measured too
    measure_.Release("/1");
    measuring.WaitUntilIdle();
    // The queue 2 3 4 5 becomes 4 2 3 5, then 5 4 2 3, and "/elsewhere" goes in front of that.
    EXPECT_EQ(measure_.Order(),
              (std::vector<std::string>{"/1", "/elsewhere", "/5", "/4", "/2", "/3"}));
}

TEST_F(LoudnessMeasuringTest, MeasureNowGivesUpAfterItsPatienceAndLeavesTheWork) {
    LoudnessMeasuring measuring(store_, measure_.Function(), 1, Stamps());
    EXPECT_TRUE(measuring.MeasureNow({"/quick", 0, 0}, std::chrono::seconds(60)));
    measure_.Hold("/slow");
    // No patience at all: the call returns false at once, but the part stays queued and is known
    // after the release.
    EXPECT_FALSE(measuring.MeasureNow({"/slow", 0, 0}, std::chrono::milliseconds(0)));
    measure_.Release("/slow");
    measuring.WaitUntilIdle();
    EXPECT_TRUE(measuring.Known({"/slow", 0, 0}).has_value());
    // A path without a stamp yields no value, however long the patience.
    missing_.insert("/gone");
    EXPECT_FALSE(measuring.MeasureNow({"/gone", 0, 0}, std::chrono::seconds(60)));
}

TEST_F(LoudnessMeasuringTest, EndingAbandonsTheMeasurementsUnderWay) {
    // Held by pointer so that the test can choose the moment of destruction.
    auto measuring = std::make_unique<LoudnessMeasuring>(store_, measure_.Function(), 2, Stamps());
    measure_.Hold("/long1");
    measure_.Hold("/long2");
    measuring->Want(Parts({"/long1", "/long2", "/later"}));
    // Both workers are now occupied, so "/later" cannot start before the end.
    measure_.WaitForStarts(2);
    measuring.reset();  // returns although both are held for good
    // An abandoned measurement must leave no value behind, or a later run would take it for a
    // result.
    EXPECT_FALSE(store_.Find({"/long1", 0, 0}, {100, 1}).has_value());
    EXPECT_EQ(measure_.Order().size(), 2U);
}

TEST_F(LoudnessMeasuringTest, StopWantingLeavesTheRest) {
    LoudnessMeasuring measuring(store_, measure_.Function(), 1, Stamps());
    measure_.Hold("/1");
    measuring.Want(Parts({"/1", "/2", "/3"}));
    measure_.WaitForStarts(1);
    // Comes before the release; otherwise the worker could go on to "/2" first.
    measuring.StopWanting();
    measure_.Release("/1");
    measuring.WaitUntilIdle();
    EXPECT_EQ(measure_.Order(), (std::vector<std::string>{"/1"}));
    EXPECT_EQ(measuring.CurrentProgress().total, 0U);
}

}  // namespace
}  // namespace tonvaro
