// The management window "Tonvaro - Liste verwalten": the loaded list's name, rotation options,
// volume mode and default volume, and its artists and titles.
#pragma once

#include "core/title_list.h"
#include "playback/player_view.h"
#include "ui/window_unit.h"

namespace tonvaro {

class ManagementWindow final : public WindowUnit, public PlayerObserver {
  public:
    using WindowUnit::WindowUnit;

    // Does nothing while no list is loaded.
    void Open();
    void Handle(const Event& event);
    // The close box and "Schließen": saves the list, then closes.
    void SaveAndClose();

    // The rotation changed positions: the titles list view shows them; the default-volume control
    // follows the main window's volume in mode 2.
    void OnPlayerEvent(PlayerEvent event) override;
    void RefreshTitles();
    // The artist list changed (an artist was added or renamed): the drop-down list and the titles
    // list view follow.
    void RefreshArtists();
    // The dialog guard undoes a selection that a blocked click made.
    void RestoreRememberedRow();
    // "Ja" in the confirmation dialog.
    void DeleteMarkedEntry();

    // What the dialogs take from the window when they open; nullptr without a selection.
    [[nodiscard]] Artist* SelectedArtist();
    [[nodiscard]] Title* SelectedTitle();

  private:
    void HandleControl(ControlId control, ControlEventType type);
    void MusicDropped();
    void NameLeft();
    void MaxPosLeft();
    void LastPosLeft();
    void ChooseVolumeMode(int mode);
    void GlobalVolumeStepped();
    void AskToDeleteArtist();
    void AskToDeleteTitle();
    void OpenChooser();
    void OpenOverview();
    [[nodiscard]] int SelectedArtistIndex();

    ControlId nameField_ = 0;
    ControlId pathField_ = 0;
    ControlId maxPosField_ = 0;
    ControlId lastPosField_ = 0;
    ControlId volumeSpin_ = 0;
    ControlId modeOptions_[3] = {0, 0, 0};
    ControlId artistList_ = 0;
    ControlId addArtistButton_ = 0;
    ControlId changeArtistButton_ = 0;
    ControlId deleteArtistButton_ = 0;
    ControlId titleView_ = 0;
    ControlId addTitleButton_ = 0;
    ControlId changeTitleButton_ = 0;
    ControlId deleteTitleButton_ = 0;
    ControlId chooserButton_ = 0;
    ControlId overviewButton_ = 0;
    ControlId closeButton_ = 0;
};

}  // namespace tonvaro
