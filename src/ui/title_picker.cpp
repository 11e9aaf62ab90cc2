#include "ui/title_picker.h"

#include <string>
#include <utility>
#include <vector>

#include "core/text_encoding.h"
#include "core/text_search.h"
#include "ui/list_views.h"

namespace tonvaro {
namespace {

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kWindowTitle = Utf8ToWindows1252("Tonvaro - Titel auswählen");
const std::string kFilter = "Filter:";
const std::string kFilterToolTip = Utf8ToWindows1252(
    "zeigt die Titel aller Interpreten, deren Interpret oder Titel die eingegebenen Wörter "
    "enthält (Strg+F)");
const std::string kArtist = "Interpret:";
const std::vector<ListColumn> kTitleColumns = {
    {"Titel", 100},    {Utf8ToWindows1252("Priorität"), 60},
    {"Pos.", 40},      {"StartOffset", 70},
    {"EndOffset", 70}, {"ID", 100},
};
const std::string kChoose = Utf8ToWindows1252("Auswählen");
const std::string kCancel = "Abbrechen";
// The list view has no label: its name for screen readers.
const std::string kTitleViewName = "Titel des Interpreten";

// Rows of titles whose file is missing or empty are greyed and cannot be chosen.
constexpr std::optional<Availability> kPickerFilter = Availability::present;
// The filter field takes the window's first row; every other control stands one row lower.
constexpr int kRow = 25;

}  // namespace

void TitlePicker::Open() {
    const TitleList& list = list_;
    search_.reset();
    filtered_.clear();
    filtering_ = false;
    CreateCentred(kWindowTitle, 290, 280 + kRow);

    controls_.filterField = LabelledField({10, 13, 70, 17}, kFilter, {80, 10, 200, 20}, "");
    Gui().SetToolTip(controls_.filterField, kFilterToolTip);
    const int artists = static_cast<int>(list.Artists().size());
    const ControlId artistLabel = Label({10, 13 + kRow, 70, 17}, kArtist);
    controls_.artistChoice = Gui().CreateDropDown(window_, {80, 10 + kRow, 200, 20 * artists + 20});
    Gui().SetLabelFor(artistLabel, controls_.artistChoice);
    controls_.titleView = Gui().CreateListView(window_, {10, 32 + kRow, 270, 210}, kTitleColumns);
    Gui().SetAccessibleName(controls_.titleView, kTitleViewName);
    controls_.chooseButton = Button({10, 252 + kRow, 135, 25}, kChoose);
    controls_.cancelButton = Button({145, 252 + kRow, 135, 25}, kCancel);
    Gui().SetDefaultButton(window_, controls_.chooseButton);
    // Escape first empties the filter field (EscapePressed), then closes as "Abbrechen" does.
    Gui().AddKeyShortcut(window_, KeyShortcut::escape);

    if (artists > 0) {
        RefreshArtistList(Gui(), list, controls_.artistChoice);
        Gui().SelectItem(controls_.artistChoice, 0);
        if (!list.Titles().empty()) {
            RefreshTitleList(Gui(), list, controls_.artistChoice, controls_.titleView,
                             kPickerFilter);
        }
    }
    if (Gui().SelectedRow(controls_.titleView) < 0) {
        Gui().SetEnabled(controls_.chooseButton, false);
    }
    // Typing finds a title at once.
    Gui().SetFocus(controls_.filterField);
    Gui().ShowWindow(window_);
}

void TitlePicker::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
        return;
    }
    if (event.kind == EventKind::keyShortcut && event.shortcut == KeyShortcut::escape) {
        EscapePressed();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    if (event.control == controls_.filterField) {
        if (event.type == ControlEventType::changed) {
            FilterTyped();
        }
    } else if (event.control == controls_.artistChoice) {
        // Choosing an artist leaves the filter: the rows are that artist's titles again.
        if (filtering_) {
            Gui().SetText(controls_.filterField, "");
        }
        ShowArtistTitles();
    } else if (event.control == controls_.titleView) {
        RowChosen();
    } else if (event.control == controls_.chooseButton) {
        Choose();
    } else if (event.control == controls_.cancelButton) {
        Close();
    }
}

