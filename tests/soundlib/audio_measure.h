#pragma once

// Measurements on rendered interleaved stereo float audio, 1.0 full scale (left channel where one
// suffices). Levels and steps are given in 16-bit steps (1/32768), the unit of the fixtures.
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

using Samples = std::vector<float>;

constexpr double kStep = 32768;  // 16-bit steps in full scale

inline int64_t frameCount(const Samples& samples) {
    return static_cast<int64_t>(samples.size() / 2);
}

inline double rms(const Samples& samples, int64_t from, int64_t to) {
    double sum = 0;
    for (auto i = static_cast<size_t>(from * 2); i < static_cast<size_t>(to * 2); ++i) {
        const double sample = samples[i] * kStep;
        sum += sample * sample;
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
inline double largestStep(const Samples& samples) {
    double step = 0;
    for (size_t i = 2; i < samples.size(); ++i) {
        step = std::max(step, std::abs(samples[i] - samples[i - 2]) * kStep);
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
                (heard[static_cast<size_t>(at * 2)] - reference[static_cast<size_t>(in * 2)]) *
                kStep;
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

// A 16-bit sample as the decoder hands it on.
inline float fromInt16(int sample) {
    return static_cast<float>(sample) / 32768.0F;
}

inline float counterAt(int64_t frame) {
    return fromInt16(static_cast<int>(frame % 32768 - 16384));
}

// A sample as the mixer scales it at level (0 to 255).
inline float atLevel(float sample, int level) {
    return sample * (static_cast<float>(level) / 255.0F);
}

// The counter a sample of the left channel holds.
inline int64_t counterOf(float sample) {
    return std::lrint(sample * kStep) + 16384;
}

// Checks that samples holds, from frame at on, count frames of the counter file with tag from its
// frame from on, at level: the offset of the first frame that differs, or -1 when all match.
inline int64_t firstMismatch(const Samples& samples, int64_t at, int16_t tag, int64_t from,
                             int64_t count, int level = 255) {
    for (int64_t i = 0; i < count; ++i) {
        const auto frame = static_cast<size_t>((at + i) * 2);
        if (frame + 1 >= samples.size() || samples[frame] != atLevel(counterAt(from + i), level) ||
            samples[frame + 1] != atLevel(fromInt16(tag), level)) {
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

// Raw samples of type T in the machine's order as floats at full scale 1.0, each divided by
// scale: float32 (scale 1) is the disk driver's output, s16 (32768) or s32 (2^31) a reference.
template <typename T>
Samples fromBytes(const std::vector<char>& bytes, double scale) {
    Samples samples(bytes.size() / sizeof(T));
    for (size_t i = 0; i < samples.size(); ++i) {
        T sample{};
        std::memcpy(&sample, bytes.data() + i * sizeof(T), sizeof(T));
        samples[i] = static_cast<float>(static_cast<double>(sample) / scale);
    }
    return samples;
}

inline std::vector<char> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(file)), {}};
}

template <typename T>
Samples readRaw(const std::string& path, double scale) {
    return fromBytes<T>(readBytes(path), scale);
}

// A file of raw s16 samples, a reference.
inline Samples readRaw(const std::string& path) {
    return readRaw<int16_t>(path, kStep);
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
