#include "ui/management_window.h"

#include <string>

#include "core/text_rules.h"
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
    const KnownList* known = program_.LoadedKnownList();
    if (known == nullptr) {
        return;
    }
    const TitleList& list = list_;
    const ListOptions& options = list.Options;
    CreateCentred("Tonvaro - Liste verwalten", 400, 615);
    // Files and folders from the file manager go into the list (MusicDropped).
    gui().AcceptFileDrops(window_, true);

    (void)Label({10, 13, 40, 17}, "Name:");
    controls_.nameField = Field({50, 10, 340, 20}, known->Name);
    (void)Label({10, 38, 40, 17}, "Pfad:");
    controls_.pathField =
        Field({50, 35, 340, 20}, known->Path, EditStyle::readOnly, FieldContent::path);
    (void)Label({10, 63, 100, 17}, "maximale Position:");
    controls_.maxPosField =
        Field({110, 60, 80, 20}, std::to_string(options.MaxPos), EditStyle::digitsOnly);
    gui().SetToolTip(controls_.maxPosField, kMaxPosToolTip);
    (void)Label({210, 63, 100, 17}, "letzte Position:");
    controls_.lastPosField =
        Field({310, 60, 80, 20}, std::to_string(options.lastPos), EditStyle::digitsOnly);
    gui().SetToolTip(controls_.lastPosField, kLastPosToolTip);

    (void)gui().CreateFrame(window_, {10, 85, 380, 105}, "Standartlautst\xE4rke");
    for (int mode = 0; mode < 3; ++mode) {
        controls_.modeOptions[mode] = gui().CreateOptionButton(
            window_, {20, 105 + 20 * mode, 360, 20}, kModeTexts[mode], kVolumeModeGroup);
    }
    (void)Label({20, 168, 100, 17}, "Standartlautst\xE4rke:");
    controls_.volumeSpin =
        gui().CreateSpinBox(window_, {120, 165, 260, 20}, 0, 100, options.GlobalVolume);
    if (options.VolumeMode >= 0 && options.VolumeMode < 3) {
        gui().SetChecked(controls_.modeOptions[options.VolumeMode], true);
    }
    gui().SetEnabled(controls_.volumeSpin, options.VolumeMode != 1);

    const auto artistCount = static_cast<int>(list.Artists().size());
    (void)gui().CreateFrame(window_, {10, 205, 380, 85}, "Interpret");
    controls_.artistList = gui().CreateDropDown(window_, {20, 225, 360, 20 * artistCount + 20});
    controls_.addArtistButton = Button({20, 250, 117, 25}, "Hinzuf\xFCgen",
                                       "\xD6"
                                       "ffnet ein Fenster zum eingeben eines neuen Interpreten.");
    controls_.changeArtistButton =
        Button({142, 250, 118, 25}, "\xC4ndern",
               "\xD6"
               "ffnet ein Fenster zum den Namen des ausgew\xE4hlten Interpreten zu \xE4ndern.");
    controls_.deleteArtistButton =
        Button({265, 250, 117, 25}, "L\xF6schen",
               "L\xF6scht den ausgew\xE4hlten Interpreten mit allen seinen eingetragenen Titeln.");

    (void)gui().CreateFrame(window_, {10, 300, 380, 270}, "Titel");
    controls_.titleView = gui().CreateListView(window_, {20, 320, 360, 210}, kTitleColumns);
    controls_.addTitleButton =
        Button({20, 540, 117, 25}, "Hinzuf\xFCgen",
               "\xD6"
               "ffnet ein Fenster zum hinzuf\xFCgen eines neuen Titels zum ausgew\xE4hlten "
               "Interpreten.");
    controls_.changeTitleButton =
        Button({142, 540, 118, 25}, "\xC4ndern",
               "\xD6"
               "ffnet ein Fenster zum \xE4ndern des ausgew\xE4hlten Titels.");
    controls_.deleteTitleButton =
        Button({265, 540, 117, 25}, "L\xF6schen",
               "Entfernt den gerade ausgew\xE4hlten Titel. Sicherheitsabfrage.");

    controls_.chooserButton = Button({10, 580, 123, 25}, "Liste laden/ erstellen",
                                     "eine andere List laden oder eine Neue anlegen");
    controls_.overviewButton =
        Button({138, 580, 124, 25},
               "\xDC"
               "bersicht aller Titel",
               "\xF6"
               "ffnet ein Fenster mit allen Titeln, sortiert nach Position.");
    controls_.closeButton = Button({268, 580, 123, 25},
                                   "Schlie\xDF"
                                   "en",
                                   "schlie\xDF"
                                   "t das Verwalten-Fenster");

    if (artistCount > 0) {
        RefreshArtistList(gui(), list, controls_.artistList);
        gui().SelectItem(controls_.artistList, 0);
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
    if (ImportIntoLoadedList(gui(), program_, list_, gui().DroppedPaths()).added > 0) {
        RefreshArtists();
    }
}

