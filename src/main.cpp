// Wires the Qt window layer and the sound library, loaded from the program's own folder, into
// the application.
#include <future>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    tonvaro::SoundOutput sound;
    // Loading the sound library and its decoders takes about as long as Qt's start; both go on
    // at once, and nothing of the library runs before it has loaded.
    auto loading =
        std::async(std::launch::async, [&sound] { return sound.Load(tonvaro::ProgramFolder()); });
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv);
    tonvaro::qt::QtGui gui;
    const tonvaro::SoundLoadResult load = loading.get();
    const int exitCode = tonvaro::RunProgram(gui, load, sound.Table());
    sound.Unload();
    return exitCode;
}
