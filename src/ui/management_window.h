// The management window "Tonvaro - Liste verwalten": the loaded list's name, rotation options,
// volume mode and default volume, and its artists and titles.
#pragma once

#include "core/title_list.h"
#include "playback/player_view.h"
#include "ui/program_requests.h"
#include "ui/window_unit.h"

namespace tonvaro {

class ManagementWindow final : public WindowUnit, public PlayerObserver {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId nameField = 0;
        ControlId pathField = 0;
        ControlId maxPosField = 0;
        ControlId lastPosField = 0;
        ControlId volumeSpin = 0;
        ControlId modeOptions[3] = {0, 0, 0};
        ControlId artistList = 0;
        ControlId addArtistButton = 0;
        ControlId changeArtistButton = 0;
        ControlId deleteArtistButton = 0;
        ControlId titleView = 0;
        ControlId addTitleButton = 0;
        ControlId changeTitleButton = 0;
        ControlId deleteTitleButton = 0;
        ControlId chooserButton = 0;
        ControlId overviewButton = 0;
        ControlId closeButton = 0;
        ControlId keepArtistsApartBox = 0;
        ControlId matchLoudnessBox = 0;
    };

    ManagementWindow(tonvaro::Gui& gui, TitleList& list, PlayerEdits& player,
                     ProgramRequests& program)
        : WindowUnit(gui), list_(list), player_(player), program_(program) {}

    // Does nothing while no list is loaded.
    void Open();
    void Handle(const Event& event);

    // The rotation changed positions: the titles list view shows them; the default-volume control
    // follows the main window's volume with one volume for all.
    void OnPlayerEvent(PlayerEvent event) override;
    void RefreshTitles();
    // The artist list changed (an artist was added or renamed): the drop-down list and the titles
    // list view follow.
    void RefreshArtists();
    // After a deletion: the views follow; when a whole artist went, the first artist is selected.
    void ShowRemoval(bool wholeArtist);
    // The row that the titles list view last reported; the dialog guard undoes a selection that a
    // blocked click made.
    [[nodiscard]] int RememberedTitleRow() const { return rememberedTitleRow_; }
    void RestoreRememberedRow();
    // The values typed into its fields take effect, as when the focus leaves them (the program
    // ends). Does nothing while the window is closed.
    void TakeTypedValues();

    // The loudness check box's tooltip says how far the measuring is (while the window is open).
    void ShowMeasuringProgress();

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    void HandleControl(ControlId control, ControlEventType type);
    void MusicDropped();
    void NameLeft();
    void MaxPosLeft();
    void LastPosLeft();
    void ChooseVolumeMode(VolumeMode mode);
    void GlobalVolumeStepped();
    void AskToDeleteArtist();
    void AskToDeleteTitle();
    // Closes the window after saving the list (the close box and "Schließen").
    void SaveAndClose();
    // What the dialogs and the deletion take; nullptr without a selection.
    [[nodiscard]] Artist* SelectedArtist();
    [[nodiscard]] Title* SelectedTitle();
    [[nodiscard]] int SelectedArtistIndex();

    TitleList& list_;
    PlayerEdits& player_;
    ProgramRequests& program_;
    int rememberedTitleRow_ = 0;
    Controls controls_;
};

}  // namespace tonvaro
