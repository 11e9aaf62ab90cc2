#include "ui/overview_window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_encoding.h"
#include "core/text_search.h"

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
// The list view is the whole window below the filter: its name for screen readers.
const std::string kTitleViewName = "Alle Titel nach Position";
const std::string kFilter = "Filter:";
const std::string kFilterToolTip = Utf8ToWindows1252(
    "zeigt nur die Titel, deren Interpret oder Titel die eingegebenen Wörter enthält");
// The filter field takes the window's first row; the list view stands below it.
constexpr int kRow = 25;

}  // namespace

void OverviewWindow::Open() {
    TakeSnapshot();
    CreateCentred(kWindowTitle[0] + std::to_string(list_.Titles().size()) + kWindowTitle[1], 460,
                  500 + kRow);
    controls_.filterField = LabelledField({10, 5, 40, 17}, kFilter, {50, 2, 400, 20}, "");
    Gui().SetToolTip(controls_.filterField, kFilterToolTip);
    controls_.titleView = Gui().CreateListView(window_, {0, kRow, 460, 500}, kTitleColumns);
    Gui().SetAccessibleName(controls_.titleView, kTitleViewName);
    Gui().AddKeyShortcut(window_, KeyShortcut::escape);
    Gui().SetRowSource(controls_.titleView, static_cast<int>(rows_.size()),
                       [this](int row) { return FormatRow(row); });
    Gui().ShowWindow(window_);
}

void OverviewWindow::Close() {
    WindowUnit::Close();
    rows_ = {};
    order_ = {};
    search_.reset();
    shown_ = {};
    filtering_ = false;
    artistNames_ = {};
    texts_ = {};
}

void OverviewWindow::TakeSnapshot() {
    rows_.clear();
    order_.clear();
    artistNames_.clear();
    texts_.clear();
    rows_.reserve(list_.Titles().size());
    artistNames_.reserve(list_.Artists().size());
    std::size_t textBytes = 0;
    for (const Title& title : list_.Titles()) {
        textBytes += title.Titel.size() + title.ID.size();
    }
    texts_.reserve(textBytes);
    for (const auto& artist : list_.Artists()) {
        const auto artistIndex = static_cast<std::uint32_t>(artistNames_.size());
        artistNames_.push_back(artist->Name);
        for (const Title& title : ArtistRun(*artist)) {
            rows_.push_back({title.Position, title.Prioritaet, title.StartOffset, title.EndOffset,
                             artistIndex, static_cast<std::uint32_t>(title.Titel.size()),
                             texts_.size(), title.ID.size()});
            texts_ += title.Titel;
            texts_ += title.ID;
        }
    }
    // Sorting one 64-bit key per title (position, then list order) is several times faster than
    // moving the rows themselves, and gives equal positions a fixed order.
    std::vector<std::uint64_t> keys;
    keys.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto biased = static_cast<std::uint32_t>(rows_[i].position) ^ 0x8000'0000U;
        keys.push_back(static_cast<std::uint64_t>(biased) << 32 | i);
    }
    std::sort(keys.begin(), keys.end());
    order_.resize(keys.size());
    std::transform(keys.begin(), keys.end(), order_.begin(),
                   [](std::uint64_t key) { return static_cast<std::uint32_t>(key); });
}

SourcedRow OverviewWindow::FormatRow(int row) const {
    const std::uint32_t sorted =
        filtering_ ? shown_[static_cast<std::size_t>(row)] : static_cast<std::uint32_t>(row);
    const Row& r = rows_[order_[sorted]];
    const std::string_view texts = texts_;
    return {{std::to_string(r.position), artistNames_[r.artist],
             std::string(texts.substr(r.titelStart, r.titelLength)), std::to_string(r.prioritaet),
             std::to_string(r.startOffset), std::to_string(r.endOffset),
             std::string(texts.substr(r.titelStart + r.titelLength, r.idLength))},
            std::nullopt};
}

void OverviewWindow::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
    } else if (event.kind == EventKind::keyShortcut && event.shortcut == KeyShortcut::escape) {
        EscapePressed();
    } else if (event.kind == EventKind::control && event.control == controls_.filterField &&
               event.type == ControlEventType::changed) {
        FilterTyped();
    }
}

void OverviewWindow::FilterTyped() {
    const std::string typed = Gui().GetText(controls_.filterField);
    filtering_ = !SearchWords(typed).empty();
    shown_.clear();
    if (filtering_) {
        if (!search_) {
            // From the snapshot, in the order of rows_, so that an ordinal is a row.
            search_.emplace();
            const std::string_view texts = texts_;
            for (const Row& r : rows_) {
                search_->Add({}, artistNames_[r.artist], texts.substr(r.titelStart, r.titelLength));
            }
        }
        std::vector<bool> found(rows_.size(), false);
        for (const std::uint32_t ordinal : search_->FindOrdinals(typed)) {
            found[ordinal] = true;
        }
        for (std::size_t sorted = 0; sorted < order_.size(); ++sorted) {
            if (found[order_[sorted]]) {
                shown_.push_back(static_cast<std::uint32_t>(sorted));
            }
        }
    }
    Gui().SetRowSource(controls_.titleView,
                       static_cast<int>(filtering_ ? shown_.size() : order_.size()),
                       [this](int row) { return FormatRow(row); });
}

// Escape empties the filter field first, then closes as the close box does.
void OverviewWindow::EscapePressed() {
    if (Gui().GetText(controls_.filterField).empty()) {
        Close();
        return;
    }
    Gui().SetText(controls_.filterField, "");
    FilterTyped();
}

}  // namespace tonvaro
