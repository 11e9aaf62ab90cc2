// The title-list chooser: picks the list to play, registers a new list file or points a
// registered list to another file.
#pragma once

#include "ui/window_unit.h"

namespace tonvaro {

class Chooser final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    // preselected: the index of a known list, or -1 for none.
    void Open(int preselected);
    void Handle(const Event& event);
    // The close box, and "Abbrechen".
    void Cancel();

  private:
    void SelectionChanged();
    void NewOrChange();
    void Accept();
    void ShowPath(int item);
    void FillItems(int selected);

    ControlId listChoice_ = 0;
    ControlId pathField_ = 0;
    ControlId newButton_ = 0;
    ControlId acceptButton_ = 0;
    ControlId cancelButton_ = 0;
};

}  // namespace tonvaro
