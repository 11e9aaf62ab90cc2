// The title picker "Tonvaro - Titel auswählen": the next title chosen by hand.
#pragma once

#include "ui/window_unit.h"

namespace tonvaro {

class TitlePicker final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    void Open();
    void Handle(const Event& event);
};

}  // namespace tonvaro
