// The application: the program-wide state, start-up, the main loop with its dialog guard and
// dispatch, every way the program ends, and the operations of the whole program that the
// windows ask for. One object is one run of the program; a test can run many, one after the
// other.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/list_saving.h"
#include "core/program_data.h"
#include "core/resume_state.h"
#include "core/title_list.h"
#include "gui/gui.h"
#include "playback/player.h"
#include "playback/sound_output.h"
#include "ui/artist_dialog.h"
#include "ui/chooser.h"
#include "ui/confirmation_dialog.h"
#include "ui/desktop_player.h"
#include "ui/loudness_matching.h"
#include "ui/main_window.h"
#include "ui/management_window.h"
#include "ui/overview_window.h"
#include "ui/program_requests.h"
#include "ui/title_dialog.h"
#include "ui/title_picker.h"

namespace tonvaro {

// One window of the table: its number, 0 while it is closed, and the numbers of its controls.
template <typename Window>
struct WindowEntry {
    WindowId id = 0;
    typename Window::Controls controls{};
};

// Every window's entry, in the order in which the dispatch examines them.
struct WindowTable {
    WindowEntry<MainWindow> mainWindow;
    WindowEntry<TitlePicker> titlePicker;
    WindowEntry<Chooser> chooser;
    WindowEntry<OverviewWindow> overview;
    WindowEntry<ManagementWindow> management;
    WindowEntry<ConfirmationDialog> confirmation;
    WindowEntry<ArtistDialog> artistDialog;
    WindowEntry<TitleDialog> titleDialog;
};

class Application final : public ProgramRequests {
  public:
    static constexpr int kWaitMs = 300;

    // draw: the player's random draw; empty for the program's clock-seeded generator.
    Application(Gui& gui, const SoundTable& sound, RandomDraw draw = {});
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Loads the sound library and returns how that went; the table given to the constructor is
    // usable from then on.
    using SoundLoader = std::function<SoundLoadResult()>;

    // Start-up up to the main loop: "Data.dat", the chooser, then the sound: the library (by
    // loadSound, unless the table is usable already), which costs more than the window, so the
    // window is not kept waiting, and the sound system. False when the program has ended
    // already (no library, or no sound output), after a box that says why.
    bool Start(const SoundLoader& loadSound = {});
    // One pass of the main loop: playback tick, one wait, the guard, the dispatch.
    void Pass();
    [[nodiscard]] bool Ended() const { return exitCode_.has_value(); }
    [[nodiscard]] int ExitCode() const { return exitCode_.value_or(0); }
    // The file in which the program remembers where it stopped (ResumePoint), read at the start
    // and written at the end; none (the default) remembers nothing.
    void SetResumeFile(std::string path) { resumeFile_ = std::move(path); }
    // Start, then passes until the program ends; returns the exit code.
    int Run(const SoundLoader& loadSound = {});
    // The text (Windows-1252) of the box that ended the start, empty when it did not end.
    [[nodiscard]] const std::string& StartProblem() const { return startProblem_; }

    // --- The program's records, for tests and tools that set up a state or look at it -------
    [[nodiscard]] TitleList& List() { return list_; }
    [[nodiscard]] ListSaving& Saves() { return saves_; }
    [[nodiscard]] ProgramData& Data() { return data_; }
    [[nodiscard]] tonvaro::Player& Player() { return player_; }
    [[nodiscard]] WindowTable Windows() const;
    [[nodiscard]] const DeletionMarks& Marks() const { return marks_; }
    [[nodiscard]] int RememberedTitleRow() const { return management_.RememberedTitleRow(); }

    // --- ProgramRequests ---------------------------------------------------------------------
    void OpenTitlePicker() override;
    void OpenManagement() override;
    void OpenChooser() override;
    void OpenOverview() override;
    void OpenArtistDialog(Artist* artist) override;
    void OpenTitleDialog(Artist& artist, Title* title) override;
    void AskToDelete(DeletionMarks marks, const std::string& caption,
                     const std::string& question) override;
    void ShowManagement() override;
    void BringProgramForward() override;
    void LoadList(int knownIndex) override;
    void DeleteMarked() override;
    void ArtistAccepted(Artist& artist) override;
    void TitleAccepted(Artist& artist) override;
    void LoudnessOptionChanged() override;
    [[nodiscard]] LoudnessMeasuring::Progress MeasuringProgress() const override;
    [[nodiscard]] KnownList* LoadedKnownList() override;
    void SaveTitleList() override;
    bool WriteProgramData() override;
    void EndProgram() override;
    void EndWithSaving() override;
    // The end the system asks for (the session's logout, SIGTERM, SIGHUP, SIGINT): saved as by
    // the close box, but a list that cannot be saved is said on the terminal, since no one may
    // be there to answer a box, which would hold the session's end.
    void EndWithSavingUnattended();

  private:
    // Both ends with saving; the failed list save is told by the box or on the terminal.
    void EndSaving(bool unattended);
    // Every window but the main window and the chooser.
    void CloseWindowsOfTheList();
    // True when the event is dropped because a dialog is modal for the management window.
    bool DialogGuard();
    void Dispatch(const Event& event);
    // Where the program stopped the last time, in this working folder: read at the start; the
    // chooser's index of the list then loaded, or -1.
    [[nodiscard]] int RememberedListIndex();
    // After the remembered list was loaded: its title is the next one, to go on from where it
    // was, when it is still there as it was. Used once.
    void ResumeRememberedTitle(int knownIndex);
    // At the end: the loaded list, and the title that plays or is paused with its position.
    void RememberWhereStopped();
    // At the end: what the open dialogs and the management window's fields hold and was not yet
    // taken takes effect.
    void TakeTypedValues();
    // Shuts the sound system down and ends the program with the exit code.
    void End(int exitCode);
    bool StartSound(const SoundLoader& loadSound);
    // The loaded list to its file at once (saved when no list is loaded).
    [[nodiscard]] SaveResult SaveLoadedListNow();
    // Closes the chooser and shows why the program cannot start.
    void FailStart(std::string_view caption, const std::string& text);

    Gui& gui_;
    const SoundTable& sound_;
    TitleList list_;
    // Every save of the loaded list; a large list is saved in the background.
    ListSaving saves_{list_};
    ProgramData data_;
    tonvaro::Player player_;
    // The titles' loudness, measured in the background while the list matches it.
    LoudnessMatching loudness_;
    DeletionMarks marks_;
    std::string startProblem_;
    // The windows, in the order in which the dispatch examines them.
    MainWindow mainWindow_{gui_, list_, data_, player_, player_, *this};
    TitlePicker titlePicker_{gui_, list_, player_};
    Chooser chooser_{gui_, data_, list_, *this};
    OverviewWindow overview_{gui_, list_};
    ManagementWindow management_{gui_, list_, player_, *this};
    // The management window's dialogs.
    ConfirmationDialog confirmation_{gui_, *this, management_};
    ArtistDialog artistDialog_{gui_, list_, *this, management_};
    TitleDialog titleDialog_{gui_, list_, data_, player_, *this, management_};
    // Media keys and the desktop's player widgets.
    DesktopPlayer desktopPlayer_{gui_, player_, player_, *this};
    std::optional<int> exitCode_;
    std::string resumeFile_;
    std::optional<ResumePoint> resumePoint_;
};

}  // namespace tonvaro
