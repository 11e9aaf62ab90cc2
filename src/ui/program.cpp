/*
 * Only a loaded library gets past the switch; each failure reports itself in a message box and
 * ends first.
 */
#include "ui/program.h"

#include "ui/application.h"

namespace tonvaro {

int RunProgram(Gui& gui, const SoundLoadResult& load, const SoundTable& sound) {
    switch (load.status) {
        case SoundLoadStatus::loaded:
            break;
        case SoundLoadStatus::libraryNotLoadable:
            gui.ShowMessage(kSoundLibraryFileName, "Can't load dynamic link library!",
                            MessageIcon::error);
            return 1;
        case SoundLoadStatus::nameMissing:
            gui.ShowMessage(kSoundLibraryFileName, load.detail, MessageIcon::error);
            return 1;
    }
    // Built only now, so a failed load never constructs the application; it lives until Run has
    // returned.
    Application app(gui, sound);
    return app.Run();
}

}  // namespace tonvaro
