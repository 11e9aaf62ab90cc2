// The gain a file's tags ask for: what a player without its own measurement would apply.
#pragma once

#include <optional>
#include <string>

namespace tonvaro {

struct GainTag {
    double decibels = 0;             // to bring the title to -18 LUFS
    std::optional<double> peakDbfs;  // the track's peak, where the tags give it
};

// ReplayGain's track gain (REPLAYGAIN_TRACK_GAIN, with REPLAYGAIN_TRACK_PEAK), or else R128's
// (R128_TRACK_GAIN, whose -23 LUFS reference is turned into -18), in any tag format TagLib reads;
// nothing when the file has neither or cannot be read.
[[nodiscard]] std::optional<GainTag> ReadGainTag(const std::string& path);

}  // namespace tonvaro
