// The overview of every title of the list with its artist, lowest rotation position first: a
// snapshot taken when it opens, which later changes of the list do not reach.
#pragma once

#include "core/title_list.h"
#include "ui/window_unit.h"

namespace tonvaro {

class OverviewWindow final : public WindowUnit {
  public:
    OverviewWindow(Gui& gui, const TitleList& list) : WindowUnit(gui), list_(list) {}

    void Open();
    // Only the close box does something; the list view is for looking.
    void Handle(const Event& event);

  private:
    const TitleList& list_;
    ControlId titleView_ = 0;
};

}  // namespace tonvaro
