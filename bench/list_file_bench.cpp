// list_file_bench IN OUT: loads the title list IN and saves it to OUT through the player's own
// code, and prints both times in milliseconds. A list that cannot be loaded or saved is named
// with the reason.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/title_list_file.h"

namespace {

const char* Reason(tonvaro::LoadResult result) {
    switch (result) {
        case tonvaro::LoadResult::Loaded:
            return "loaded";
        case tonvaro::LoadResult::CannotOpen:
            return "cannot be opened";
        case tonvaro::LoadResult::NotATitleList:
            return "not a title list";
        case tonvaro::LoadResult::TooLarge:
            return "too large";
    }
    return "cannot be loaded";
}

const char* Reason(tonvaro::SaveResult result) {
    switch (result) {
        case tonvaro::SaveResult::Saved:
            return "saved";
        case tonvaro::SaveResult::CannotCreate:
            return "cannot be created";
        case tonvaro::SaveResult::WriteFailed:
            return "cannot be written";
        case tonvaro::SaveResult::Refused:
            return "holds something other than a title list and is kept";
        case tonvaro::SaveResult::TooLarge:
            return "too large";
    }
    return "cannot be saved";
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
    if (loaded != tonvaro::LoadResult::Loaded) {
        std::fprintf(stderr, "%s: %s\n", argv[1], Reason(loaded));
        return 1;
    }
    const tonvaro::SaveResult saved = tonvaro::SaveTitleList(list, argv[2]);
    const auto afterSave = Clock::now();
    if (saved != tonvaro::SaveResult::Saved) {
        std::fprintf(stderr, "%s: %s\n", argv[2], Reason(saved));
        return 1;
    }
    std::printf("titles: %zu, artists: %zu\nload: %.1f ms\nsave: %.1f ms\n", list.Titles().size(),
                list.Artists().size(), ms(afterLoad - start), ms(afterSave - afterLoad));
    return 0;
}