void TitlePicker::ShowArtistTitles() {
    if (filtering_) {
        filtering_ = false;
        filtered_.clear();
        Gui().ClearRows(controls_.titleView);
    }
    // "Auswählen" keeps its state: a new artist's first row may be grey or missing.
    RefreshTitleList(Gui(), list_, controls_.artistChoice, controls_.titleView, kPickerFilter);
}

// The index was built from the list as it was at the first keystroke, and the picker does not
// follow deletions: a place may name nothing now, and its row stays empty and grey.
SourcedRow TitlePicker::FilteredRow(int row) {
    Artist* artist = RowArtist(row);
    const Title* title = artist == nullptr ? nullptr : RowTitle(*artist, row);
    if (title == nullptr) {
        return {{}, kGreyedRow};
    }
    // Rows of many artists: each names its artist.
    return {{artist->Name + " - " + title->Titel, std::to_string(title->Prioritaet),
             std::to_string(title->Position), std::to_string(title->StartOffset),
             std::to_string(title->EndOffset), title->ID},
            title->Format == kPickerFilter ? std::nullopt : std::optional<Rgb>(kGreyedRow)};
}

void TitlePicker::FilterTyped() {
    const std::string typed = Gui().GetText(controls_.filterField);
    if (SearchWords(typed).empty()) {
        ShowArtistTitles();
        return;
    }
    if (!search_) {
        search_.emplace(list_);
    }
    std::vector<TitlePlace> found = search_->Find(typed);
    // A word typed on often finds the same titles again: the rows and their selection stay.
    if (filtering_ && found == filtered_) {
        return;
    }
    filtering_ = true;
    filtered_ = std::move(found);
    // The rows are formatted when they are drawn, so a keystroke costs what is on screen.
    Gui().SetRowSource(controls_.titleView, static_cast<int>(filtered_.size()),
                       [this](int row) { return FilteredRow(row); });
    // Enter picks the first row.
    Gui().SelectRow(controls_.titleView, filtered_.empty() ? -1 : 0);
    if (filtered_.empty()) {
        Gui().SetEnabled(controls_.chooseButton, false);
    } else {
        RowChosen();
    }
}

void TitlePicker::EscapePressed() {
    if (Gui().GetText(controls_.filterField).empty()) {
        Close();
        return;
    }
    Gui().SetText(controls_.filterField, "");
    ShowArtistTitles();
    RowChosen();
}

void TitlePicker::RowChosen() {
    const int row = Gui().SelectedRow(controls_.titleView);
    if (row < 0) {
        return;
    }
    Gui().SetEnabled(controls_.chooseButton,
                     Gui().RowTextColour(controls_.titleView, row) != kGreyedRow);
}

Artist* TitlePicker::RowArtist(int row) {
    if (!filtering_) {
        return SelectedArtist(Gui(), list_, controls_.artistChoice);
    }
    if (row < 0 || row >= static_cast<int>(filtered_.size())) {
        return nullptr;
    }
    const auto artist = static_cast<std::size_t>(filtered_[static_cast<std::size_t>(row)].artist);
    return artist < list_.Artists().size() ? list_.Artists()[artist].get() : nullptr;
}

Title* TitlePicker::RowTitle(Artist& artist, int row) {
    if (!filtering_) {
        return list_.TitleOfArtist(artist, row);
    }
    return list_.TitleOfArtist(artist, filtered_[static_cast<std::size_t>(row)].title);
}

void TitlePicker::Choose() {
    // The picker is not refilled when the management window deletes: its artist and row may
    // no longer exist, and then the button does nothing.
    const int row = Gui().SelectedRow(controls_.titleView);
    Artist* artist = RowArtist(row);
    if (artist == nullptr) {
        return;
    }
    Title* title = RowTitle(*artist, row);
    if (title == nullptr) {
        return;
    }
    if (player_.ChooseNextTitle(*artist, *title)) {
        Close();
    }
}

}  // namespace tonvaro