void ManagementWindow::HandleControl(ControlId control, ControlEventType type) {
    // A typed value takes effect when the focus leaves its field, not with every key.
    const bool focusLost = type == ControlEventType::focusLost;
    if (control == controls_.nameField) {
        if (focusLost) {
            NameLeft();
        }
    } else if (control == controls_.maxPosField) {
        if (focusLost) {
            MaxPosLeft();
        }
    } else if (control == controls_.lastPosField) {
        if (focusLost) {
            LastPosLeft();
        }
    } else if (control == controls_.modeOptions[0]) {
        ChooseVolumeMode(0);
    } else if (control == controls_.modeOptions[1]) {
        ChooseVolumeMode(1);
    } else if (control == controls_.modeOptions[2]) {
        ChooseVolumeMode(2);
    } else if (control == controls_.volumeSpin) {
        GlobalVolumeStepped();
    } else if (control == controls_.artistList) {
        RefreshTitles();
    } else if (control == controls_.addArtistButton) {
        program_.OpenArtistDialog(nullptr);
    } else if (control == controls_.changeArtistButton) {
        if (Artist* artist = SelectedArtist()) {
            program_.OpenArtistDialog(artist);
        }
    } else if (control == controls_.deleteArtistButton) {
        AskToDeleteArtist();
    } else if (control == controls_.titleView) {
        rememberedTitleRow_ = gui().SelectedRow(controls_.titleView);
    } else if (control == controls_.addTitleButton) {
        if (Artist* artist = SelectedArtist()) {
            program_.OpenTitleDialog(*artist, nullptr);
        }
    } else if (control == controls_.changeTitleButton) {
        if (Title* title = SelectedTitle()) {
            program_.OpenTitleDialog(*SelectedArtist(), title);
        }
    } else if (control == controls_.deleteTitleButton) {
        AskToDeleteTitle();
    } else if (control == controls_.chooserButton) {
        program_.OpenChooser();
    } else if (control == controls_.overviewButton) {
        program_.OpenOverview();
    } else if (control == controls_.closeButton) {
        SaveAndClose();
    }
}

// Only the name in memory changes; "Data.dat" is written when the program ends. Qt gives this
// first field the focus when the window opens, so this also runs at the user's first click
// elsewhere, and must not touch anything but the name.
void ManagementWindow::NameLeft() {
    if (TrimBlanks(gui().GetText(controls_.nameField)).empty()) {
        gui().SetText(controls_.nameField, "Unbenannt");
    }
    if (KnownList* known = program_.LoadedKnownList()) {
        known->Name = gui().GetText(controls_.nameField);
    }
}

void ManagementWindow::MaxPosLeft() {
    if (gui().GetText(controls_.maxPosField).empty()) {
        gui().SetText(controls_.maxPosField, std::to_string(list_.Titles().size()));
    }
    list_.Options.MaxPos = DecimalValue(gui().GetText(controls_.maxPosField));
}

void ManagementWindow::LastPosLeft() {
    if (gui().GetText(controls_.lastPosField).empty()) {
        gui().SetText(controls_.lastPosField, "0");
    }
    list_.Options.lastPos = DecimalValue(gui().GetText(controls_.lastPosField));
}

void ManagementWindow::ChooseVolumeMode(int mode) {
    player_.SetVolumeMode(mode);
    gui().SetEnabled(controls_.volumeSpin, mode != 1);
}

void ManagementWindow::GlobalVolumeStepped() {
    player_.SetGlobalVolume(gui().GetValue(controls_.volumeSpin));
}

void ManagementWindow::AskToDeleteArtist() {
    const Artist* artist = SelectedArtist();
    if (artist == nullptr) {
        return;
    }
    program_.AskToDelete({SelectedArtistIndex(), -1}, "Interpret l\xF6schen",
                         "Soll der Interpret '" + artist->Name +
                             "' wirklich mit all seinen Titeln "
                             "gel\xF6scht werden?");
}

void ManagementWindow::AskToDeleteTitle() {
    const Artist* artist = SelectedArtist();
    const Title* title = SelectedTitle();
    if (artist == nullptr || title == nullptr) {
        return;
    }
    program_.AskToDelete({SelectedArtistIndex(), gui().SelectedRow(controls_.titleView)},
                         "Titel l\xF6schen",
                         "Soll der Titel '" + title->Titel + "' wirklich vom Interpreten '" +
                             artist->Name + "' gel\xF6scht werden?");
}

void ManagementWindow::SaveAndClose() {
    program_.SaveTitleList();
    Close();
}

void ManagementWindow::RefreshTitles() {
    if (IsOpen()) {
        RefreshTitleList(gui(), list_, controls_.artistList, controls_.titleView, kNoFilter);
    }
}

void ManagementWindow::RefreshArtists() {
    if (IsOpen()) {
        RefreshArtistList(gui(), list_, controls_.artistList);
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
        gui().SetValue(controls_.volumeSpin, list_.Options.GlobalVolume);
    }
}

void ManagementWindow::RestoreRememberedRow() {
    if (IsOpen() && gui().SelectedRow(controls_.titleView) != rememberedTitleRow_) {
        gui().SelectRow(controls_.titleView, rememberedTitleRow_);
    }
}

void ManagementWindow::ShowRemoval(bool wholeArtist) {
    if (!IsOpen()) {
        return;
    }
    if (wholeArtist) {
        RefreshArtistList(gui(), list_, controls_.artistList);
        gui().SelectItem(controls_.artistList, 0);
    }
    if (list_.Artists().empty()) {
        gui().ClearRows(
            controls_.titleView);  // the refill below leaves the view alone without artists
    }
    RefreshTitles();
}

Artist* ManagementWindow::SelectedArtist() {
    return IsOpen() ? tonvaro::SelectedArtist(gui(), list_, controls_.artistList) : nullptr;
}

Title* ManagementWindow::SelectedTitle() {
    const Artist* artist = SelectedArtist();
    return artist == nullptr ? nullptr
                             : list_.TitleOfArtist(*artist, gui().SelectedRow(controls_.titleView));
}

int ManagementWindow::SelectedArtistIndex() {
    return gui().SelectedItem(controls_.artistList);
}

}  // namespace tonvaro
