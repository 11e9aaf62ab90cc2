/*
 * Turns a loudness into a gain in decibels, taking the measurement before the tag, and lowers it
 * where needed so the peak ends no higher than kPeakCeilingDbtp.
 */
#include "loudness/gain_rule.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {

namespace {

[[nodiscard]] double LimitedByPeak(double gain, std::optional<double> peak) {
    if (peak.has_value() && std::isfinite(*peak)) {
        return std::min(gain, kPeakCeilingDbtp - *peak);
    }
    return gain;
}

}  // namespace

double TitleGain(const std::optional<Loudness>& measured, const std::optional<TagGain>& tag) {
    if (measured.has_value() && measured->measurable) {
        if (!std::isfinite(measured->integratedLufs)) {
            return 0;  // silence: nothing to bring up
        }
        // A title at -30 LUFS with a peak of -5 dBTP asks for +12 dB but gets -1 + 5 = 4 dB.
        return LimitedByPeak(kReferenceLufs - measured->integratedLufs, measured->truePeakDbtp);
    }
    if (tag.has_value() && std::isfinite(tag->decibels)) {
        return LimitedByPeak(tag->decibels, tag->peakDbfs);
    }
    return 0;
}

}  // namespace tonvaro
