// tonvaro-import --loudness: measures a list's titles ahead of time, into the store that every
// player instance reads.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "core/title_list.h"
#include "loudness/loudness_measuring.h"

namespace tonvaro {

// What measuring needs from around it: the measurement (empty, with problem set, when the sound
// library cannot be loaded), the store's path and how many threads measure at once.
struct LoudnessSetup {
    std::function<MeasureFunction(std::string& problem)> loadMeasure;
    std::string storePath;
    unsigned threads = 1;
};

// Measures every playable title of list that has no value yet, on setup.threads threads, with
// a line on err (done/total, titles per second, time left) when progressLine. Then a summary on
// out. True when everything measurable was measured and kept.
[[nodiscard]] bool MeasureListLoudness(const TitleList& list, const LoudnessSetup& setup,
                                       std::ostream& out, std::ostream& err, bool progressLine);

}  // namespace tonvaro
