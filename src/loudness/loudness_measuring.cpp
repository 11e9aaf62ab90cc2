/*
 * Finds a loudness for each part it is given, from the store where possible and by measuring
 * otherwise. A part waits in work_, moves to underWay_ while Settle deals with it, and ends in
 * known_ and finished_ through Record. mutex_ guards these collections but is released while
 * Settle runs, so callers don't wait for a whole measurement. The workers, MeasureNow and the idle
 * waits share changed_, each with its own condition. queued_ holds exactly the keys of work_, so
 * the two must change together.
 */
#include "loudness/loudness_measuring.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/file_system.h"

namespace tonvaro {

namespace {

// The threads take what the processors leave: SCHED_IDLE where the kernel has it, else the
// lowest nice value, so the sound never waits for them.
void LowestPriority() {
    // Linux applies both calls to the calling thread alone, which is why each worker runs this
    // itself before its first part.
    sched_param none{};
    if (sched_setscheduler(0, SCHED_IDLE, &none) != 0) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    }
}

}  // namespace

std::optional<FileStamp> StampOnDisk(const std::string& path) {
    const Entry entry = EntryAt(path);
    if (entry.kind != EntryKind::file) {
        return std::nullopt;
    }
    return FileStamp{entry.size, entry.modifiedNs};
}

// Only the text of the path is tidied: with /music as working directory, a/../b.mp3 becomes
// /music/b.mp3, and symbolic links stay as they are. If the working directory can't be read, the
// title's own path is used.
TitlePart PartOf(const Title& title) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(title.Path, error);
    return {error ? title.Path : path.lexically_normal().string(), title.StartOffset,
            title.EndOffset};
}

std::vector<TitlePart> PlayableParts(const TitleList& list) {
    std::vector<TitlePart> parts;
    parts.reserve(list.Titles().size());
    for (const Title& title : list.Titles()) {
        if (title.Format == Availability::present) {
            parts.push_back(PartOf(title));
        }
    }
    return parts;
}

// hardware_concurrency may return 0 when the count is unknown, so 0 and 1 both give one thread,
// while 8 gives seven.
unsigned BackgroundThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 1;
}

LoudnessMeasuring::LoudnessMeasuring(LoudnessStore& store, MeasureFunction measure,
                                     unsigned threads, StampFunction stamp)
    : store_(store),
      measure_(std::move(measure)),
      stamp_(std::move(stamp)),
      threadCount_(std::max(threads, 1U)) {}

LoudnessMeasuring::~LoudnessMeasuring() {
    {
        // The flag is set under the mutex so that a worker can't miss it between checking its
        // condition and going to sleep. The joins come after the lock is released, since a worker
        // needs the mutex to leave Work.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        work_.clear();
        queued_.clear();
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

// A path can't contain a zero byte, so the separators keep the three fields apart: start 1 with
// end 23 differs from start 12 with end 3.
std::string LoudnessMeasuring::KeyOf(const TitlePart& part) {
    std::string key = part.path;
    key += '\0';
    key += std::to_string(part.startMs);
    key += '\0';
    key += std::to_string(part.endOffsetMs);
    return key;
}

void LoudnessMeasuring::StartThreadsLocked() {
    while (threads_.size() < threadCount_) {
        // The caller holds mutex_, so a new thread gets to the queue only once the caller has
        // finished changing it.
        threads_.emplace_back([this] {
            LowestPriority();
            Work();
        });
    }
}

void LoudnessMeasuring::Want(const std::vector<TitlePart>& parts) {
    {
        const std::lock_guard lock(mutex_);
        work_.clear();
        queued_.clear();
        wanted_.clear();
        wantedDone_ = 0;
        // For A, A, B and C with B known, the total is 3, one is done, and A and C are queued. If
        // C is already under way it isn't queued again, but it still belongs to wanted_, so Record
        // counts it when its value arrives.
        for (const TitlePart& part : parts) {
            std::string key = KeyOf(part);
            if (!wanted_.insert(key).second) {
                continue;
            }
            if (known_.count(key) != 0) {
                ++wantedDone_;
            } else if (underWay_.count(key) == 0) {
                queued_.insert(key);
                work_.push_back(part);
            }
        }
        if (!work_.empty()) {
            StartThreadsLocked();
        }
    }
    changed_.notify_all();
}

void LoudnessMeasuring::StopWanting() {
    // Progress becomes 0 of 0. A part still under way reaches known_ and finished_ as usual.
    Want({});
}

void LoudnessMeasuring::Prefer(const TitlePart& part) {
    {
        const std::lock_guard lock(mutex_);
        // The part isn't added to wanted_, so preferring one from outside the list leaves the
        // progress figures alone.
        std::string key = KeyOf(part);
        if (known_.count(key) != 0 || underWay_.count(key) != 0) {
            return;
        }
        if (queued_.count(key) != 0) {
            work_.erase(std::find(work_.begin(), work_.end(), part));
        } else {
            queued_.insert(key);
        }
        work_.push_front(part);
        StartThreadsLocked();
    }
    changed_.notify_one();
}

bool LoudnessMeasuring::MeasureNow(const TitlePart& part, std::chrono::milliseconds patience) {
    // One deadline covers both waiting for another thread and measuring here.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const std::string key = KeyOf(part);
    {
        std::unique_lock lock(mutex_);
        if (known_.count(key) != 0) {
            return true;
        }
        if (underWay_.count(key) != 0) {
            // A thread measures it already: wait for that one.
            changed_.wait_until(lock, deadline, [&] { return known_.count(key) != 0; });
            return known_.count(key) != 0;
        }
        if (queued_.erase(key) != 0) {
            work_.erase(std::find(work_.begin(), work_.end(), part));
        }
        // Marking the key before the lock is released keeps the workers, Want and Prefer from
        // starting the same part a second time.
        underWay_.insert(key);
    }
    const bool settled =
        Settle(part, [&] { return !stopping_ && std::chrono::steady_clock::now() < deadline; });
    {
        const std::lock_guard lock(mutex_);
        underWay_.erase(key);
        // An unsettled part goes to the front of the queue, where a worker takes it up without
        // this deadline.
        if (!settled && !stopping_ && queued_.insert(key).second) {
            work_.push_front(part);
            StartThreadsLocked();
        }
    }
    changed_.notify_all();
    return Known(part).has_value();
}

std::optional<Loudness> LoudnessMeasuring::Known(const TitlePart& part) const {
    const std::lock_guard lock(mutex_);
    const auto found = known_.find(KeyOf(part));
    if (found == known_.end()) {
        return std::nullopt;
    }
    // A result can also say that the part is not measurable, so callers must look at measurable
    // before using the numbers.
    return found->second;
}

LoudnessMeasuring::Progress LoudnessMeasuring::CurrentProgress() const {
    const std::lock_guard lock(mutex_);
    return {wantedDone_, wanted_.size()};
}

std::vector<TitlePart> LoudnessMeasuring::TakeFinished() {
    const std::lock_guard lock(mutex_);
    std::vector<TitlePart> taken;
    taken.swap(finished_);
    return taken;
}

bool LoudnessMeasuring::IdleLocked() const {
    return stopping_ || (work_.empty() && underWay_.empty());
}

void LoudnessMeasuring::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return IdleLocked(); });
}

