#include "ui/application.h"

namespace tonvaro {
namespace {

template <typename Window>
WindowEntry<Window> EntryOf(const Window& window) {
    return {window.Id(), window.ControlIds()};
}

}  // namespace

Application::Application(Gui& gui, const SoundTable& sound, RandomDraw draw)
    : gui_(gui),
      sound_(sound),
      player_(list_, sound, PlayerServices{[this] { SaveTitleList(); }},
              draw ? std::move(draw) : ClockSeededDraw([&gui] { return gui.TickCount(); })) {
    player_.Subscribe(mainWindow_);
    player_.Subscribe(management_);
}

bool Application::Start() {
    list_.Options.WindowX = -1;
    list_.Options.WindowY = -1;
    list_.LoadedListIndex = -1;
    marks_ = {};
    if (sound_.FSOUND_Init(32000, 1, 0) == 0) {
        gui_.ShowMessage("Tonvaro - Error", SoundErrorText(sound_.FSOUND_GetError()),
                         MessageIcon::error);
        End(0);
        return false;
    }
    // Without a readable "Data.dat" the chooser offers only its hint.
    (void)ReadProgramData(data_);
    chooser_.Open(-1);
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
    desktopPlayer_.Publish();
    player_.PlaybackTick();
    const Event event = gui_.WaitEvent(kWaitMs);
    if (event.kind == EventKind::mediaRequest) {
        // The main window's controls, which the guard leaves alone too.
        desktopPlayer_.Handle(event);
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
    if (!management_.IsOpen() || gui_.LastInputWindow() != management_.Id()) {
        return false;
    }
    WindowUnit* dialogs[] = {&confirmation_, &titleDialog_, &artistDialog_};
    for (WindowUnit* dialog : dialogs) {
        if (!dialog->IsOpen()) {
            continue;
        }
        if (gui_.ForegroundWindow() == management_.Id()) {
            dialog->BringForward();
            gui_.FlashWindow(dialog->Id());
            gui_.Beep(BeepSound::standard);
        }
        // Also when the dialog is in front already: the window system may deliver a click's
        // activation first, which brings the dialog forward, and its selection after it.
        management_.RestoreRememberedRow();
        return true;
    }
    return false;
}

void Application::Dispatch(const Event& event) {
    const WindowId window = event.window;
    if (window == 0) {
        return;
    }
    if (window == mainWindow_.Id()) {
        mainWindow_.Handle(event);
    } else if (window == titlePicker_.Id()) {
        titlePicker_.Handle(event);
    } else if (window == chooser_.Id()) {
        chooser_.Handle(event);
    } else if (window == overview_.Id()) {
        overview_.Handle(event);
    } else if (window == management_.Id()) {
        management_.Handle(event);
    } else if (window == confirmation_.Id()) {
        confirmation_.Handle(event);
    } else if (window == artistDialog_.Id()) {
        artistDialog_.Handle(event);
    } else if (window == titleDialog_.Id()) {
        titleDialog_.Handle(event);
    }
}

WindowTable Application::Windows() const {
    return {EntryOf(mainWindow_),   EntryOf(titlePicker_), EntryOf(chooser_),
            EntryOf(overview_),     EntryOf(management_),  EntryOf(confirmation_),
            EntryOf(artistDialog_), EntryOf(titleDialog_)};
}

void Application::End(int exitCode) {
    // Releases the device also on the ends that did not stop the sound themselves.
    sound_.FSOUND_Close();
    exitCode_ = exitCode;
}

void Application::EndProgram() {
    End(0);
}

void Application::EndWithSaving() {
    SaveTitleList();
    (void)WriteProgramData();
    player_.CloseStreamAtEnd();
    End(0);
}

}  // namespace tonvaro
