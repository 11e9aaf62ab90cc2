// The overview of every title of the list with its artist, lowest rotation position first: a
// snapshot taken when it opens, which later changes of the list do not reach.
#pragma once

#include "ui/window_unit.h"

namespace tonvaro {

class OverviewWindow final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    void Open();
    // Only the close box does something; the list view is for looking.
    void Handle(const Event& event);

  private:
    ControlId titleView_ = 0;
};

}  // namespace tonvaro
