/*
 * Fills an artist drop-down and a title view from the list in memory and finds the artist that a
 * drop-down entry stands for. Names go in in the order of Artists(), so an entry's index is also
 * the artist's index there.
 */
#include "ui/list_views.h"

#include <string>

namespace tonvaro {

void RefreshArtistList(Gui& gui, const TitleList& list, ControlId dropDown) {
    const auto& artists = list.Artists();
    int selected = gui.SelectedItem(dropDown);
    if (selected < 0) {
        selected = 0;
    }
    // With another number of artists the old index may mean someone else: going from four to five
    // selects index 4, going to none gives -1.
    if (gui.ItemCount(dropDown) != static_cast<int>(artists.size())) {
        selected = static_cast<int>(artists.size()) - 1;
    }
    std::vector<std::string> names;
    names.reserve(artists.size());
    for (const auto& artist : artists) {
        names.push_back(artist->Name);
    }
    gui.SetItems(dropDown, names);
    gui.SelectItem(dropDown, selected);
}

void RefreshTitleList(Gui& gui, const TitleList& list, ControlId artistDropDown,
                      ControlId titleView, std::optional<Availability> filter) {
    if (list.Artists().empty()) {
        return;
    }
    const Artist* artist = SelectedArtist(gui, list, artistDropDown);
    // Read before the rows are cleared, since the selection belongs to the old rows.
    int row = gui.SelectedRow(titleView);
    gui.ClearRows(titleView);
    if (artist != nullptr) {
        for (const Title& title : ArtistRun(*artist)) {
            std::optional<Rgb> colour;
            if (filter && title.Format != *filter) {
                colour = kGreyedRow;
            }
            gui.AddRow(
                titleView,
                {title.Titel, std::to_string(title.Prioritaet), std::to_string(title.Position),
                 std::to_string(title.StartOffset), std::to_string(title.EndOffset), title.ID},
                colour);
        }
    }
    if (row == -1 && gui.RowCount(titleView) > 0) {
        row = 0;
    }
    gui.SelectRow(titleView, row);
}

Artist* SelectedArtist(Gui& gui, const TitleList& list, ControlId dropDown) {
    const int index = gui.SelectedItem(dropDown);
    // Covers both no selection (-1) and an index left over from a longer list.
    if (index < 0 || index >= static_cast<int>(list.Artists().size())) {
        return nullptr;
    }
    return list.Artists()[static_cast<std::size_t>(index)].get();
}

}  // namespace tonvaro
