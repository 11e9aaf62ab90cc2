// What a benchmark process costs: CPU seconds of all its threads, and its wake-ups (voluntary
// context switches, summed over the threads that live at the moment of reading).
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tonvaro::bench {

inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The sum of voluntary_ctxt_switches in /proc/self/task/*/status.
inline long long voluntarySwitches() {
    long long sum = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                sum += std::stoll(line.substr(line.find(':') + 1));
            }
        }
    }
    return sum;
}

}  // namespace tonvaro::bench
