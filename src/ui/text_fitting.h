// Texts that may be too wide for their control.
#pragma once

#include <string_view>

#include "gui/gui.h"

namespace tonvaro {

// Shows text in the control, cut to the control's width (10 pixels less for an edit field)
// followed by suffix when it is too wide, with the full text as tooltip; a text that fits is
// shown whole and removes the tooltip.
void FitTextToControl(Gui& gui, ControlId control, std::string_view text, std::string_view suffix,
                      bool editField = false);

// Shows a path shortened to the control's width, with the full path as tooltip when it was
// shortened and no tooltip otherwise.
void CompactPathToControl(Gui& gui, ControlId control, std::string_view path);

}  // namespace tonvaro
