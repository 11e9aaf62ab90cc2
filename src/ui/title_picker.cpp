#include "ui/title_picker.h"

#include "ui/list_views.h"

namespace tonvaro {
namespace {

// Rows of titles whose file is missing or empty are greyed and cannot be chosen.
constexpr std::int32_t kPickerFilter = kFormatAvailable;

}  // namespace

void TitlePicker::Open() {
    const TitleList& list = list_;
    CreateCentred("Tonvaro - Titel ausw\xE4hlen", 290, 280);

    const int artists = static_cast<int>(list.Artists().size());
    (void)Label({10, 13, 70, 17}, "Interpret:");
    artistChoice_ = gui().CreateDropDown(window_, {80, 10, 200, 20 * artists + 20});
    titleView_ = gui().CreateListView(window_, {10, 32, 270, 210},
                                      {{"Titel", 100},
                                       {"Priorit\xE4t", 60},
                                       {"Pos.", 40},
                                       {"StartOffset", 70},
                                       {"EndOffset", 70},
                                       {"ID", 100}});
    chooseButton_ = Button({10, 252, 135, 25}, "Ausw\xE4hlen");
    cancelButton_ = Button({145, 252, 135, 25}, "Abbrechen");
    gui().SetDefaultButton(window_, chooseButton_);
    gui().SetCancelButton(window_, cancelButton_);

    if (artists > 0) {
        RefreshArtistList(gui(), list, artistChoice_);
        gui().SelectItem(artistChoice_, 0);
        if (!list.Titles().empty()) {
            RefreshTitleList(gui(), list, artistChoice_, titleView_, kPickerFilter);
        }
    }
    if (gui().SelectedRow(titleView_) < 0) {
        gui().SetEnabled(chooseButton_, false);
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
    if (event.control == artistChoice_) {
        // "Auswählen" keeps its state: a new artist's first row may be grey or missing.
        RefreshTitleList(gui(), list_, artistChoice_, titleView_, kPickerFilter);
    } else if (event.control == titleView_) {
        RowChosen();
    } else if (event.control == chooseButton_) {
        Choose();
    } else if (event.control == cancelButton_) {
        Close();
    }
}

void TitlePicker::RowChosen() {
    const int row = gui().SelectedRow(titleView_);
    if (row < 0) {
        return;
    }
    gui().SetEnabled(chooseButton_, gui().RowTextColour(titleView_, row) != kGreyedRow);
}

void TitlePicker::Choose() {
    // The picker is not refilled when the management window deletes: its artist and row may
    // no longer exist, and then the button does nothing.
    Artist* artist = SelectedArtist(gui(), list_, artistChoice_);
    if (artist == nullptr) {
        return;
    }
    Title* title = list_.TitleOfArtist(*artist, gui().SelectedRow(titleView_));
    if (title == nullptr) {
        return;
    }
    if (player_.ChooseNextTitle(*artist, *title)) {
        Close();
    }
}

}  // namespace tonvaro
