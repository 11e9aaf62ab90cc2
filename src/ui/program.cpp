#include "ui/program.h"

#include "ui/application.h"

namespace tonvaro {

int RunProgram(Gui& gui, const SoundLoadResult& load, const SoundTable& sound) {
    switch (load.status) {
        case SoundLoadStatus::Loaded:
            break;
        case SoundLoadStatus::LibraryNotLoadable:
            gui.ShowMessage(kSoundLibraryFileName, "Cant load dynamic link library !",
                            MessageIcon::error);
            return 1;
        case SoundLoadStatus::NameMissing:
            gui.ShowMessage(kSoundLibraryFileName, load.detail, MessageIcon::error);
            return 1;
    }
    Application app(gui, sound);
    return app.Run();
}

}  // namespace tonvaro
