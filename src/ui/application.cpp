#include "ui/application.h"

#include <iostream>
#include <string>

#include "core/text_encoding.h"
#include "import/gain_tags.h"
#include "loudness/sound_measure.h"
#include "ui/list_file_messages.h"

namespace tonvaro {
namespace {

template <typename Window>
WindowEntry<Window> EntryOf(const Window& window) {
    return {window.Id(), window.ControlIds()};
}

// What the user should know but no box may say (the loudness store's trouble, once, while the
// player plays on; what the end could not keep) goes to the terminal.
void TellTerminal(std::string_view line) {
    std::cerr << line << '\n';
}

std::optional<TagGain> ReadTagGain(const std::string& path) {
    const std::optional<GainTag> tag = ReadGainTag(path);
    if (!tag.has_value()) {
        return std::nullopt;
    }
    return TagGain{tag->decibels, tag->peakDbfs};
}

const std::string kStartErrorCaption = Utf8ToWindows1252("Tonvaro - Fehler");
const std::string kNoSoundOutput =
    Utf8ToWindows1252("Keine Tonausgabe gefunden. Läuft ein Sound-Server (PulseAudio, PipeWire)?");
const std::string kNoMemory = Utf8ToWindows1252("Für die Tonausgabe fehlt der Speicher.");
const std::string kSoundNotStarted = Utf8ToWindows1252("Die Tonausgabe lässt sich nicht starten");
const std::string kLibraryNotLoadable =
    Utf8ToWindows1252("Die Tonbibliothek lässt sich nicht laden: ");
const std::string kNameMissing = Utf8ToWindows1252("In der Tonbibliothek fehlt die Funktion ");

// The box's text when FSOUND_Init fails with the code. The library's own texts are English and
// name no remedy; codes the start does not expect are shown by their number.
std::string SoundStartProblem(int code) {
    switch (code) {
        case FSOUND_ERR_OUTPUT_DEVICE:
            return kNoSoundOutput;
        case FSOUND_ERR_MEMORY:
            return kNoMemory;
        default:
            return kSoundNotStarted + " (Fehler " + std::to_string(code) + ").";
    }
}

std::string SoundLibraryProblem(const SoundLoadResult& load) {
    if (load.status == SoundLoadStatus::nameMissing) {
        return kNameMissing + load.detail + ".";
    }
    return kLibraryNotLoadable + load.detail;
}

}  // namespace

Application::Application(Gui& gui, const SoundTable& sound, RandomDraw draw)
    : gui_(gui),
      sound_(sound),
      player_(list_, sound,
              PlayerServices{.saveTitleList = [this] { SaveTitleList(); },
                             .titleGain =
                                 [this](const Title& title, bool startsNow) {
                                     return loudness_.GainFor(title, startsNow);
                                 }},
              draw ? std::move(draw) : ClockSeededDraw([&gui] { return gui.TickCount(); })),
      loudness_(list_, player_, MeasureThroughSoundLibrary(sound.FSOUND_MeasureLoudness),
                DefaultLoudnessStorePath(), TellTerminal, BackgroundThreads(), ReadTagGain) {
    player_.Subscribe(loudness_);
    player_.Subscribe(mainWindow_);
    player_.Subscribe(management_);
}

bool Application::Start(const SoundLoader& loadSound) {
    list_.Options.WindowX = -1;
    list_.Options.WindowY = -1;
    list_.LoadedListIndex = -1;
    marks_ = {};
    // Without a readable "Data.dat" the chooser offers only its hint.
    (void)ReadProgramData(data_);
    // The list loaded last is selected, so that Enter loads it again.
    chooser_.Open(RememberedListIndex());
    if (!StartSound(loadSound)) {
        return false;
    }
    gui_.RaiseProcessPriority();
    return !Ended();
}

bool Application::StartSound(const SoundLoader& loadSound) {
    if (loadSound) {
        const SoundLoadResult load = loadSound();
        if (load.status != SoundLoadStatus::loaded) {
            FailStart(kSoundLibraryFileName, SoundLibraryProblem(load));
            // Nothing of the library can be called, FSOUND_Close neither.
            exitCode_ = 1;
            return false;
        }
    }
    if (sound_.FSOUND_Init(32000, 1, 0) == 0) {
        FailStart(kStartErrorCaption, SoundStartProblem(sound_.FSOUND_GetError()));
        // A start that cannot play is a failure, not a normal end.
        End(1);
        return false;
    }
    return true;
}

void Application::FailStart(std::string_view caption, const std::string& text) {
    chooser_.Close();
    startProblem_ = text;
    gui_.ShowMessage(caption, text, MessageIcon::error);
}

int Application::Run(const SoundLoader& loadSound) {
    if (Start(loadSound)) {
        while (!Ended()) {
            Pass();
        }
    }
    return ExitCode();
}

void Application::Pass() {
    saves_.Poll();
    desktopPlayer_.Publish();
    player_.PlaybackTick();
    // The queued title's tags are read again only when its own value has come.
    if (const LoudnessMatching::News news = loudness_.TakeNews(); news.progress) {
        if (news.nextTitle) {
            player_.RefreshQueuedGain();
        }
        management_.ShowMeasuringProgress();
    }
    const Event event = gui_.WaitEvent(kWaitMs);
    if (event.kind == EventKind::mediaRequest) {
        // The main window's controls, which the guard leaves alone too.
        desktopPlayer_.Handle(event);
        return;
    }
    if (event.kind == EventKind::endRequest) {
        // As the main window's close box, so that the session's end loses nothing; before any
        // list was loaded there is nothing to save.
        if (mainWindow_.IsOpen()) {
            EndWithSavingUnattended();
        } else {
            EndProgram();
        }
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

// Goes by the window that had the last input, not by the event's own window. The first open dialog
// in the array decides, and the later ones aren't looked at.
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
    // A closed window's number is 0 too, so without this test such an event would go to the first
    // closed window in the chain.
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

// The order must be that of WindowTable's members; as each entry has its own type, a swap doesn't
// compile.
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

void Application::LoudnessOptionChanged() {
    loudness_.Refresh();
    player_.RefreshQueuedGain();
    management_.ShowMeasuringProgress();
}

LoudnessMeasuring::Progress Application::MeasuringProgress() const {
    return loudness_.CurrentProgress();
}

void Application::EndProgram() {
    End(0);
}

void Application::EndWithSaving() {
    EndSaving(false);
}

void Application::EndWithSavingUnattended() {
    EndSaving(true);
}

void Application::EndSaving(bool unattended) {
    TakeTypedValues();
    // The windows go at once: the saves of a large list take a moment, and whatever could not
    // be kept is said without them.
    CloseWindowsOfTheList();
    chooser_.Close();
    mainWindow_.Close();
    if (const SaveResult saved = SaveLoadedListNow(); saved != SaveResult::saved) {
        const std::string text = UnsavedListText(LoadedKnownList()->Path, saved);
        if (unattended) {
            TellTerminal("tonvaro: " + Windows1252ToUtf8(text));
        } else {
            gui_.ShowMessage(ListFileCaption(), text, MessageIcon::warning);
        }
    }
    (void)WriteProgramData();
    RememberWhereStopped();
    player_.CloseStreamAtEnd();
    End(0);
}

void Application::TakeTypedValues() {
    // An open dialog first, as if its "Übernehmen" had been pressed; a name it would refuse is
    // told on the terminal, since no box may hold the end.
    titleDialog_.TakeTypedValues();
    if (const std::string dropped = artistDialog_.TakeTypedName(); !dropped.empty()) {
        TellTerminal("tonvaro: " + Windows1252ToUtf8(dropped));
    }
    // What was typed and not yet left is kept as if it had been.
    management_.TakeTypedValues();
}

}  // namespace tonvaro
