#include "ui/management_window.h"

#include <string>

#include "core/text_rules.h"
#include "ui/application.h"
#include "ui/list_views.h"
#include "ui/music_drop.h"

namespace tonvaro {
namespace {

constexpr int kVolumeModeGroup = 1;

constexpr const char* kMaxPosToolTip =
    "Alle Titel die eine gleiche oder niedrigere Position haben als hier angegeben, werden vom "
    "Zufallsgenerator erfasst.";
constexpr const char* kLastPosToolTip =
    "'0' eingeben um die wirkliche Anzahl von Titeln als 'letzte Position' zu nutzen";
constexpr const char* kModeTexts[3] = {
    "jeder Titel hat eine Lautst\xE4rke relativ zu einem Standartwert",
    "jeder Titel hat eine absolute Lautst\xE4rke",
    "Laustst\xE4rke gilt f\xFCr jeden Titel gleich, Titellautst\xE4rke wird ignoriert",
};

const std::vector<ListColumn> kTitleColumns = {
    {"Name", 100},       {"Priorit\xE4t", 60}, {"Pos.", 40},
    {"StartOffset", 70}, {"EndOffset", 70},    {"ID", 100},
};

}  // namespace

void ManagementWindow::Open() {
    const KnownList* known = app_.LoadedKnownList();
    if (known == nullptr) {
        return;
    }
    TitleList& list = app_.list();
    const ListOptions& options = list.Options;
    CreateCentred("Tonvaro - Liste verwalten", 400, 615);
    // Files and folders from the file manager go into the list (MusicDropped).
    gui().AcceptFileDrops(window_, true);

    (void)Label({10, 13, 40, 17}, "Name:");
    nameField_ = Field({50, 10, 340, 20}, known->Name);
    (void)Label({10, 38, 40, 17}, "Pfad:");
    pathField_ = Field({50, 35, 340, 20}, known->Path, EditStyle::readOnly, FieldContent::path);
    (void)Label({10, 63, 100, 17}, "maximale Position:");
    maxPosField_ = Field({110, 60, 80, 20}, std::to_string(options.MaxPos), EditStyle::digitsOnly);
    gui().SetToolTip(maxPosField_, kMaxPosToolTip);
    (void)Label({210, 63, 100, 17}, "letzte Position:");
    lastPosField_ =
        Field({310, 60, 80, 20}, std::to_string(options.lastPos), EditStyle::digitsOnly);
    gui().SetToolTip(lastPosField_, kLastPosToolTip);

    (void)gui().CreateFrame(window_, {10, 85, 380, 105}, "Standartlautst\xE4rke");
    for (int mode = 0; mode < 3; ++mode) {
        modeOptions_[mode] = gui().CreateOptionButton(window_, {20, 105 + 20 * mode, 360, 20},
                                                      kModeTexts[mode], kVolumeModeGroup);
    }
    (void)Label({20, 168, 100, 17}, "Standartlautst\xE4rke:");
    volumeSpin_ = gui().CreateSpinBox(window_, {120, 165, 260, 20}, 0, 100, options.GlobalVolume);
    if (options.VolumeMode >= 0 && options.VolumeMode < 3) {
        gui().SetChecked(modeOptions_[options.VolumeMode], true);
    }
    gui().SetEnabled(volumeSpin_, options.VolumeMode != 1);

    const auto artistCount = static_cast<int>(list.Artists().size());
    (void)gui().CreateFrame(window_, {10, 205, 380, 85}, "Interpret");
    artistList_ = gui().CreateDropDown(window_, {20, 225, 360, 20 * artistCount + 20});
    addArtistButton_ = Button({20, 250, 117, 25}, "Hinzuf\xFCgen",
                              "\xD6"
                              "ffnet ein Fenster zum eingeben eines neuen Interpreten.");
    changeArtistButton_ =
        Button({142, 250, 118, 25}, "\xC4ndern",
               "\xD6"
               "ffnet ein Fenster zum den Namen des ausgew\xE4hlten Interpreten zu \xE4ndern.");
    deleteArtistButton_ =
        Button({265, 250, 117, 25}, "L\xF6schen",
               "L\xF6scht den ausgew\xE4hlten Interpreten mit allen seinen eingetragenen Titeln.");

    (void)gui().CreateFrame(window_, {10, 300, 380, 270}, "Titel");
    titleView_ = gui().CreateListView(window_, {20, 320, 360, 210}, kTitleColumns);
    addTitleButton_ =
        Button({20, 540, 117, 25}, "Hinzuf\xFCgen",
               "\xD6"
               "ffnet ein Fenster zum hinzuf\xFCgen eines neuen Titels zum ausgew\xE4hlten "
               "Interpreten.");
    changeTitleButton_ = Button({142, 540, 118, 25}, "\xC4ndern",
                                "\xD6"
                                "ffnet ein Fenster zum \xE4ndern des ausgew\xE4hlten Titels.");
    deleteTitleButton_ = Button({265, 540, 117, 25}, "L\xF6schen",
                                "Entfernt den gerade ausgew\xE4hlten Titel. Sicherheitsabfrage.");

    chooserButton_ = Button({10, 580, 123, 25}, "Liste laden/ erstellen",
                            "eine andere List laden oder eine Neue anlegen");
    overviewButton_ = Button({138, 580, 124, 25},
                             "\xDC"
                             "bersicht aller Titel",
                             "\xF6"
                             "ffnet ein Fenster mit allen Titeln, sortiert nach Position.");
    closeButton_ = Button({268, 580, 123, 25},
                          "Schlie\xDF"
                          "en",
                          "schlie\xDF"
                          "t das Verwalten-Fenster");

    if (artistCount > 0) {
        RefreshArtistList(gui(), list, artistList_);
        gui().SelectItem(artistList_, 0);
        if (!list.Titles().empty()) {
            RefreshTitles();
        }
    }
    gui().ShowWindow(window_);
}

void ManagementWindow::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        SaveAndClose();
    } else if (event.kind == EventKind::control) {
        HandleControl(event.control, event.type);
    } else if (event.kind == EventKind::filesDropped) {
        MusicDropped();
    }
}

