// The yes/no question before a deletion in the management window.
#pragma once

#include <string>

#include "ui/window_unit.h"

namespace tonvaro {

class ConfirmationDialog final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    // The caller has set the deletion marks.
    void Ask(const std::string& caption, const std::string& question);
    void Handle(const Event& event);
};

}  // namespace tonvaro
