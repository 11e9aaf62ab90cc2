// text_fitting_bench [benchmark flags]: FitTextToControl with names of 10 to 30,000 characters in
// the main window's artist label (360 pixels, Arial 12 bold), as the window shows a current
// title, on FakeGui's fixed measure and, where built with Qt, on QtGui (offscreen unless
// QT_QPA_PLATFORM says otherwise). The "OneByOne" rows are the cut that drops one character and
// measures again, for comparison; the counter "measurements" is per fitting.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "support/fake_gui.h"
#include "ui/text_fitting.h"
#ifdef TONVARO_BENCH_QT
#include "gui/qt/qt_application.h"
#include "gui/qt/qt_gui.h"
#endif

namespace {

using tonvaro::ControlId;
using tonvaro::Gui;

// Words of realistic letters, so that a proportional font measures a varied text.
std::string NameOfLength(std::size_t length) {
    static constexpr std::string_view kWords = "Die \xC4rzte Wilde Wiese im Sommerregen ";
    std::string name;
    name.reserve(length);
    while (name.size() < length) {
        name += kWords[name.size() % kWords.size()];
    }
    return name;
}

ControlId OpenArtistLabel(Gui& gui) {
    const tonvaro::WindowId window = gui.CreateWindow({"Tonvaro",
                                                       360,
                                                       125,
                                                       tonvaro::WindowFrame::closeAndMinimise,
                                                       tonvaro::WindowPlacement::centred,
                                                       {}});
    const ControlId label =
        gui.CreateStaticText(window, {0, 4, 360, 22}, "", tonvaro::TextAlign::centred);
    gui.SetFont(label, {"Arial", 12, true});
    return label;
}

void OneByOne(Gui& gui, ControlId control, std::string_view text, int& measurements) {
    const int available = gui.Geometry(control).width;
    ++measurements;
    if (gui.TextWidth(control, text) <= available) {
        gui.SetText(control, text);
        return;
    }
    std::string shown(text);
    do {
        shown.pop_back();
        ++measurements;
    } while (!shown.empty() && gui.TextWidth(control, shown) > available);
    gui.SetText(control, shown);
}

Gui* fakeGui = nullptr;
Gui* qtGui = nullptr;

void RunFitting(benchmark::State& state, Gui* gui, bool oneByOne) {
    if (gui == nullptr) {
        state.SkipWithError("not built with Qt");
        return;
    }
    static std::map<Gui*, ControlId> labels;
    const auto [place, isNew] = labels.try_emplace(gui, 0);
    if (isNew) {
        place->second = OpenArtistLabel(*gui);
    }
    const ControlId label = place->second;
    const std::string name = NameOfLength(static_cast<std::size_t>(state.range(0)));
    int measurements = 0;
    for (auto _ : state) {
        if (oneByOne) {
            OneByOne(*gui, label, name, measurements);
        } else {
            tonvaro::FitTextToControl(*gui, label, name, "");
        }
    }
    if (oneByOne) {
        state.counters["measurements"] =
            benchmark::Counter(measurements, benchmark::Counter::kAvgIterations);
    }
}

void BM_FitName_Fake(benchmark::State& state) {
    RunFitting(state, fakeGui, false);
}
void BM_FitName_Qt(benchmark::State& state) {
    RunFitting(state, qtGui, false);
}
void BM_FitName_Fake_OneByOne(benchmark::State& state) {
    RunFitting(state, fakeGui, true);
}
void BM_FitName_Qt_OneByOne(benchmark::State& state) {
    RunFitting(state, qtGui, true);
}

void Lengths(benchmark::internal::Benchmark* b) {
    for (const int length : {10, 100, 1000, 3000, 4118, 10000, 30000}) {
        b->Arg(length);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FitName_Fake)->Apply(Lengths);
BENCHMARK(BM_FitName_Qt)->Apply(Lengths);
// Seconds per fitting beyond a few thousand characters: only the short ones.
BENCHMARK(BM_FitName_Fake_OneByOne)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitName_Qt_OneByOne)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    tonvaro::FakeGui fake;
    fakeGui = &fake;
#ifdef TONVARO_BENCH_QT
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv);
    tonvaro::qt::QtGui qt;
    qtGui = &qt;
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
