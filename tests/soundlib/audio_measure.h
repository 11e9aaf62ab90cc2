#pragma once

// Measurements on rendered interleaved stereo s16 audio (left channel where one suffices).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tonvaro::sound::testing {

using Samples = std::vector<int16_t>;

inline int64_t frameCount(const Samples& samples) {
    return static_cast<int64_t>(samples.size() / 2);
}

inline double rms(const Samples& samples, int64_t from, int64_t to) {
    double sum = 0;
    for (auto i = static_cast<size_t>(from * 2); i < static_cast<size_t>(to * 2); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>((to - from) * 2)) : 0.0;
}

inline double rms(const Samples& samples) {
    return rms(samples, 0, frameCount(samples));
}

// The frame of the loudest sample: the burst in the click files.
inline int64_t peakFrame(const Samples& samples) {
    size_t best = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > std::abs(samples[best])) {
            best = i;
        }
    }
    return static_cast<int64_t>(best / 2);
}

// The largest step between neighbouring samples: a cut of a half-scale 1 kHz sine jumps by up to
// 16000, the sine itself never steps by more than about 3300 at 32 kHz.
inline int largestStep(const Samples& samples) {
    int step = 0;
    for (size_t i = 2; i < samples.size(); ++i) {
        step = std::max(step, std::abs(samples[i] - samples[i - 2]));
    }
    return step;
}

// How many frames later than expected the waveform `heard` matches `reference` around `burst`
// (a frame of the reference), where heard's frame 0 should be the reference's frame `start`:
// 0 when heard starts exactly there.
inline int64_t misalignment(const Samples& reference, const Samples& heard, int64_t start,
                            int64_t burst) {
    constexpr int64_t kSearch = 60;
    int64_t best = kSearch + 1;
    double bestError = 1e300;
    for (int64_t shift = -kSearch; shift <= kSearch; ++shift) {
        double error = 0;
        for (int64_t frame = burst - 300; frame < burst + 600; ++frame) {
            const int64_t at = frame - start;
            const int64_t in = frame + shift;
            if (at < 0 || at >= frameCount(heard) || in < 0 || in >= frameCount(reference)) {
                error += 1e9;
                continue;
            }
            const double d =
                heard[static_cast<size_t>(at * 2)] - reference[static_cast<size_t>(in * 2)];
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = shift;
        }
    }
    return best;
}

// The counter fixtures (make_fixtures.sh): the left channel counts the file's frames, the right
// holds the file's tag.
constexpr int kCounterRate = 32000;
constexpr int16_t kTagA = 8000;
constexpr int16_t kTagB = -8000;

inline int16_t counterAt(int64_t frame) {
    return static_cast<int16_t>(frame % 32768 - 16384);
}

// A sample as the mixer scales it at level (0 to 255).
inline int16_t atLevel(int16_t sample, int level) {
    return static_cast<int16_t>(
        std::lrint(static_cast<float>(sample) * (static_cast<float>(level) / 255.0F)));
}

// Checks that samples holds, from frame at on, count frames of the counter file with tag from its
// frame from on, at level: the offset of the first frame that differs, or -1 when all match.
inline int64_t firstMismatch(const Samples& samples, int64_t at, int16_t tag, int64_t from,
                             int64_t count, int level = 255) {
    for (int64_t i = 0; i < count; ++i) {
        const auto frame = static_cast<size_t>((at + i) * 2);
        if (frame + 1 >= samples.size() || samples[frame] != atLevel(counterAt(from + i), level) ||
            samples[frame + 1] != atLevel(tag, level)) {
            return i;
        }
    }
    return -1;
}

// The first frame from `from` on whose right channel is not 0; the frame count when none is.
inline int64_t firstSounding(const Samples& samples, int64_t from = 0) {
    for (int64_t frame = from; frame < frameCount(samples); ++frame) {
        if (samples[static_cast<size_t>(frame * 2 + 1)] != 0) {
            return frame;
        }
    }
    return frameCount(samples);
}

// A file of raw s16 samples in the machine's order: the disk driver's output, a reference.
inline Samples readRaw(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    Samples samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The level of a full-scale sine's samples in decibels: 20 log10(rms / 32768).
inline double decibels(double rms) {
    return 20 * std::log10(rms / 32768);
}

inline Samples joined(Samples a, const Samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace tonvaro::sound::testing
