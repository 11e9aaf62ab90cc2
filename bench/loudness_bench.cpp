// loudness_bench THREADS FILE...: measures every file with FSOUND_MeasureLoudness on THREADS
// threads at once (each takes the next file), and prints the wall time in seconds. The cost of
// the measuring, to compare with ffmpeg's ebur128 filter (bench/measure_loudness.sh).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tonvaro/fsound.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: loudness_bench THREADS FILE...\n");
        return 2;
    }
    const int threads = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> files(argv + 2, argv + argc);
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            for (std::size_t at = next++; at < files.size(); at = next++) {
                FSOUND_LOUDNESS result{};
                if (FSOUND_MeasureLoudness(files[at].c_str(), 0, 0, nullptr, nullptr, &result) !=
                    FSOUND_ERR_NONE) {
                    ++failed;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", seconds);
    return failed == 0 ? 0 : 1;
}
