/*
 * Runs one blocking measurement over a title list. MeasureListLoudness obtains the measure
 * function, counts the parts whose values the store already holds, hands the parts to
 * LoudnessMeasuring and polls until that is idle. A second walk over the same parts then sorts
 * them into known, missing and unreadable for the summary. The count of old values has to come
 * before measuring starts, because afterwards old and new ones look alike.
 */
#include "tools/loudness_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "loudness/loudness_store.h"

namespace tonvaro {
namespace {

using Clock = std::chrono::steady_clock;

// "\r  1234 / 10000 Titel, 56.7 Titel/s, noch 2:41", redrawn at most ten times a second.
class MeasureProgress {
  public:
    explicit MeasureProgress(std::ostream& err) : err_(err), start_(Clock::now()) {}
    // Wipes the progress line so that the next text on err starts on an empty row; if nothing was
    // drawn, nothing is written.
    ~MeasureProgress() {
        if (shown_) {
            err_ << "\r\x1B[K" << std::flush;
        }
    }
    MeasureProgress(const MeasureProgress&) = delete;
    MeasureProgress& operator=(const MeasureProgress&) = delete;

    // The rate covers only what was finished since the start. With done 300, total 1000,
    // doneAtStart 100 and 20 seconds gone, it is 200 / 20 = 10.0, which leaves 700 / 10 = 70
    // seconds, shown as 1:10. The differences are unsigned, so done must lie between doneAtStart
    // and total.
    void Show(std::size_t done, std::size_t total, std::size_t doneAtStart) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done - doneAtStart) / seconds : 0;
        char line[128];
        // Until the first title is finished the rate is zero, and the time left would divide by
        // it.
        if (rate > 0) {
            const auto left = std::lround(static_cast<double>(total - done) / rate);
            std::snprintf(line, sizeof line, "\r%zu / %zu Titel, %.1f Titel/s, noch %ld:%02ld",
                          done, total, rate, left / 60, left % 60);
        } else {
            std::snprintf(line, sizeof line, "\r%zu / %zu Titel", done, total);
        }
        // The escape sequence erases what a longer earlier line left to the right.
        err_ << line << "\x1B[K" << std::flush;
        shown_ = true;
    }

  private:
    std::ostream& err_;
    Clock::time_point start_;
    bool shown_ = false;
};

// Pads the label to width, so "Titel gemessen:" with 15 characters gets 19 blanks at width 34; a
// label that fills the column still gets one.
void CountLine(std::ostream& out, std::string_view label, std::size_t count, std::size_t width) {
    out << label << std::string(width > label.size() ? width - label.size() : 1, ' ') << count
        << '\n';
}

}  // namespace

bool MeasureListLoudness(const TitleList& list, const LoudnessSetup& setup, std::ostream& out,
                         std::ostream& err, bool progressLine) {
    std::string problem;
    MeasureFunction measure = setup.loadMeasure ? setup.loadMeasure(problem) : MeasureFunction{};
    if (!measure) {
        err << "tonvaro-import: Lautheit kann nicht gemessen werden: " << problem << '\n';
        return false;
    }
    // Declared before the store, whose callback holds a reference to it.
    bool storeFailed = false;
    LoudnessStore store(setup.storePath, [&](std::string_view line) {
        storeFailed = true;
        err << line << '\n';
    });
    const std::vector<TitlePart> parts = PlayableParts(list);
    std::size_t knownBefore = 0;
    for (const TitlePart& part : parts) {
        const std::optional<FileStamp> stamp = StampOnDisk(part.path);
        if (stamp.has_value() && store.Find(part, *stamp).has_value()) {
            ++knownBefore;
        }
    }
    LoudnessMeasuring measuring(store, std::move(measure), std::max(setup.threads, 1U));
    measuring.Want(parts);
    {
        // The inner scope ends the progress line before the loop below writes its error lines.
        std::optional<MeasureProgress> progress;
        if (progressLine) {
            progress.emplace(err);
        }
        const std::size_t doneAtStart = measuring.CurrentProgress().done;
        while (!measuring.WaitUntilIdleFor(std::chrono::milliseconds(100))) {
            if (progress) {
                const LoudnessMeasuring::Progress now = measuring.CurrentProgress();
                progress->Show(now.done, now.total, doneAtStart);
            }
        }
    }
    std::size_t known = 0;
    std::size_t notMeasurable = 0;
    std::size_t missing = 0;
    std::size_t unreadable = 0;
    for (const TitlePart& part : parts) {
        if (const std::optional<Loudness> value = measuring.Known(part)) {
            ++known;
            // Such a title still counts as known, so it does not make the result false.
            if (!value->measurable) {
                ++notMeasurable;
            }
        } else if (!StampOnDisk(part.path).has_value()) {
            ++missing;
            err << "Datei fehlt: " << part.path << '\n';
        } else {
            ++unreadable;
            err << "nicht lesbar: " << part.path << '\n';
        }
    }
    constexpr std::size_t kWidth = 34;
    // A value found earlier may no longer be known, and min keeps the subtraction from wrapping:
    // known 90 and knownBefore 95 give 0 measured and 90 before.
    const std::size_t before = std::min(known, knownBefore);
    CountLine(out, "Titel gemessen:", known - before, kWidth);
    CountLine(out, "schon vorher gemessen:", before, kWidth);
    CountLine(out, "nicht messbar (kein Ton lesbar):", notMeasurable, kWidth);
    if (missing > 0) {
        CountLine(out, "Datei fehlt:", missing, kWidth);
    }
    if (unreadable > 0) {
        CountLine(out, "nicht lesbar:", unreadable, kWidth);
    }
    out << "Lautheitswerte: " << store.Path() << '\n';
    // Missing files are reported but do not count as failure.
    return unreadable == 0 && !storeFailed;
}

}  // namespace tonvaro
