// Filling an artist drop-down list and a titles list view from the model; the management window,
// the title picker and the dialogs share them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/title_list.h"
#include "gui/gui.h"

namespace tonvaro {

// The light grey of titles that the filter sets apart.
inline constexpr Rgb kGreyedRow = kGreyedRowText;
inline constexpr std::optional<Availability> kNoFilter = std::nullopt;

// Refills the drop-down list with every artist's name and keeps the selected index; after the
// number of artists changed, the last entry is selected.
void RefreshArtistList(Gui& gui, const TitleList& list, ControlId dropDown);

// Refills the view with the titles of the artist selected in the drop-down list, keeping the
// selected row (the first when none was). With a filter, the rows of titles whose availability
// differs from it are greyed.
void RefreshTitleList(Gui& gui, const TitleList& list, ControlId artistDropDown,
                      ControlId titleView, std::optional<Availability> filter);

// The artist selected in the drop-down list, or nullptr.
[[nodiscard]] Artist* SelectedArtist(Gui& gui, const TitleList& list, ControlId dropDown);

}  // namespace tonvaro
