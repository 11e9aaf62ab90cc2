// The management window "Tonvaro - Liste verwalten": the loaded list's name, rotation options,
// volume mode and default volume, and its artists and titles.
#pragma once

#include "ui/window_unit.h"

namespace tonvaro {

class ManagementWindow final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    // Does nothing while no list is loaded.
    void Open();
    void Handle(const Event& event);
    // The close box and "Schließen": saves the list, then closes.
    void SaveAndClose();

    // The rotation changed positions: the titles list view shows them.
    void RefreshTitles();
    // The default-volume control follows the main window's volume in mode 2.
    void ShowGlobalVolume(int value);
    // The dialog guard undoes a selection that a blocked click made.
    void RestoreRememberedRow();
    // "Ja" in the confirmation dialog.
    void DeleteMarkedEntry();
};

}  // namespace tonvaro
