// list_file_bench IN OUT: loads the title list IN and saves it to OUT through the player's own
// code, and prints both times in milliseconds and the peak resident memory after each (VmHWM),
// and the resident memory after the load and after three more saves (VmRSS). A list that cannot be
// loaded or saved is named with the reason.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/title_list_file.h"

namespace {

// Times one load and one save of a title list, each by a pair of clock readings around the call. A
// failed load ends the program before OUT is touched, and the figures are printed only when both
// steps succeed. The two Reason overloads supply the words after the path in the error line.
const char* Reason(tonvaro::LoadResult result) {
    switch (result) {
        case tonvaro::LoadResult::loaded:
            return "loaded";
        case tonvaro::LoadResult::cannotOpen:
            return "cannot be opened";
        case tonvaro::LoadResult::notATitleList:
            return "not a title list";
        case tonvaro::LoadResult::tooLarge:
            return "too large";
    }
    return "cannot be loaded";
}

const char* Reason(tonvaro::SaveResult result) {
    switch (result) {
        case tonvaro::SaveResult::saved:
            return "saved";
        case tonvaro::SaveResult::cannotCreate:
            return "cannot be created";
        case tonvaro::SaveResult::writeFailed:
            return "cannot be written";
        case tonvaro::SaveResult::refused:
            return "holds something other than a title list and is kept";
        case tonvaro::SaveResult::tooLarge:
            return "too large";
    }
    // Reached only by a value outside the enumerators. With no default above, a compiler can warn
    // when SaveResult gains one that has no case.
    return "cannot be saved";
}

// A "Vm..." line of /proc/self/status, in KB.
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    tonvaro::TitleList list;
    const auto start = Clock::now();
    const tonvaro::LoadResult loaded = tonvaro::LoadTitleList(list, argv[1]);
    const auto afterLoad = Clock::now();
    const long loadPeak = StatusKb("VmHWM");
    const long loadResident = StatusKb("VmRSS");
    if (loaded != tonvaro::LoadResult::loaded) {
        std::fprintf(stderr, "%s: %s\n", argv[1], Reason(loaded));
        return 1;
    }
    const tonvaro::SaveResult saved = tonvaro::SaveTitleList(list, argv[2]);
    const auto afterSave = Clock::now();
    if (saved != tonvaro::SaveResult::saved) {
        std::fprintf(stderr, "%s: %s\n", argv[2], Reason(saved));
        return 1;
    }
    std::printf("titles: %zu, artists: %zu\nload: %.1f ms\nsave: %.1f ms\n", list.Titles().size(),
                list.Artists().size(), ms(afterLoad - start), ms(afterSave - afterLoad));
    const long savePeak = StatusKb("VmHWM");
    // The player saves at every change of titles: its memory must not grow with them.
    for (int again = 0; again < 3; ++again) {
        if (tonvaro::SaveTitleList(list, argv[2]) != tonvaro::SaveResult::saved) {
            return 1;
        }
    }
    std::printf(
        "peak after load: %ld KB (resident %ld KB)\npeak after save: %ld KB\n"
        "resident after three more saves: %ld KB\n",
        loadPeak, loadResident, savePeak, StatusKb("VmRSS"));
    return 0;
}
