// The title picker "Tonvaro - Titel auswählen": the next title chosen by hand, one artist at a
// time. Filled when it opens; only a new artist choice refills its titles.
#pragma once

#include "core/title_list.h"
#include "playback/player_view.h"
#include "ui/window_unit.h"

namespace tonvaro {

class TitlePicker final : public WindowUnit {
  public:
    TitlePicker(Gui& gui, TitleList& list, PlayerControls& player)
        : WindowUnit(gui), list_(list), player_(player) {}

    void Open();
    void Handle(const Event& event);

  private:
    void RowChosen();
    void Choose();

    TitleList& list_;
    PlayerControls& player_;

    ControlId artistChoice_ = 0;
    ControlId titleView_ = 0;
    ControlId chooseButton_ = 0;
    ControlId cancelButton_ = 0;
};

}  // namespace tonvaro
