// The overview of every title of the list with its artist, lowest rotation position first: a
// snapshot taken when it opens, which later changes of the list do not reach.
#pragma once

#include "core/title_list.h"
#include "ui/window_unit.h"

namespace tonvaro {

class OverviewWindow final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId titleView = 0;
    };

    OverviewWindow(Gui& gui, const TitleList& list) : WindowUnit(gui), list_(list) {}

    void Open();
    // Only the close box does something; the list view is for looking.
    void Handle(const Event& event);

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    const TitleList& list_;
    Controls controls_;
};

}  // namespace tonvaro