// Saved at once and shown as after the dialogs; the current and the next title stay.
void ManagementWindow::MusicDropped() {
    if (ImportIntoLoadedList(app_, gui().DroppedPaths()).added > 0) {
        RefreshArtists();
    }
}

void ManagementWindow::HandleControl(ControlId control, ControlEventType type) {
    // A typed value takes effect when the focus leaves its field, not with every key.
    const bool focusLost = type == ControlEventType::focusLost;
    if (control == nameField_) {
        if (focusLost) {
            NameLeft();
        }
    } else if (control == maxPosField_) {
        if (focusLost) {
            MaxPosLeft();
        }
    } else if (control == lastPosField_) {
        if (focusLost) {
            LastPosLeft();
        }
    } else if (control == modeOptions_[0]) {
        ChooseVolumeMode(0);
    } else if (control == modeOptions_[1]) {
        ChooseVolumeMode(1);
    } else if (control == modeOptions_[2]) {
        ChooseVolumeMode(2);
    } else if (control == volumeSpin_) {
        GlobalVolumeStepped();
    } else if (control == artistList_) {
        RefreshTitles();
    } else if (control == addArtistButton_) {
        app_.artistDialog.Open("");
    } else if (control == changeArtistButton_) {
        if (const Artist* artist = SelectedArtist()) {
            app_.artistDialog.Open(artist->Name);
        }
    } else if (control == deleteArtistButton_) {
        AskToDeleteArtist();
    } else if (control == titleView_) {
        app_.rememberedTitleRow = gui().SelectedRow(titleView_);
    } else if (control == addTitleButton_) {
        if (SelectedArtist() != nullptr) {
            app_.titleDialog.Open(nullptr);
        }
    } else if (control == changeTitleButton_) {
        if (Title* title = SelectedTitle()) {
            app_.titleDialog.Open(title);
        }
    } else if (control == deleteTitleButton_) {
        AskToDeleteTitle();
    } else if (control == chooserButton_) {
        OpenChooser();
    } else if (control == overviewButton_) {
        OpenOverview();
    } else if (control == closeButton_) {
        SaveAndClose();
    }
}

// Only the name in memory changes; "Data.dat" is written when the program ends. Qt gives this
// first field the focus when the window opens, so this also runs at the user's first click
// elsewhere, and must not touch anything but the name.
void ManagementWindow::NameLeft() {
    if (TrimBlanks(gui().GetText(nameField_)).empty()) {
        gui().SetText(nameField_, "Unbenannt");
    }
    if (KnownList* known = app_.LoadedKnownList()) {
        known->Name = gui().GetText(nameField_);
    }
}

void ManagementWindow::MaxPosLeft() {
    if (gui().GetText(maxPosField_).empty()) {
        gui().SetText(maxPosField_, std::to_string(app_.list().Titles().size()));
    }
    app_.list().Options.MaxPos = DecimalValue(gui().GetText(maxPosField_));
}

void ManagementWindow::LastPosLeft() {
    if (gui().GetText(lastPosField_).empty()) {
        gui().SetText(lastPosField_, "0");
    }
    app_.list().Options.lastPos = DecimalValue(gui().GetText(lastPosField_));
}

