// The title dialog: every editable field of a new or an existing title.
#pragma once

#include "core/title_list.h"
#include "ui/window_unit.h"

namespace tonvaro {

class TitleDialog final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    // nullptr opens it for a new title of the artist selected in the management window.
    void Open(Title* title);
    void Handle(const Event& event);
};

}  // namespace tonvaro
