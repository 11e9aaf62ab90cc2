#include "loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace tonvaro::sound {

namespace {

constexpr unsigned kChannels = 2;

struct MeterCloser {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using MeterPtr = std::unique_ptr<ebur128_state, MeterCloser>;

[[nodiscard]] double decibels(double linear) {
    return linear > 0 ? 20 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

// The frame of a position in milliseconds, rounded up as the engine rounds a seek or an end.
[[nodiscard]] int64_t frameAt(int64_t ms, int rate) {
    return (ms * rate + 999) / 1000;
}

// The part's frames: from the start offset to the end the player gives the stream (its length in
// whole milliseconds less the end offset), as FSOUND_Stream_SetEndTime would cut it.
struct Part {
    int64_t first = 0;
    int64_t end = 0;  // exclusive; -1: the real end
};

[[nodiscard]] Part partOf(const AudioSource& source, int startMs, int endOffsetMs) {
    const int rate = source.outputRate();
    const int64_t lengthMs = source.lengthFrames() * 1000 / rate;
    Part part;
    part.first = frameAt(std::max(startMs, 0), rate);
    if (endOffsetMs > 0) {
        part.end = frameAt(std::max<int64_t>(lengthMs - endOffsetMs, 1), rate);
    } else {
        part.end = -1;
    }
    if (lengthMs - std::max(endOffsetMs, 0) <= std::max(startMs, 0)) {
        part.end = part.first;  // nothing to play, as the player judges it
    }
    return part;
}

}  // namespace

MeasureStatus measureLoudness(const DecoderFactory& open, const char* path, int startMs,
                              int endOffsetMs, const std::function<bool()>& keepGoing,
                              LoudnessReading& reading, OpenStatus& status) {
    std::unique_ptr<AudioSource> source;
    status = open(path, 0, source);  // 0: the file's own rate, so nothing is resampled
    if (status != OpenStatus::ok || !source || source->outputRate() <= 0) {
        if (status == OpenStatus::ok) {
            status = OpenStatus::unknownFormat;
        }
        return MeasureStatus::notOpened;
    }
    const int rate = source->outputRate();
    MeterPtr meter(ebur128_init(kChannels, static_cast<unsigned long>(rate),
                                EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    if (!meter) {
        status = OpenStatus::outOfMemory;
        return MeasureStatus::notOpened;
    }
    Part part = partOf(*source, startMs, endOffsetMs);
    if (part.first > 0 && part.end != part.first && !source->seek(part.first)) {
        part.end = part.first;  // a file that cannot be positioned has nothing to measure there
    }
    int64_t position = part.first;
    std::vector<float> samples;
    while (part.end != part.first && (part.end < 0 || position < part.end)) {
        if (!keepGoing()) {
            return MeasureStatus::abandoned;
        }
        samples.clear();
        if (!source->decodeMore(samples)) {
            break;
        }
        auto frames = static_cast<int64_t>(samples.size() / kChannels);
        if (part.end >= 0) {
            frames = std::min(frames, part.end - position);
        }
        ebur128_add_frames_float(meter.get(), samples.data(), static_cast<size_t>(frames));
        position += frames;
    }
    double integrated = 0;
    if (ebur128_loudness_global(meter.get(), &integrated) != EBUR128_SUCCESS ||
        !std::isfinite(integrated)) {
        integrated = -std::numeric_limits<double>::infinity();
    }
    double peak = 0;
    for (unsigned channel = 0; channel < kChannels; ++channel) {
        double channelPeak = 0;
        if (ebur128_true_peak(meter.get(), channel, &channelPeak) == EBUR128_SUCCESS) {
            peak = std::max(peak, channelPeak);
        }
    }
    reading = {integrated, decibels(peak)};
    return MeasureStatus::measured;
}

}  // namespace tonvaro::sound