void ManagementWindow::ChooseVolumeMode(int mode) {
    app_.player().SetVolumeMode(mode);
    gui().SetEnabled(volumeSpin_, mode != 1);
}

void ManagementWindow::GlobalVolumeStepped() {
    app_.player().SetGlobalVolume(gui().GetValue(volumeSpin_));
}

void ManagementWindow::AskToDeleteArtist() {
    const Artist* artist = SelectedArtist();
    if (artist == nullptr) {
        return;
    }
    app_.deletionMarks = {SelectedArtistIndex(), -1};
    app_.confirmation.Ask("Interpret l\xF6schen", "Soll der Interpret '" + artist->Name +
                                                      "' wirklich mit all seinen Titeln "
                                                      "gel\xF6scht werden?");
}

void ManagementWindow::AskToDeleteTitle() {
    const Artist* artist = SelectedArtist();
    const Title* title = SelectedTitle();
    if (artist == nullptr || title == nullptr) {
        return;
    }
    app_.deletionMarks = {SelectedArtistIndex(), gui().SelectedRow(titleView_)};
    app_.confirmation.Ask("Titel l\xF6schen", "Soll der Titel '" + title->Titel +
                                                  "' wirklich vom Interpreten '" + artist->Name +
                                                  "' gel\xF6scht werden?");
}

void ManagementWindow::OpenChooser() {
    if (app_.chooser.IsOpen()) {
        BringForward(gui(), app_.chooser.Id());
    } else {
        app_.chooser.Open(app_.list().LoadedListIndex);
    }
}

void ManagementWindow::OpenOverview() {
    if (app_.overview.IsOpen()) {
        BringForward(gui(), app_.overview.Id());
    } else {
        app_.overview.Open();
    }
}

void ManagementWindow::SaveAndClose() {
    app_.SaveTitleList();
    Close();
}

void ManagementWindow::RefreshTitles() {
    if (IsOpen()) {
        RefreshTitleList(gui(), app_.list(), artistList_, titleView_, kNoFilter);
    }
}

void ManagementWindow::RefreshArtists() {
    if (IsOpen()) {
        RefreshArtistList(gui(), app_.list(), artistList_);
        RefreshTitles();
    }
}

void ManagementWindow::OnPlayerEvent(PlayerEvent event) {
    if (!IsOpen()) {
        return;
    }
    if (event == PlayerEvent::positionsChanged) {
        RefreshTitles();
    } else if (event == PlayerEvent::globalVolumeChanged) {
        gui().SetValue(volumeSpin_, app_.list().Options.GlobalVolume);
    }
}

void ManagementWindow::RestoreRememberedRow() {
    if (IsOpen() && gui().SelectedRow(titleView_) != app_.rememberedTitleRow) {
        gui().SelectRow(titleView_, app_.rememberedTitleRow);
    }
}

void ManagementWindow::DeleteMarkedEntry() {
    TitleList& list = app_.list();
    Player& player = app_.player();
    const auto [artistIndex, titleIndex] = app_.deletionMarks;
    if (artistIndex < 0 || artistIndex >= static_cast<int>(list.Artists().size())) {
        return;
    }
    Artist& artist = *list.Artists()[static_cast<std::size_t>(artistIndex)];
    if (titleIndex >= 0) {
        const Title* title = list.TitleOfArtist(artist, titleIndex);
        if (title == nullptr) {
            return;
        }
        player.ForgetRemovedTitle(*title);
        list.RemoveTitle(artist, titleIndex);
    } else {
        player.ForgetRemovedArtist(artist);
        list.RemoveArtist(artist);
        if (IsOpen()) {
            RefreshArtistList(gui(), list, artistList_);
            gui().SelectItem(artistList_, 0);
        }
    }
    if (IsOpen()) {
        if (list.Artists().empty()) {
            gui().ClearRows(titleView_);  // the refill below leaves the view alone without artists
        }
        RefreshTitles();
    }
    player.AfterRemoval();
}

Artist* ManagementWindow::SelectedArtist() {
    return IsOpen() ? tonvaro::SelectedArtist(gui(), app_.list(), artistList_) : nullptr;
}

Title* ManagementWindow::SelectedTitle() {
    const Artist* artist = SelectedArtist();
    return artist == nullptr ? nullptr
                             : app_.list().TitleOfArtist(*artist, gui().SelectedRow(titleView_));
}

int ManagementWindow::SelectedArtistIndex() {
    return gui().SelectedItem(artistList_);
}

}  // namespace tonvaro
