// The title picker "Tonvaro - Titel auswählen": the next title chosen by hand, one artist at a
// time, or among every title whose artist or title holds the words typed into its filter field.
// Filled when it opens; only a new artist choice or the filter refills its titles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/title_list.h"
#include "core/title_search.h"
#include "playback/player_view.h"
#include "ui/window_unit.h"

namespace tonvaro {

class TitlePicker final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId filterField = 0;
        ControlId artistChoice = 0;
        ControlId titleView = 0;
        ControlId chooseButton = 0;
        ControlId cancelButton = 0;
    };

    TitlePicker(tonvaro::Gui& gui, TitleList& list, PlayerControls& player)
        : WindowUnit(gui), list_(list), player_(player) {}

    void Open();
    void Handle(const Event& event);

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    void ShowArtistTitles();
    void FilterTyped();
    // A row of the filtered titles, as the list view asks for it.
    [[nodiscard]] SourcedRow FilteredRow(int row);
    void EscapePressed();
    void RowChosen();
    void Choose();
    // What "Auswählen" takes: the selected row's artist and title, or nullptr when they no longer
    // exist in the model.
    [[nodiscard]] Artist* RowArtist(int row);
    [[nodiscard]] Title* RowTitle(Artist& artist, int row);

    TitleList& list_;
    PlayerControls& player_;
    Controls controls_;
    // Built at the first keystroke in the filter field, for as long as the window is open.
    std::optional<TitleSearchIndex> search_;
    // The titles the rows show while the filter holds words; empty: the chosen artist's titles.
    std::vector<TitlePlace> filtered_;
    bool filtering_ = false;
};

}  // namespace tonvaro
