// Wires the Qt window layer and the sound library, loaded from the program's own folder, into
// the application.
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv);
    tonvaro::qt::QtGui gui;
    tonvaro::SoundOutput sound;
    const tonvaro::SoundLoadResult load = sound.Load(tonvaro::ProgramFolder());
    const int exitCode = tonvaro::RunProgram(gui, load, sound.Table());
    sound.Unload();
    return exitCode;
}
