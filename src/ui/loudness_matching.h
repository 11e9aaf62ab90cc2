// Matching the loudness of the loaded list's titles: what is measured in the background and in
// which order (the current title, the next one, then the rest), and the gain each title plays
// at while the list's option is on.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/title_list.h"
#include "loudness/gain_rule.h"
#include "loudness/loudness_measuring.h"
#include "loudness/loudness_store.h"
#include "playback/player_view.h"

namespace tonvaro {

// What a title's tags ask for, where it has no measured value; nothing without such tags.
using GainTagReader = std::function<std::optional<TagGain>(const std::string& path)>;

class LoudnessMatching final : public PlayerObserver {
  public:
    // The first title that starts by itself waits this long for its measurement.
    static constexpr std::chrono::milliseconds kFirstTitlePatience{300};

    LoudnessMatching(const TitleList& list, const PlayerView& player, MeasureFunction measure,
                     std::string storePath, LoudnessStore::Tell tell, unsigned threads,
                     GainTagReader readTag);

    // The list was loaded, or its option changed: with the option on, its titles without a
    // value are measured; off, the work is dropped.
    void Refresh();
    // The next title is measured as soon as it is drawn, the current one before it.
    void OnPlayerEvent(PlayerEvent event) override;

    // The player's titleGain: nothing while the option is off. A title that starts now and has
    // no value yet is measured first, for kFirstTitlePatience at most.
    [[nodiscard]] std::optional<double> GainFor(const Title& title, bool startsNow);

    // What the values found since the last call change: the progress, and whether the next
    // title (queued to follow) is among them.
    struct News {
        bool progress = false;
        bool nextTitle = false;
    };
    [[nodiscard]] News TakeNews();
    [[nodiscard]] LoudnessMeasuring::Progress CurrentProgress() const;
    // A title's value as far as this run knows it (the title dialog shows it).
    [[nodiscard]] std::optional<Loudness> KnownFor(const Title& title) const;

  private:
    const TitleList& list_;
    const PlayerView& player_;
    LoudnessStore store_;
    LoudnessMeasuring measuring_;
    GainTagReader readTag_;
};

// "1.234 von 10.000 Titeln gemessen"
[[nodiscard]] std::string MeasuredText(const LoudnessMeasuring::Progress& progress);

}  // namespace tonvaro
