// player_server_bench FOLDER SECONDS: the whole player but its X11 connection, on the system's
// sound output: QtGui on Qt's offscreen platform, the Application with its main loop, and
// libtonvaro-sound.so from this program's folder. In FOLDER, whose "Data.dat" registers the list,
// it loads the first list, presses play and runs the main loop until nothing plays or SECONDS
// have passed. Prints each title as it starts, and the CPU and wake-ups (voluntary context
// switches of all threads) of the process from the first second of playing on.
// bench/measure_gapless.sh records what the sound server gets meanwhile.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gui/qt/qt_application.h"
#include "gui/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "process_usage.h"
#include "ui/application.h"

namespace {

using Clock = std::chrono::steady_clock;

class StartPrinter final : public tonvaro::PlayerObserver {
  public:
    explicit StartPrinter(const tonvaro::PlayerView& view) : view_(view) {}
    void OnPlayerEvent(tonvaro::PlayerEvent event) override {
        if (event == tonvaro::PlayerEvent::titleStarted) {
            std::printf("playing %s\n", view_.CurrentTitle()->Titel.c_str());
        }
    }

  private:
    const tonvaro::PlayerView& view_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: player_server_bench FOLDER SECONDS\n");
        return 2;
    }
    const int seconds = std::atoi(argv[2]);
    tonvaro::SoundOutput sound;
    if (sound.Load(tonvaro::ProgramFolder()).status != tonvaro::SoundLoadStatus::loaded) {
        std::fprintf(stderr, "no %s beside this program\n", tonvaro::kSoundLibraryFileName);
        return 1;
    }
    std::filesystem::current_path(argv[1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv);
    int result = 0;
    {
        tonvaro::qt::QtGui gui;
        tonvaro::Application app(gui, sound.Table());
        StartPrinter printer(app.Player());
        app.Player().Subscribe(printer);
        if (!app.Start()) {
            std::fprintf(stderr, "the player did not start\n");
            return 1;
        }
        app.LoadList(0);
        app.Player().TogglePause();
        const auto start = Clock::now();
        const auto warm = start + std::chrono::seconds(1);
        const auto end = start + std::chrono::seconds(seconds);
        bool measuring = false;
        double cpu = 0;
        long long switches = 0;
        Clock::time_point from;
        while (Clock::now() < end && app.Player().State() != tonvaro::PlayState::idle) {
            if (!measuring && Clock::now() >= warm) {
                measuring = true;
                from = Clock::now();
                cpu = tonvaro::bench::cpuSeconds();
                switches = tonvaro::bench::voluntarySwitches();
            }
            app.Pass();
        }
        if (measuring) {
            const double wall = std::chrono::duration<double>(Clock::now() - from).count();
            std::printf("player: %.1f s playing: cpu %.3f s, wake-ups %.1f /s\n", wall,
                        tonvaro::bench::cpuSeconds() - cpu,
                        static_cast<double>(tonvaro::bench::voluntarySwitches() - switches) / wall);
        } else {
            result = 1;
        }
        app.EndWithSaving();
    }
    sound.Unload();
    return result;
}
