// The title-list chooser: picks the list to play, registers a new list file or points a
// registered list to another file.
#pragma once

#include "core/program_data.h"
#include "core/title_list.h"
#include "ui/program_requests.h"
#include "ui/window_unit.h"

namespace tonvaro {

class Chooser final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId listChoice = 0;
        ControlId pathField = 0;
        ControlId newButton = 0;
        ControlId acceptButton = 0;
        ControlId cancelButton = 0;
    };

    // data: the known lists it registers and changes; list: which one is loaded.
    Chooser(tonvaro::Gui& gui, ProgramData& data, TitleList& list, ProgramRequests& program)
        : WindowUnit(gui), data_(data), list_(list), program_(program) {}

    // preselected: the index of a known list, or -1 for none.
    void Open(int preselected);
    void Handle(const Event& event);

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    // The close box, "Abbrechen", and the end of "Übernehmen": without a loaded list the program
    // ends.
    void Leave();
    void SelectionChanged();
    void NewOrChange();
    void Accept();
    // The new/change button and the path field for the item of the list choice.
    void ShowSelection(int item);
    void FillItems(int selected);

    ProgramData& data_;
    TitleList& list_;
    ProgramRequests& program_;
    Controls controls_;
};

}  // namespace tonvaro
