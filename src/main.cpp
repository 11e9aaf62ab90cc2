// Wires the Qt window layer and the sound library, loaded from the program's own folder, into
// the application.
#include <future>
#include <optional>

#include "core/file_system.h"
#include "gui/qt/qt_application.h"
#include "gui/qt/qt_desktop.h"
#include "gui/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    tonvaro::SoundOutput sound;
    // The sound library (its decoders load with the first stream) loads while Qt starts; nothing
    // of it runs before it has loaded.
    auto loading =
        std::async(std::launch::async, [&sound] { return sound.Load(tonvaro::ProgramFolder()); });
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv);
    // A second player in this folder would overwrite the first one's files at its next save; the
    // first one is brought forward instead.
    const std::optional<tonvaro::FolderLock> folder = tonvaro::qt::ClaimWorkingFolder();
    if (!folder) {
        (void)loading.get();
        sound.Unload();
        return 0;
    }
    tonvaro::qt::QtGui gui;
    // Media keys and the desktop's player widgets; without a session bus the player runs alone.
    (void)gui.OfferDesktopPlayer(*folder);
    const tonvaro::SoundLoadResult load = loading.get();
    const int exitCode = tonvaro::RunProgram(gui, load, sound.Table());
    sound.Unload();
    return exitCode;
}
