// Load and save of a generated title list (1,000 artists with 20 titles each) in a temporary
// folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/title_list_file.h"

namespace {

std::string MakeList(const std::string& path) {
    tonvaro::TitleList list;
    list.Options = {100, 100, 1000, 0, 70, tonvaro::VolumeMode::oneForAll};
    for (int a = 0; a < 1000; ++a) {
        tonvaro::Artist& artist = list.AddArtist();
        artist.Name = "K\xFCnstler " + std::to_string(a);
        for (int t = 0; t < 20; ++t) {
            tonvaro::Title& title = list.AddTitle(artist);
            title.Titel = "Ein Titel mit Namen " + std::to_string(t);
            title.ID = "dQw4w9WgXcQ";
            title.Position = a * 20 + t;
            title.Path = "/home/anna/Musik/K\xC3\xBCnstler " + std::to_string(a) + "/Album/" +
                         std::to_string(t) + " Ein Titel mit Namen.mp3";
        }
    }
    if (tonvaro::SaveTitleList(list, path) != tonvaro::SaveResult::saved) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        std::exit(1);
    }
    return path;
}

const std::string& ListPath() {
    static const std::string path = MakeList(
        (std::filesystem::temp_directory_path() / ("tonvaro-bench-" + std::to_string(getpid())))
            .string());
    return path;
}

void BM_LoadTitleList(benchmark::State& state) {
    for (auto _ : state) {
        tonvaro::TitleList list;
        if (tonvaro::LoadTitleList(list, ListPath()) != tonvaro::LoadResult::loaded) {
            state.SkipWithError("the list does not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadTitleList)->Unit(benchmark::kMillisecond);

void BM_SaveTitleList(benchmark::State& state) {
    tonvaro::TitleList list;
    if (tonvaro::LoadTitleList(list, ListPath()) != tonvaro::LoadResult::loaded) {
        state.SkipWithError("the list does not load");
        return;
    }
    const std::string out = ListPath() + ".out";
    for (auto _ : state) {
        if (tonvaro::SaveTitleList(list, out) != tonvaro::SaveResult::saved) {
            state.SkipWithError("the list cannot be saved");
            break;
        }
    }
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaveTitleList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(ListPath());
    return 0;
}
