// The overview of every title of the list with its artist, lowest rotation position first: a
// snapshot taken when it opens, which later changes of the list do not reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/title_list.h"
#include "core/title_search.h"
#include "ui/window_unit.h"

namespace tonvaro {

class OverviewWindow final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId filterField = 0;
        ControlId titleView = 0;
    };

    OverviewWindow(tonvaro::Gui& gui, const TitleList& list) : WindowUnit(gui), list_(list) {}

    void Open();
    // Closes the window and lets its snapshot go.
    void Close();
    // Only the close box does something; the list view is for looking.
    void Handle(const Event& event);

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    // One title as it was when the window opened. Its texts stand in texts_, one after the
    // other, so that opening copies them into one buffer and closing frees it at once; the
    // list view asks for the rows on screen only (FormatRow).
    struct Row {
        std::int32_t position;
        std::int32_t prioritaet;
        std::int32_t startOffset;
        std::int32_t endOffset;
        std::uint32_t artist;  // index into artistNames_
        std::uint32_t titelLength;
        std::size_t titelStart;  // the ID follows the title's name
        std::size_t idLength;
    };

    void TakeSnapshot();
    // The rows whose artist or title holds the words typed into the filter field.
    void FilterTyped();
    void EscapePressed();
    [[nodiscard]] SourcedRow FormatRow(int row) const;

    const TitleList& list_;
    Controls controls_;
    std::vector<Row> rows_;             // in the list's order
    std::vector<std::uint32_t> order_;  // rows_ by position: the view's rows
    std::vector<std::string> artistNames_;
    std::string texts_;
    // The filter: built from the snapshot at the first keystroke; the view's rows while it holds
    // words (indices into order_), else order_ as it is.
    std::optional<TitleSearchIndex> search_;
    std::vector<std::uint32_t> shown_;
    bool filtering_ = false;
};

}  // namespace tonvaro