bool LoudnessMeasuring::WaitUntilIdleFor(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return IdleLocked(); });
}

void LoudnessMeasuring::Work() {
    // Asked during a measurement, without the mutex; stopping_ is atomic for that reason.
    const std::function<bool()> keepGoing = [this] { return !stopping_.load(); };
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !work_.empty(); });
        if (stopping_) {
            return;
        }
        TitlePart part = std::move(work_.front());
        work_.pop_front();
        std::string key = KeyOf(part);
        queued_.erase(key);
        // Leaving work_ and entering underWay_ happen under one lock, so IdleLocked can't see the
        // part in neither place.
        underWay_.insert(key);
        lock.unlock();
        // The result is ignored: a part without a value leaves the queue and is tried again only
        // when asked for again.
        Settle(part, keepGoing);
        lock.lock();
        underWay_.erase(key);
        changed_.notify_all();
    }
}

bool LoudnessMeasuring::Settle(const TitlePart& part, const std::function<bool()>& keepGoing) {
    // The stamp is taken before measuring. If the file changes meanwhile, the value is kept under
    // the old stamp and a later lookup with the new one rejects it.
    const std::optional<FileStamp> stamp = stamp_(part.path);
    if (!stamp.has_value()) {
        return false;  // no file: nothing to know until it is there
    }
    if (const std::optional<Loudness> kept = store_.Find(part, *stamp); kept.has_value()) {
        Record(part, *kept);
        return true;
    }
    const Measurement measured = measure_(part, keepGoing);
    Loudness loudness;
    switch (measured.outcome) {
        case Measurement::Outcome::measured:
            loudness = {true, measured.integratedLufs, measured.truePeakDbtp};
            break;
        case Measurement::Outcome::notMeasurable:
            // The zeros are placeholders; the false flag makes TitleGain turn to the tag instead.
            loudness = {false, 0, 0};
            break;
        case Measurement::Outcome::nothingNow:
            return false;
    }
    // Kept for this run also where the store cannot keep it.
    store_.Keep(part, *stamp, loudness);
    Record(part, loudness);
    return true;
}

void LoudnessMeasuring::Record(const TitlePart& part, const Loudness& loudness) {
    {
        const std::lock_guard lock(mutex_);
        std::string key = KeyOf(part);
        // Only a key new to known_ may raise the count, or done could pass total.
        const bool fresh = known_.insert_or_assign(key, loudness).second;
        if (fresh && wanted_.count(key) != 0) {
            ++wantedDone_;
        }
        finished_.push_back(part);
    }
    changed_.notify_all();
}

}  // namespace tonvaro
