// The application: the program-wide state, start-up, the main loop with its dialog guard and
// dispatch, and every way the program ends. One object is one run of the program; a test can run
// many, one after the other.
#pragma once

#include <optional>
#include <string>

#include "core/program_data.h"
#include "core/title_list.h"
#include "gui/gui.h"
#include "playback/player.h"
#include "playback/sound_output.h"
#include "ui/artist_dialog.h"
#include "ui/chooser.h"
#include "ui/confirmation_dialog.h"
#include "ui/desktop_player.h"
#include "ui/main_window.h"
#include "ui/management_window.h"
#include "ui/overview_window.h"
#include "ui/title_dialog.h"
#include "ui/title_picker.h"

namespace tonvaro {

// The artist, and the title within its run (-1: the whole artist), that "Ja" deletes.
struct DeletionMarks {
    int artistIndex = -1;
    int titleIndex = -1;
};

class Application final {
  public:
    static constexpr int kWaitMs = 300;

    // draw: the player's random draw; empty for the program's clock-seeded generator.
    Application(Gui& gui, const SoundTable& sound, RandomDraw draw = {});
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up up to the main loop: sound system, "Data.dat", the chooser. False when the
    // program has ended already (the sound system did not start).
    bool Start();
    // One pass of the main loop: playback tick, one wait, the guard, the dispatch.
    void Pass();
    [[nodiscard]] bool Ended() const { return exitCode_.has_value(); }
    [[nodiscard]] int ExitCode() const { return exitCode_.value_or(0); }
    // Start, then passes until the program ends; returns the exit code.
    int Run();

    // --- For the windows -------------------------------------------------------------------
    [[nodiscard]] Gui& gui() { return gui_; }
    [[nodiscard]] const SoundTable& sound() const { return sound_; }
    [[nodiscard]] TitleList& list() { return list_; }
    [[nodiscard]] ProgramData& data() { return data_; }
    [[nodiscard]] Player& player() { return player_; }
    DeletionMarks deletionMarks;
    int rememberedTitleRow = 0;

    // The known list at LoadedListIndex, or nullptr while none is loaded.
    [[nodiscard]] KnownList* LoadedKnownList();
    // Saves the list to the path of the loaded known list. A failure leaves the list in memory
    // and the file on disk as they were; the next save tries again.
    void SaveTitleList();
    // Writes "Data.dat"; false when it could not be written (the old file stays).
    bool WriteProgramData();
    // Shuts the sound system down and ends the program with the exit code.
    void EndProgram(int exitCode);
    // The main window's close box: both files saved, the stream closed, the sound system shut.
    void EndWithSaving();

    MainWindow mainWindow{*this};
    TitlePicker titlePicker{*this};
    Chooser chooser{*this};
    OverviewWindow overview{*this};
    ManagementWindow management{*this};
    ConfirmationDialog confirmation{*this};
    ArtistDialog artistDialog{*this};
    TitleDialog titleDialog{*this};
    // Media keys and the desktop's player widgets.
    DesktopPlayer desktopPlayer{*this};

  private:
    // True when the event is dropped because a dialog is modal for the management window.
    bool DialogGuard();
    void Dispatch(const Event& event);

    Gui& gui_;
    const SoundTable& sound_;
    TitleList list_;
    ProgramData data_;
    Player player_;
    std::optional<int> exitCode_;
};

// Shows a window that is already open in its normal state and activates it.
void BringForward(Gui& gui, WindowId window);

}  // namespace tonvaro
