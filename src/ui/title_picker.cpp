#include "ui/title_picker.h"

#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/list_views.h"

namespace tonvaro {
namespace {

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kWindowTitle = Utf8ToWindows1252("Tonvaro - Titel auswählen");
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

}  // namespace

void TitlePicker::Open() {
    const TitleList& list = list_;
    CreateCentred(kWindowTitle, 290, 280);

    const int artists = static_cast<int>(list.Artists().size());
    const ControlId artistLabel = Label({10, 13, 70, 17}, kArtist);
    controls_.artistChoice = gui().CreateDropDown(window_, {80, 10, 200, 20 * artists + 20});
    gui().SetLabelFor(artistLabel, controls_.artistChoice);
    controls_.titleView = gui().CreateListView(window_, {10, 32, 270, 210}, kTitleColumns);
    gui().SetAccessibleName(controls_.titleView, kTitleViewName);
    controls_.chooseButton = Button({10, 252, 135, 25}, kChoose);
    controls_.cancelButton = Button({145, 252, 135, 25}, kCancel);
    gui().SetDefaultButton(window_, controls_.chooseButton);
    gui().SetCancelButton(window_, controls_.cancelButton);

    if (artists > 0) {
        RefreshArtistList(gui(), list, controls_.artistChoice);
        gui().SelectItem(controls_.artistChoice, 0);
        if (!list.Titles().empty()) {
            RefreshTitleList(gui(), list, controls_.artistChoice, controls_.titleView,
                             kPickerFilter);
        }
    }
    if (gui().SelectedRow(controls_.titleView) < 0) {
        gui().SetEnabled(controls_.chooseButton, false);
    }
    gui().ShowWindow(window_);
}

void TitlePicker::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    if (event.control == controls_.artistChoice) {
        // "Auswählen" keeps its state: a new artist's first row may be grey or missing.
        RefreshTitleList(gui(), list_, controls_.artistChoice, controls_.titleView, kPickerFilter);
    } else if (event.control == controls_.titleView) {
        RowChosen();
    } else if (event.control == controls_.chooseButton) {
        Choose();
    } else if (event.control == controls_.cancelButton) {
        Close();
    }
}

void TitlePicker::RowChosen() {
    const int row = gui().SelectedRow(controls_.titleView);
    if (row < 0) {
        return;
    }
    gui().SetEnabled(controls_.chooseButton,
                     gui().RowTextColour(controls_.titleView, row) != kGreyedRow);
}

void TitlePicker::Choose() {
    // The picker is not refilled when the management window deletes: its artist and row may
    // no longer exist, and then the button does nothing.
    Artist* artist = SelectedArtist(gui(), list_, controls_.artistChoice);
    if (artist == nullptr) {
        return;
    }
    Title* title = list_.TitleOfArtist(*artist, gui().SelectedRow(controls_.titleView));
    if (title == nullptr) {
        return;
    }
    if (player_.ChooseNextTitle(*artist, *title)) {
        Close();
    }
}

}  // namespace tonvaro
