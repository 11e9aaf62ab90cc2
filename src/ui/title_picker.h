// The title picker "Tonvaro - Titel auswählen": the next title chosen by hand, one artist at a
// time. Filled when it opens; only a new artist choice refills its titles.
#pragma once

#include "core/title_list.h"
#include "playback/player_view.h"
#include "ui/window_unit.h"

namespace tonvaro {

class TitlePicker final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId artistChoice = 0;
        ControlId titleView = 0;
        ControlId chooseButton = 0;
        ControlId cancelButton = 0;
    };

    TitlePicker(Gui& gui, TitleList& list, PlayerControls& player)
        : WindowUnit(gui), list_(list), player_(player) {}

    void Open();
    void Handle(const Event& event);

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    void RowChosen();
    void Choose();

    TitleList& list_;
    PlayerControls& player_;
    Controls controls_;
};

}  // namespace tonvaro
