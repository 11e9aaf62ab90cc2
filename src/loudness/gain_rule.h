// The gain that brings a title to the reference loudness without letting its peaks reach 0 dBTP.
#pragma once

#include <optional>

#include "loudness/title_part.h"

namespace tonvaro {

inline constexpr double kReferenceLufs = -18;   // ReplayGain 2.0's reference level
inline constexpr double kPeakCeilingDbtp = -1;  // no true peak is raised above this

// A gain written into the file's tags: ReplayGain's track gain (to -18 LUFS) or R128's track
// gain (to -23 LUFS, already turned into decibels), with the track's peak where the tags give
// one.
struct TagGain {
    double decibels = 0;
    std::optional<double> peakDbfs;
};

// Measured: the reference level less its loudness, limited by its true peak; silence stays at
// 0 dB. Unmeasured: the tag's gain, limited by the tag's peak; without either, 0 dB.
[[nodiscard]] double TitleGain(const std::optional<Loudness>& measured,
                               const std::optional<TagGain>& tag);

}  // namespace tonvaro
