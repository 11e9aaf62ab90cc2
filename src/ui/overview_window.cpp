#include "ui/overview_window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text_encoding.h"

namespace tonvaro {
namespace {

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
// The title is put together around the number of titles.
const std::string kWindowTitle[2] = {Utf8ToWindows1252("Tonvaro - Titelübersicht ("), ")"};
const std::vector<ListColumn> kTitleColumns = {
    {"", 30},
    {"Interpret", 100},
    {"Titel", 100},
    {Utf8ToWindows1252("Priorität"), 60},
    {"StartOffset", 70},
    {"EndOffset", 70},
    {"ID", 95},
};
// The list view is the whole window: its name for screen readers.
const std::string kTitleViewName = "Alle Titel nach Position";

// One row while the overview fills; the list view copies the texts, so nothing here outlives
// Open. The position is held here, so that the sort does not chase every title through memory.
struct OverviewRow {
    std::int32_t position;
    const Artist* artist;
    const Title* title;
};

}  // namespace

void OverviewWindow::Open() {
    const TitleList& list = list_;
    CreateCentred(kWindowTitle[0] + std::to_string(list.Titles().size()) + kWindowTitle[1], 460,
                  500);
    controls_.titleView = gui().CreateListView(window_, {0, 0, 460, 500}, kTitleColumns);
    gui().SetAccessibleName(controls_.titleView, kTitleViewName);
    gui().AddKeyShortcut(window_, KeyShortcut::escape);

    std::vector<OverviewRow> rows;
    rows.reserve(list.Titles().size());
    for (const auto& artist : list.Artists()) {
        for (const Title& title : ArtistRun(*artist)) {
            rows.push_back({title.Position, artist.get(), &title});
        }
    }
    std::sort(rows.begin(), rows.end(),
              [](const OverviewRow& a, const OverviewRow& b) { return a.position < b.position; });
    for (const OverviewRow& row : rows) {
        const Title& title = *row.title;
        gui().AddRow(controls_.titleView,
                     {std::to_string(row.position), row.artist->Name, title.Titel,
                      std::to_string(title.Prioritaet), std::to_string(title.StartOffset),
                      std::to_string(title.EndOffset), title.ID},
                     std::nullopt);
    }
    gui().ShowWindow(window_);
}

void OverviewWindow::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest ||
        (event.kind == EventKind::keyShortcut && event.shortcut == KeyShortcut::escape)) {
        Close();
    }
}

}  // namespace tonvaro
