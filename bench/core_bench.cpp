// Load and save of a generated title list (1,000 artists with 20 titles each) in a temporary
// folder; the typed filter of the picker and the overview on 100,000 titles in memory (one
// keystroke is one Find; the index is built once per window).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/title_list_file.h"
#include "core/title_search.h"

namespace {

// Writes the generated list to path and hands path back, so that ListPath can initialise its
// static with the call. Name and Titel are given single-byte text (\xFC is ü in Latin-1), while
// Path holds the same letter as the two UTF-8 bytes \xC3\xBC.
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
            // Runs through 0 to 19999 without gaps or repeats: artist 3, title 5 gets 3 * 20 + 5 =
            // 65.
            title.Position = a * 20 + t;
            title.Path = "/home/anna/Musik/K\xC3\xBCnstler " + std::to_string(a) + "/Album/" +
                         std::to_string(t) + " Ein Titel mit Namen.mp3";
        }
    }
    // Both file benchmarks need this list, so a failed write ends the whole process.
    if (tonvaro::SaveTitleList(list, path) != tonvaro::SaveResult::saved) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        std::exit(1);
    }
    return path;
}

// The static makes the list once, on the first call, and later calls return the same path. The
// process id in the name keeps simultaneous runs apart.
const std::string& ListPath() {
    static const std::string path = MakeList(
        (std::filesystem::temp_directory_path() / ("tonvaro-bench-" + std::to_string(getpid())))
            .string());
    return path;
}

void BM_LoadTitleList(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh list for each pass, so no load meets titles left by the one before; building and
        // destroying it is timed too.
        tonvaro::TitleList list;
        if (tonvaro::LoadTitleList(list, ListPath()) != tonvaro::LoadResult::loaded) {
            state.SkipWithError("the list does not load");
            // SkipWithError does not leave the loop by itself.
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
    // A second file, so that the list the load benchmark reads stays as it was made.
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

// 5,000 artists with 20 titles each.
const tonvaro::TitleList& HundredThousandTitles() {
    // Built once and never deleted, so an index over it cannot outlive it and no time goes into
    // freeing it at exit.
    static const auto* list = [] {
        auto* made = new tonvaro::TitleList;
        for (int a = 0; a < 5000; ++a) {
            tonvaro::Artist& artist = made->AddArtist();
            artist.Name = "K\xFCnstler Nummer " + std::to_string(a);
            for (int t = 0; t < 20; ++t) {
                made->AddTitle(artist).Titel = "Ein Titel mit \xC4 im Namen " + std::to_string(t);
            }
        }
        return made;
    }();
    return *list;
}

void BM_BuildTitleSearch(benchmark::State& state) {
    for (auto _ : state) {
        tonvaro::TitleSearchIndex index(HundredThousandTitles());
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_BuildTitleSearch)->Unit(benchmark::kMillisecond);

// Typed texts from one letter (nearly everything found) to a rare pair of words and nothing.
void BM_FindTitles(benchmark::State& state) {
    // Artist numbers run from 0 to 4999, so 4711 occurs in one artist's name, who has 20 titles.
    static const char* const kTyped[] = {"e", "kun", "nummer 4711", "nummer 42 namen 7", "xyz"};
    const tonvaro::TitleSearchIndex index(HundredThousandTitles());
    const char* typed = kTyped[state.range(0)];
    // Declared outside the loop because the label below reports the last count.
    std::size_t found = 0;
    for (auto _ : state) {
        found = index.Find(typed).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string("\"") + typed + "\": " + std::to_string(found) + " found");
}
// Both ends are included: 0 to 4 are the five indexes of kTyped, so a new text there needs a
// higher end here.
BENCHMARK(BM_FindTitles)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, and has to run before the benchmarks for them to
    // count.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(ListPath());
    return 0;
}
