// data_file_refusal PATH...: loads each path as a title list and as "Data.dat", with the
// player's own code, and prints the result and the milliseconds each load took, then the
// process's peak resident memory. bench/hostile_files.sh runs it on a FIFO nobody writes to,
// /dev/zero and a sparse 256 MB file of zeros.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/program_data.h"
#include "core/title_list_file.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* ResultName(tonvaro::LoadResult result) {
    switch (result) {
        case tonvaro::LoadResult::loaded:
            return "loaded";
        case tonvaro::LoadResult::cannotOpen:
            return "cannot open";
        case tonvaro::LoadResult::notATitleList:
            return "not a title list";
        case tonvaro::LoadResult::tooLarge:
            return "too large";
    }
    return "?";
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: %s PATH...\n", argv[0]);
        return argc < 2 ? 2 : 0;
    }
    for (int i = 1; i < argc; ++i) {
        tonvaro::TitleList list;
        Clock::time_point start = Clock::now();
        const tonvaro::LoadResult loaded = tonvaro::LoadTitleList(list, argv[i]);
        const double listMs = MillisecondsSince(start);
        tonvaro::ProgramData data;
        start = Clock::now();
        const bool read = tonvaro::ReadProgramData(data, argv[i]);
        const double dataMs = MillisecondsSince(start);
        std::printf("%s\n  as a list:   %-16s %8.3f ms\n  as Data.dat: %-16s %8.3f ms\n", argv[i],
                    ResultName(loaded), listMs, read ? "read" : "not read", dataMs);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld KB\n", usage.ru_maxrss);
    return 0;
}
