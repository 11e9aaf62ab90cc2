// gapless_recording RECORDING HZ:MS...: what a sound server got while the program played titles
// that are sines of distinct frequencies, one after the other in any order (RECORDING: raw s16le
// stereo at 44.1 kHz, as parec writes it). For each title, how long its frequency sounds against
// the MS of its playable part, and the longest silence between the first and the last sound.
// Exits 1 when a title is missing or sounds more than 5 ms less than its part, or a silence is
// longer than 5 ms.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recording.h"

namespace {

using recording::kRate;
constexpr double kToleranceMs = 5.0;

struct Title {
    double hz;
    double playableMs;
    double heardMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gapless_recording RECORDING HZ:MS...\n");
        return 2;
    }
    const std::vector<std::int16_t> left = recording::LeftChannel(argv[1]);
    std::vector<Title> titles;
    for (int i = 2; i < argc; ++i) {
        const std::string part = argv[i];
        const std::size_t colon = part.find(':');
        titles.push_back(
            {std::atof(part.substr(0, colon).c_str()), std::atof(part.substr(colon + 1).c_str())});
    }
    const recording::Silences silences = recording::FindSilences(left);
    if (!silences.heard) {
        std::printf("nothing was heard\n");
        return 1;
    }
    // Each period between two upward crossings belongs to the title whose frequency it has
    // (within 5 %); a period across a change of titles belongs to neither.
    const std::vector<double> crossings = recording::UpwardCrossings(left);
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        const double period = crossings[i] - crossings[i - 1];
        for (Title& title : titles) {
            if (std::abs(period * title.hz / kRate - 1.0) < 0.05) {
                title.heardMs += period * 1000.0 / kRate;
            }
        }
    }
    bool good = true;
    for (const Title& title : titles) {
        // The periods cut at both ends of a title (one each at most) count as lost.
        const bool whole = title.heardMs >= title.playableMs - kToleranceMs;
        std::printf("%6.0f Hz: heard %8.1f ms of %6.0f ms%s\n", title.hz, title.heardMs,
                    title.playableMs, whole ? "" : "  (cut)");
        good = good && whole;
    }
    const double silenceMs = recording::Ms(recording::Longest(silences));
    std::printf("longest silence between the first and the last sound: %.2f ms\n", silenceMs);
    std::printf("sound from first to last: %.1f ms\n",
                recording::Ms(silences.lastSound - silences.firstSound));
    return good && silenceMs <= kToleranceMs ? 0 : 1;
}
