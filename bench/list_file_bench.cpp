// list_file_bench IN OUT: loads the title list IN and saves it to OUT through the player's own
// code, and prints both times in milliseconds.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/title_list_file.h"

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
        std::fprintf(
            stderr, "%s: %s\n", argv[1],
            loaded == tonvaro::LoadResult::CannotOpen ? "cannot be opened" : "not a title list");
        return 1;
    }
    const tonvaro::SaveResult saved = tonvaro::SaveTitleList(list, argv[2]);
    const auto afterSave = Clock::now();
    if (saved != tonvaro::SaveResult::Saved) {
        std::fprintf(stderr, "%s: cannot be written (%d)\n", argv[2], static_cast<int>(saved));
        return 1;
    }
    std::printf("titles: %zu, artists: %zu\nload: %.1f ms\nsave: %.1f ms\n", list.Titles().size(),
                list.Artists().size(), ms(afterLoad - start), ms(afterSave - afterLoad));
    return 0;
}
