#pragma once

// Two of the player's windows built from their layout tables through the Gui interface, with
// typical contents, for looking at the Qt layer's rendering (the windows' own code lives in ui/).

#include "gui/gui.h"

namespace tonvaro::sample {

[[nodiscard]] WindowId BuildMainWindow(Gui& gui);
[[nodiscard]] WindowId BuildManagementWindow(Gui& gui);
[[nodiscard]] WindowId BuildChooser(Gui& gui);
[[nodiscard]] WindowId BuildTitleDialog(Gui& gui);
// Sized to its question as the confirmation dialog sizes itself.
[[nodiscard]] WindowId BuildConfirmation(Gui& gui);

}  // namespace tonvaro::sample
