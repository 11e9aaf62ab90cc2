/*
 * Decides which titles are measured for loudness and with what gain each one plays. Refresh hands
 * the whole list to the background measuring and puts the next and the current title at its front,
 * and player events move a newly drawn title forward. GainFor reads the values found so far and
 * falls back on the file's tags, while TakeNews reports what has been finished since it was last
 * asked.
 */
#include "ui/loudness_matching.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "loudness/gain_rule.h"

namespace tonvaro {

namespace {

// Groups of three digits with a dot, as German writes numbers.
std::string Grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    // Works from the right, so earlier dots don't shift later places: "1234567" gets a dot at 4,
    // then at 1, and becomes "1.234.567". The index is signed because two digits start at -1,
    // which ends the loop at once.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, '.');
    }
    return digits;
}

}  // namespace

std::string MeasuredText(const LoudnessMeasuring::Progress& progress) {
    return Grouped(progress.done) + " von " + Grouped(progress.total) + " Titeln gemessen";
}

// measuring_ is handed store_, so store_ must stay declared before it in the class: members are
// built in that order.
LoudnessMatching::LoudnessMatching(const TitleList& list, const PlayerView& player,
                                   MeasureFunction measure, std::string storePath,
                                   LoudnessStore::Tell tell, unsigned threads,
                                   GainTagReader readTag)
    : list_(list),
      player_(player),
      store_(std::move(storePath), std::move(tell)),
      measuring_(store_, std::move(measure), threads),
      readTag_(std::move(readTag)) {}

void LoudnessMatching::Refresh() {
    if (!list_.Options.MatchLoudness) {
        measuring_.StopWanting();
        return;
    }
    measuring_.Want(PlayableParts(list_));
    // The last preferred goes first.
    if (const Title* next = player_.NextTitle()) {
        measuring_.Prefer(PartOf(*next));
    }
    if (const Title* current = player_.CurrentTitle()) {
        measuring_.Prefer(PartOf(*current));
    }
}

void LoudnessMatching::OnPlayerEvent(PlayerEvent event) {
    if (event == PlayerEvent::listLoaded) {
        Refresh();
        return;
    }
    if (!list_.Options.MatchLoudness) {
        return;
    }
    if (event == PlayerEvent::nextTitleChanged) {
        if (const Title* next = player_.NextTitle()) {
            measuring_.Prefer(PartOf(*next));
        }
    }
}

std::optional<double> LoudnessMatching::GainFor(const Title& title, bool startsNow) {
    if (!list_.Options.MatchLoudness) {
        return std::nullopt;
    }
    const TitlePart part = PartOf(title);
    std::optional<Loudness> known = measuring_.Known(part);
    if (!known.has_value()) {
        // Only a title that starts now is worth blocking for. The result of the wait is dropped
        // because the lookup after it tells the same: still empty after the 300 ms, and the tags
        // decide.
        if (startsNow) {
            static_cast<void>(measuring_.MeasureNow(part, kFirstTitlePatience));
            known = measuring_.Known(part);
        } else {
            measuring_.Prefer(part);
        }
    }
    std::optional<TagGain> tag;
    // Tags are read only where measuring gave nothing usable. The reader may be empty, and calling
    // an empty std::function throws.
    if ((!known.has_value() || !known->measurable) && readTag_) {
        tag = readTag_(title.Path);
    }
    return TitleGain(known, tag);
}

LoudnessMatching::News LoudnessMatching::TakeNews() {
    const std::vector<TitlePart> finished = measuring_.TakeFinished();
    News news;
    news.progress = !finished.empty();
    if (const Title* next = player_.NextTitle(); next != nullptr && news.progress) {
        const TitlePart part = PartOf(*next);
        news.nextTitle = std::find(finished.begin(), finished.end(), part) != finished.end();
    }
    return news;
}

LoudnessMeasuring::Progress LoudnessMatching::CurrentProgress() const {
    return measuring_.CurrentProgress();
}

std::optional<Loudness> LoudnessMatching::KnownFor(const Title& title) const {
    return measuring_.Known(PartOf(title));
}

}  // namespace tonvaro
