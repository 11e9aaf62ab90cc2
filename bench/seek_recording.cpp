// seek_recording RECORDING [MS [HZ HZ_PER_S]]: what a sound server got (raw s16le stereo at
// 44.1 kHz, as parec writes it) while the program sought in a title: the longest digital silence
// (|sample| <= 8) between the first and the last sound, and every silence longer than MS (10
// unless given) with where it starts, in ms from the recording's start. With HZ and HZ_PER_S the
// title is a sweep whose frequency is HZ + HZ_PER_S * t at t seconds into it; then each place
// where the sound moved to another position of the title, so that a recording shows whether and
// when each seek reached the sound (a sine of one frequency would not: the player cross-fades).
// Exits 1 when nothing was heard or a silence is longer than MS.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "recording.h"

namespace {

// Each period's frequency gives the position in the sweep; where it is more than a quarter of a
// second off the one before (allowing for the time between them), the sound moved. The periods
// of a cross-fade (4 ms) give odd positions: jumps less than 10 ms apart are one move.
void PrintMoves(const std::vector<std::int16_t>& samples, double hz, double hzPerSecond) {
    constexpr double kMoved = 0.25;
    constexpr double kOneMove = 0.010;
    const std::vector<double> crossings = recording::UpwardCrossings(samples);
    std::vector<double> at;
    std::vector<double> position;
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        const double frequency = recording::kRate / (crossings[i] - crossings[i - 1]);
        at.push_back(crossings[i] / recording::kRate);
        position.push_back((frequency - hz) / hzPerSecond);
    }
    std::vector<std::size_t> jumps;
    for (std::size_t i = 1; i < position.size(); ++i) {
        if (std::abs(position[i] - position[i - 1] - (at[i] - at[i - 1])) > kMoved) {
            jumps.push_back(i);
        }
    }
    int moves = 0;
    for (std::size_t j = 0; j < jumps.size();) {
        const std::size_t first = jumps[j];
        while (j + 1 < jumps.size() && at[jumps[j + 1]] - at[jumps[j]] < kOneMove) {
            ++j;
        }
        const std::size_t after = jumps[j] + 1;
        ++j;
        const std::size_t before = first - 1;
        // A silence breaks the periods too, but the sound goes on where it was.
        if (after < position.size() &&
            std::abs(position[after] - position[before] - (at[after] - at[before])) > kMoved) {
            std::printf("  moved at %.0f ms from %.2f s to %.2f s\n", at[first] * 1000.0,
                        position[before], position[after]);
            ++moves;
        }
    }
    std::printf("the sound moved %d times\n", moves);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc == 4) {
        std::fprintf(stderr, "usage: seek_recording RECORDING [MS [HZ HZ_PER_S]]\n");
        return 2;
    }
    const double limitMs = argc > 2 ? std::atof(argv[2]) : 10.0;
    const std::vector<std::int16_t> left = recording::LeftChannel(argv[1]);
    const recording::Silences silences = recording::FindSilences(left);
    if (!silences.heard) {
        std::printf("nothing was heard\n");
        return 1;
    }
    bool good = true;
    for (const recording::Run& run : silences.runs) {
        if (recording::Ms(run.frames) > limitMs) {
            std::printf("silence of %.2f ms at %.1f ms\n", recording::Ms(run.frames),
                        recording::Ms(run.start));
            good = false;
        }
    }
    std::printf("longest silence: %.2f ms (sound from %.1f to %.1f ms)\n",
                recording::Ms(recording::Longest(silences)), recording::Ms(silences.firstSound),
                recording::Ms(silences.lastSound));
    if (argc > 4) {
        PrintMoves(left, std::atof(argv[3]), std::atof(argv[4]));
    }
    return good ? 0 : 1;
}
