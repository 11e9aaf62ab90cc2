// What a sound server got, as parec writes it (raw s16le stereo at 44.1 kHz): its left channel,
// the runs of digital silence in it and where it crosses zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace recording {

constexpr double kRate = 44100.0;
constexpr int kSilent = 8;  // |sample| at most this is digital silence

inline std::vector<std::int16_t> LeftChannel(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        left.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                 (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    }
    return left;
}

inline bool Sounding(std::int16_t sample) {
    return std::abs(int{sample}) > kSilent;
}

struct Run {
    std::size_t start;   // frame
    std::size_t frames;  // length
};

struct Silences {
    bool heard = false;
    std::size_t firstSound = 0;  // frame
    std::size_t lastSound = 0;   // frame after it
    std::vector<Run> runs;       // between the first and the last sound, in order
};

inline Silences FindSilences(const std::vector<std::int16_t>& samples) {
    Silences found;
    const auto first = std::find_if(samples.begin(), samples.end(), Sounding);
    if (first == samples.end()) {
        return found;
    }
    const auto last = std::find_if(samples.rbegin(), samples.rend(), Sounding);
    found.heard = true;
    found.firstSound = static_cast<std::size_t>(first - samples.begin());
    found.lastSound = static_cast<std::size_t>(last.base() - samples.begin());
    for (std::size_t i = found.firstSound; i < found.lastSound; ++i) {
        if (Sounding(samples[i])) {
            continue;
        }
        const std::size_t start = i;
        while (i < found.lastSound && !Sounding(samples[i])) {
            ++i;
        }
        found.runs.push_back({start, i - start});
    }
    return found;
}

inline std::size_t Longest(const Silences& silences) {
    std::size_t longest = 0;
    for (const Run& run : silences.runs) {
        longest = std::max(longest, run.frames);
    }
    return longest;
}

// The times (in frames, interpolated) at which the signal crosses zero upwards.
inline std::vector<double> UpwardCrossings(const std::vector<std::int16_t>& samples) {
    std::vector<double> crossings;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double a = samples[i - 1];
            const double b = samples[i];
            crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
        }
    }
    return crossings;
}

inline double Ms(std::size_t frames) {
    return static_cast<double>(frames) * 1000.0 / kRate;
}

}  // namespace recording
