// Measuring in the background: worker threads at the lowest priority measure the titles that
// have no value yet, those asked for first, and keep what they find in the store.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/title_list.h"
#include "loudness/loudness_store.h"
#include "loudness/title_part.h"

namespace tonvaro {

// What measuring a part gave: a value; not measurable (no audio that can be decoded, kept as
// such until the file changes); or nothing for now (missing, unreadable, abandoned).
struct Measurement {
    enum class Outcome { measured, notMeasurable, nothingNow };
    Outcome outcome = Outcome::nothingNow;
    double integratedLufs = 0;
    double truePeakDbtp = 0;
};

// Measures a part; keepGoing is asked now and then, and false abandons (nothingNow).
using MeasureFunction =
    std::function<Measurement(const TitlePart& part, const std::function<bool()>& keepGoing)>;
// The file's stamp, or nothing when no file is there.
using StampFunction = std::function<std::optional<FileStamp>(const std::string& path)>;

[[nodiscard]] std::optional<FileStamp> StampOnDisk(const std::string& path);

// The part that a title plays; a relative path is taken against the working directory, so that
// every instance finds the same value.
[[nodiscard]] TitlePart PartOf(const Title& title);
// The parts of the list's titles that can play (their file is present), in the list's order, each
// once.
[[nodiscard]] std::vector<TitlePart> PlayableParts(const TitleList& list);

// All cores but one, at least one.
[[nodiscard]] unsigned BackgroundThreads();

class LoudnessMeasuring {
  public:
    // threads: how many measure at once. The threads start with the first work.
    LoudnessMeasuring(LoudnessStore& store, MeasureFunction measure, unsigned threads,
                      StampFunction stamp = StampOnDisk);
    // Abandons the measurements under way and waits only for them to notice.
    ~LoudnessMeasuring();
    LoudnessMeasuring(const LoudnessMeasuring&) = delete;
    LoudnessMeasuring& operator=(const LoudnessMeasuring&) = delete;

    // The parts to know (a list's titles, in its order); replaces the work left from before.
    // Parts known already are not looked at again.
    void Want(const std::vector<TitlePart>& parts);
    // Forgets the work (the option was turned off); what is under way finishes.
    void StopWanting();
    // To the front of the work: the last one preferred is measured first.
    void Prefer(const TitlePart& part);
    // Measures part now, on this thread, unless known; gives up after patience (the work then
    // stays for the threads). True when a value is known afterwards.
    bool MeasureNow(const TitlePart& part, std::chrono::milliseconds patience);

    // The value found for part in this run (measured, or read from the store).
    [[nodiscard]] std::optional<Loudness> Known(const TitlePart& part) const;
    // Of the parts last wanted: how many have a value (measured or not measurable), and all.
    struct Progress {
        std::size_t done = 0;
        std::size_t total = 0;
    };
    [[nodiscard]] Progress CurrentProgress() const;
    // The parts that got a value since the last call, in that order.
    [[nodiscard]] std::vector<TitlePart> TakeFinished();
    // Waits until no work is left and no measurement under way (for the command line); the
    // second gives up after patience and tells whether that point was reached.
    void WaitUntilIdle();
    bool WaitUntilIdleFor(std::chrono::milliseconds patience);

  private:
    [[nodiscard]] static std::string KeyOf(const TitlePart& part);
    void StartThreadsLocked();
    [[nodiscard]] bool IdleLocked() const;
    void Work();
    // Looks part up in the store and measures it where it has no value; false when abandoned
    // or without a file.
    bool Settle(const TitlePart& part, const std::function<bool()>& keepGoing);
    void Record(const TitlePart& part, const Loudness& loudness);

    LoudnessStore& store_;
    MeasureFunction measure_;
    StampFunction stamp_;
    unsigned threadCount_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TitlePart> work_;
    std::unordered_set<std::string> queued_;    // keys of work_
    std::unordered_set<std::string> underWay_;  // keys being settled
    std::unordered_map<std::string, Loudness> known_;
    std::unordered_set<std::string> wanted_;
    std::size_t wantedDone_ = 0;
    std::vector<TitlePart> finished_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
};

}  // namespace tonvaro
