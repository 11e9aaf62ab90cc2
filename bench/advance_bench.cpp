// advance_bench LIST [benchmark flags]: one move on from a played title on a large list (made by
// make_bench_list: 100,000 titles, MaxPos 40000), that is the rotation, the save of the list file
// and the draw, next to the draw (also with "Interpreten trennen") and the move on without the
// save (which is also what each title that fails to play costs a move on), and a move on when
// every file is gone. Every title counts as present (the generated paths name no files) and the
// sound table does nothing, so that only the player's own work is timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "core/list_saving.h"
#include "core/title_list_file.h"
#include "playback/player.h"
#include "silent_sound.h"

namespace {

std::string listPath;

// Saves where the program would: the list file, replaced atomically; in the background where
// saves is given.
tonvaro::PlayerServices SavingServices(tonvaro::TitleList& list, std::string savePath, bool save,
                                       tonvaro::ListSaving* saves = nullptr) {
    tonvaro::PlayerServices services;
    if (saves != nullptr) {
        services.saveTitleList = [saves, savePath = std::move(savePath)] { saves->Save(savePath); };
    } else if (save) {
        services.saveTitleList = [&list, savePath = std::move(savePath)] {
            static_cast<void>(tonvaro::SaveTitleList(list, savePath));
        };
    }
    return services;
}

std::string SavePath() {
    return (std::filesystem::temp_directory_path() /
            ("tonvaro-advance-bench-" + std::to_string(getpid()) + ".dat"))
        .string();
}

struct Setup {
    explicit Setup(bool save, bool opens = true, bool inBackground = false)
        : sound(opens),
          saves(list, 0),
          player(list, sound.Table(),
                 SavingServices(list, SavePath(), save, inBackground ? &saves : nullptr),
                 tonvaro::ClockSeededDraw([] { return 42; })) {
        if (tonvaro::LoadTitleList(list, listPath) != tonvaro::LoadResult::loaded) {
            std::fprintf(stderr, "advance_bench: cannot load %s\n", listPath.c_str());
            std::exit(1);
        }
        for (tonvaro::Title& title : list.EveryTitle()) {
            title.Format = tonvaro::Availability::present;
        }
        player.DrawNextTitle();
        static_cast<void>(player.AdvanceTitle());  // from now on a title is current
    }
    ~Setup() { std::filesystem::remove(SavePath()); }

    tonvaro::TitleList list;
    tonvaro::bench::SilentSound sound;
    tonvaro::ListSaving saves;
    tonvaro::Player player;
};

void BM_MoveOn(benchmark::State& state) {
    Setup setup(true);
    for (auto _ : state) {
        setup.player.StopTitle();
        benchmark::DoNotOptimize(setup.player.AdvanceTitle());
    }
    state.counters["titles"] = static_cast<double>(setup.list.Titles().size());
}
BENCHMARK(BM_MoveOn)->Unit(benchmark::kMillisecond);

// What the program's thread pays for the same move on when the save runs in the background: the
// save itself goes on in a child, which is awaited outside the timing.
void BM_MoveOnSavingInBackground(benchmark::State& state) {
    Setup setup(true, true, true);
    for (auto _ : state) {
        setup.player.StopTitle();
        benchmark::DoNotOptimize(setup.player.AdvanceTitle());
        state.PauseTiming();
        static_cast<void>(setup.saves.Settle());
        state.ResumeTiming();
    }
    state.counters["titles"] = static_cast<double>(setup.list.Titles().size());
}
BENCHMARK(BM_MoveOnSavingInBackground)->Unit(benchmark::kMillisecond);

void BM_MoveOnWithoutSave(benchmark::State& state) {
    Setup setup(false);
    for (auto _ : state) {
        setup.player.StopTitle();
        benchmark::DoNotOptimize(setup.player.AdvanceTitle());
    }
}
BENCHMARK(BM_MoveOnWithoutSave)->Unit(benchmark::kMillisecond);

// Every file is gone (the generated paths name no files, the list still counts them present, as
// when a drive is unplugged): three titles fail, the files are looked at once, the player stops
// and says so.
void BM_EveryFileGone(benchmark::State& state) {
    Setup setup(true, false);
    for (auto _ : state) {
        setup.player.StopTitle();
        benchmark::DoNotOptimize(setup.player.AdvanceTitle());
    }
}
BENCHMARK(BM_EveryFileGone)->Unit(benchmark::kMillisecond);

void BM_DrawNextTitle(benchmark::State& state) {
    Setup setup(false);
    for (auto _ : state) {
        setup.player.DrawNextTitle();
        benchmark::DoNotOptimize(setup.list.NextTitle());
    }
}
BENCHMARK(BM_DrawNextTitle)->Unit(benchmark::kMillisecond);

// The same draw with "Interpreten trennen": the current artist's titles are left out.
void BM_DrawNextTitleKeepingArtistsApart(benchmark::State& state) {
    Setup setup(false);
    setup.list.Options.KeepArtistsApart = true;
    for (auto _ : state) {
        setup.player.DrawNextTitle();
        benchmark::DoNotOptimize(setup.list.NextTitle());
    }
}
BENCHMARK(BM_DrawNextTitleKeepingArtistsApart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: advance_bench LIST [benchmark flags]\n");
        return 2;
    }
    listPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
