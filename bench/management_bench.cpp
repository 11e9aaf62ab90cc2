// management_bench LIST [ROUNDS]: the management window on QtGui (offscreen unless
// QT_QPA_PLATFORM says otherwise) with the title list LIST: how long opening it takes until Qt
// has laid it out and painted it, a refill of its titles list view, and a whole rotation (all
// positions, the refill and the save of the list file) as the end of every title runs it. The
// list is saved to a copy beside LIST; LIST itself is not written. Times in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QComboBox>

#include "core/title_list_file.h"
#include "gui/qt/qt_application.h"
#include "gui/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "silent_sound.h"
#include "ui/application.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Lets Qt handle what the last call posted: layout, expose and paint.
void Drain(tonvaro::Gui& gui) {
    for (int i = 0; i < 3; ++i) {
        (void)gui.WaitEvent(0);
    }
}

struct Figures {
    double best = 0;
    double median = 0;
    double worst = 0;
};

Figures Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

void Print(const char* what, const Figures& f) {
    std::printf("%-34s best %8.2f  median %8.2f  worst %8.2f ms\n", what, f.best, f.median,
                f.worst);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LIST [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv);
    tonvaro::qt::QtGui gui;
    const tonvaro::bench::SilentSound sound;
    tonvaro::Application app(gui, sound.Table());

    const std::string copy = source + ".bench-copy";
    std::error_code error;
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", copy.c_str(), error.message().c_str());
        return 1;
    }
    tonvaro::TitleList& list = app.List();
    auto start = Clock::now();
    if (tonvaro::LoadTitleList(list, copy) != tonvaro::LoadResult::loaded) {
        std::fprintf(stderr, "%s: not a title list\n", source.c_str());
        return 1;
    }
    const double load = Ms(Clock::now() - start);
    app.Data().KnownLists.push_back({"Bench", copy});
    app.LoadList(0);  // as the chooser does: loaded again, the main window opens
    Drain(gui);
    const tonvaro::Artist& first = *list.Artists().front();
    std::printf("titles: %zu, artists: %zu, titles of the first artist: %d\n", list.Titles().size(),
                list.Artists().size(), first.TitleCount());
    std::printf("%-34s %8.2f ms\n", "load (for comparison)", load);

    std::vector<double> opens;
    for (int i = 0; i < rounds; ++i) {
        if (const tonvaro::WindowId open = app.Windows().management.id; open != 0) {
            gui.WindowWidget(open)->close();  // the close box, which saves the list
            app.Pass();
        }
        Drain(gui);
        start = Clock::now();
        app.OpenManagement();
        Drain(gui);
        opens.push_back(Ms(Clock::now() - start));
    }
    Print("open, laid out and painted", Summarise(opens));

    // The user opens the artist drop-down list, which is as tall as all artists.
    std::vector<double> popups;
    auto* artistList = gui.WindowWidget(app.Windows().management.id)->findChild<QComboBox*>();
    for (int i = 0; artistList != nullptr && i < rounds; ++i) {
        start = Clock::now();
        artistList->showPopup();
        Drain(gui);
        popups.push_back(Ms(Clock::now() - start));
        artistList->hidePopup();
        Drain(gui);
    }
    if (!popups.empty()) {
        Print("artist list opened", Summarise(popups));
    }

    std::vector<double> refills;
    for (int i = 0; i < rounds * 10; ++i) {
        start = Clock::now();
        // A position reset: the player tells of it, and the view refills.
        app.Player().ResetTitlePosition(*first.FirstTitle());
        Drain(gui);
        refills.push_back(Ms(Clock::now() - start));
    }
    Print("titles list view refill + paint", Summarise(refills));

    // The end of a title: every position moves, the view follows, the file is saved.
    tonvaro::Artist& artist = *list.Artists().front();
    list.SetCurrent(artist, *artist.FirstTitle());
    std::vector<double> rotations;
    for (int i = 0; i < rounds; ++i) {
        start = Clock::now();
        (void)app.Player().AdvanceTitle();
        Drain(gui);
        rotations.push_back(Ms(Clock::now() - start));
        if (list.CurrentTitle() == nullptr) {
            list.SetCurrent(artist, *artist.FirstTitle());
        }
    }
    Print("rotation + refill + save + paint", Summarise(rotations));
    std::filesystem::remove(copy, error);
    return 0;
}
