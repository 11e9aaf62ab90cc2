#include "ui/application.h"

#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "core/title_list_file.h"

namespace tonvaro {
namespace {

// A probe of its own for each question, so that a drive that came back is seen.
std::vector<bool> FilesPresent(const std::vector<std::string_view>& paths) {
    NonEmptyFileProbe probe;
    std::vector<bool> present;
    present.reserve(paths.size());
    for (const std::string_view path : paths) {
        present.push_back(probe.IsNonEmptyFile(path));
    }
    return present;
}

}  // namespace

void BringForward(Gui& gui, WindowId window) {
    gui.RestoreWindow(window);
    gui.ActivateWindow(window);
}

Application::Application(Gui& gui, const SoundTable& sound, RandomDraw draw)
    : gui_(gui),
      sound_(sound),
      player_(list_, sound,
              PlayerServices{[this] { SaveTitleList(); }, [&gui] { return gui.IsLeftButtonDown(); },
                             [&gui] { return gui.TickCount(); }, FilesPresent},
              draw ? std::move(draw) : ClockSeededDraw([&gui] { return gui.TickCount(); })) {
    player_.Subscribe(mainWindow);
    player_.Subscribe(management);
}

bool Application::Start() {
    list_.Options.WindowX = -1;
    list_.Options.WindowY = -1;
    list_.LoadedListIndex = -1;
    deletionMarks = {};
    if (sound_.FSOUND_Init(32000, 1, 0) == 0) {
        gui_.ShowMessage("Tonvaro - Error", SoundErrorText(sound_.FSOUND_GetError()),
                         MessageIcon::error);
        EndProgram(0);
        return false;
    }
    // Without a readable "Data.dat" the chooser offers only its hint.
    (void)ReadProgramData(data_);
    chooser.Open(-1);
    gui_.RaiseProcessPriority();
    return !Ended();
}

int Application::Run() {
    if (Start()) {
        while (!Ended()) {
            Pass();
        }
    }
    return ExitCode();
}

void Application::Pass() {
    desktopPlayer.Publish();
    player_.PlaybackTick();
    const Event event = gui_.WaitEvent(kWaitMs);
    if (event.kind == EventKind::mediaRequest) {
        // The main window's controls, which the guard leaves alone too.
        desktopPlayer.Handle(event);
        return;
    }
    if (DialogGuard()) {
        return;
    }
    if (event.kind == EventKind::none) {
        return;
    }
    Dispatch(event);
}

bool Application::DialogGuard() {
    if (!management.IsOpen() || gui_.LastInputWindow() != management.Id()) {
        return false;
    }
    const WindowUnit* dialogs[] = {&confirmation, &titleDialog, &artistDialog};
    for (const WindowUnit* dialog : dialogs) {
        if (!dialog->IsOpen()) {
            continue;
        }
        if (gui_.ForegroundWindow() == management.Id()) {
            BringForward(gui_, dialog->Id());
            gui_.FlashWindow(dialog->Id());
            gui_.Beep(BeepSound::standard);
            management.RestoreRememberedRow();
        }
        return true;
    }
    return false;
}

void Application::Dispatch(const Event& event) {
    const WindowId window = event.window;
    if (window == 0) {
        return;
    }
    if (window == mainWindow.Id()) {
        if (event.kind == EventKind::closeRequest) {
            EndWithSaving();
        } else if (event.kind == EventKind::windowMoved) {
            mainWindow.Moved();
        } else {
            mainWindow.Handle(event);
        }
    } else if (window == titlePicker.Id()) {
        titlePicker.Handle(event);
    } else if (window == chooser.Id()) {
        chooser.Handle(event);
    } else if (window == overview.Id()) {
        overview.Handle(event);
    } else if (window == management.Id()) {
        management.Handle(event);
    } else if (window == confirmation.Id()) {
        confirmation.Handle(event);
    } else if (window == artistDialog.Id()) {
        artistDialog.Handle(event);
    } else if (window == titleDialog.Id()) {
        titleDialog.Handle(event);
    }
}

KnownList* Application::LoadedKnownList() {
    const int index = list_.LoadedListIndex;
    if (index < 0 || index >= static_cast<int>(data_.KnownLists.size())) {
        return nullptr;
    }
    return &data_.KnownLists[static_cast<std::size_t>(index)];
}

void Application::SaveTitleList() {
    if (const KnownList* known = LoadedKnownList()) {
        // There is no message for a failed save: the list stays in memory as it is and the next
        // save tries again; the file keeps its last good content.
        (void)tonvaro::SaveTitleList(list_, known->Path);
    }
}

bool Application::WriteProgramData() {
    return tonvaro::WriteProgramData(data_) == SaveResult::saved;
}

void Application::EndProgram(int exitCode) {
    // Releases the device also on the ends that did not stop the sound themselves.
    sound_.FSOUND_Close();
    exitCode_ = exitCode;
}

void Application::EndWithSaving() {
    SaveTitleList();
    (void)WriteProgramData();
    player_.CloseStreamAtEnd();
    EndProgram(0);
}

}  // namespace tonvaro
