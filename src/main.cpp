// Wires the Qt window layer and the sound library, loaded from the program's own folder, into
// the application.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/file_system.h"
#include "core/resume_state.h"
#include "gui/qt/qt_application.h"
#include "gui/qt/qt_desktop.h"
#include "gui/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "ui/command_line.h"
#include "ui/program.h"

namespace {

// --desktop: the user's data folder, made when missing, becomes the working folder.
bool EnterDesktopFolder() {
    const std::optional<std::filesystem::path> folder =
        tonvaro::DesktopDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::error_code error;
    if (!folder || (std::filesystem::create_directories(*folder, error), error) ||
        (std::filesystem::current_path(*folder, error), error)) {
        std::cerr << "tonvaro: der Datenordner " << (folder ? folder->string() : "")
                  << " l\xC3\xA4sst sich nicht anlegen oder betreten\n";
        return false;
    }
    return true;
}

// While it lives, stderr goes to /dev/null. ALSA's library writes its complaints there when SDL
// tries it on a machine without a sound card, eight lines before the program's own; the box and
// the terminal line say what to do instead.
class StderrSilenced {
  public:
    StderrSilenced()
        : terminal_(::dup(STDERR_FILENO)), null_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {
        std::fflush(stderr);
        if (terminal_ >= 0 && null_ >= 0) {
            (void)::dup2(null_, STDERR_FILENO);
        }
    }
    ~StderrSilenced() {
        if (terminal_ >= 0 && null_ >= 0) {
            (void)::dup2(terminal_, STDERR_FILENO);
        }
        for (const int fd : {terminal_, null_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

  private:
    int terminal_;
    int null_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const tonvaro::CommandLine command = tonvaro::ParseCommandLine(args);
    switch (command.action) {
        case tonvaro::CommandAction::run:
            break;
        case tonvaro::CommandAction::help:
            std::cout << tonvaro::UsageText();
            return 0;
        case tonvaro::CommandAction::version:
            std::cout << tonvaro::VersionText();
            return 0;
        case tonvaro::CommandAction::refuse:
            std::cerr << tonvaro::RefusalText(command);
            return 2;
    }
    if (command.desktop && !EnterDesktopFolder()) {
        return 1;
    }
    tonvaro::qt::ApplicationOptions options;
    options.iconNow = false;
    options.noDisplay = [] { std::cerr << tonvaro::NoDisplayText(); };
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv, options);
    if (!qtApplication) {
        std::cerr << tonvaro::NoDisplayText();
        return 1;
    }
    // A second player in this folder would overwrite the first one's files at its next save; the
    // first one is brought forward instead.
    const std::optional<tonvaro::FolderLock> folder = tonvaro::qt::ClaimWorkingFolder();
    if (!folder) {
        return 0;
    }
    tonvaro::qt::QtGui gui;
    tonvaro::SoundOutput sound;
    tonvaro::SoundTable table;
    // What costs more than the window itself comes once the chooser is on its way to the screen:
    // the icon (it loads Qt's image plugins), the sound library (with SDL and the libraries
    // behind it), the session bus. One after the other on this thread, so no two threads wait
    // for the dynamic loader.
    const auto afterTheFirstWindow = [&] {
        tonvaro::qt::SendPendingWindows();
        tonvaro::qt::SetWindowIcon();
        tonvaro::SoundLoadResult load = sound.Load(tonvaro::ProgramFolder());
        table = sound.Table();
        if (table.FSOUND_Init) {
            table.FSOUND_Init = [init = table.FSOUND_Init](int rate, int channels,
                                                           unsigned int flags) {
                const StderrSilenced quiet;
                return init(rate, channels, flags);
            };
        }
        // Media keys and the desktop's player widgets; without a session bus the player runs
        // alone.
        (void)gui.OfferDesktopPlayer(*folder);
        return load;
    };
    // Where it stopped, to go on from there at the next start.
    const std::optional<std::string> resumeFile =
        tonvaro::ResumeFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    const int exitCode =
        tonvaro::RunProgram(gui, afterTheFirstWindow, table, std::cerr, resumeFile.value_or(""));
    sound.Unload();
    return exitCode;
}
