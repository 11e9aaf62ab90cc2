/*
 * Turns a file's gain tags into decibels. ReadGainTag has AudioFile check the file before TagLib
 * opens it, then passes the tag values through NumberOf. A value NumberOf rejects counts as
 * absent, so an unparsable ReplayGain gain still falls through to R128.
 */
#include "import/gain_tags.h"

#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <cmath>
#include <cstdlib>

#include "import/audio_file.h"

namespace tonvaro {
namespace {

// R128 gains are relative to -23 LUFS; ReplayGain 2.0's reference is -18.
constexpr double kR128ToReplayGain = 5;
constexpr double kR128Step = 256;  // Q7.8 fixed point

// The leading number of the tag's first value ("-6.54 dB"), if it has one.
std::optional<double> NumberOf(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty()) {
        return std::nullopt;
    }
    const std::string text = found->second.front().to8Bit(true);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // With no leading number strtod leaves `end` at the start; it also accepts "inf" and "nan",
    // which the finite check drops.
    if (end == text.c_str() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<GainTag> ReadGainTag(const std::string& path) {
    AudioFile file(path);
    if (file.status() != AudioFile::Status::readable || !TagLibReads(file.format()) ||
        file.HeadOnly()) {
        return std::nullopt;
    }
    const TagLib::File* tagged = file.OpenTagLib(false);
    if (tagged == nullptr || !tagged->isValid()) {
        return std::nullopt;
    }
    const TagLib::PropertyMap properties = tagged->properties();
    if (const auto gain = NumberOf(properties, "REPLAYGAIN_TRACK_GAIN"); gain.has_value()) {
        GainTag tag{*gain, std::nullopt};
        // A peak of 0 or below has no logarithm, so it is left out and the gain still returned;
        // 0.5 gives about -6.02 dBFS.
        if (const auto peak = NumberOf(properties, "REPLAYGAIN_TRACK_PEAK");
            peak.has_value() && *peak > 0) {
            tag.peakDbfs = 20 * std::log10(*peak);
        }
        return tag;
    }
    if (const auto gain = NumberOf(properties, "R128_TRACK_GAIN"); gain.has_value()) {
        // A tag value of -512 gives -512 / 256 + 5 = 3 dB.
        return GainTag{*gain / kR128Step + kR128ToReplayGain, std::nullopt};
    }
    return std::nullopt;
}

}  // namespace tonvaro
