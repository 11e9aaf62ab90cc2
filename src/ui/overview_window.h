// The overview of every title of the list, by rotation position: a snapshot.
#pragma once

#include "ui/window_unit.h"

namespace tonvaro {

class OverviewWindow final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    void Open();
    void Handle(const Event& event);
};

}  // namespace tonvaro
