/*
 * Builds the window in which the loaded list is managed and turns what the user does there into
 * edits of options, artists and titles. Open creates the controls from the list's present state,
 * Handle passes events on to HandleControl, and that calls one small method per control. Options
 * go to the player as a whole set, while dialogs, deletions and saving are asked of the program.
 * The selection is kept in the controls themselves, so the artist list has to be refilled before
 * the titles, which are looked up through it.
 */
#include "ui/management_window.h"

#include <string>

#include "core/text_encoding.h"
#include "core/text_rules.h"
#include "ui/list_views.h"
#include "ui/loudness_matching.h"
#include "ui/music_drop.h"

namespace tonvaro {
namespace {

constexpr int kVolumeModeGroup = 1;

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kWindowTitle = "Tonvaro - Liste verwalten";
const std::string kName = "Name:";
const std::string kPath = "Pfad:";
const std::string kMaxPos = "maximale Position:";
const std::string kMaxPosToolTip =
    "Alle Titel, die eine gleiche oder niedrigere Position haben als hier angegeben, werden vom "
    "Zufallsgenerator erfasst.";
const std::string kLastPos = "letzte Position:";
const std::string kLastPosToolTip =
    "'0' eingeben, um die wirkliche Anzahl von Titeln als 'letzte Position' zu nutzen";
const std::string kVolumeFrame = Utf8ToWindows1252("Standardlautstärke");
// The option buttons, top to bottom, and their texts.
constexpr VolumeMode kModes[3] = {VolumeMode::relativeToStandard, VolumeMode::absolute,
                                  VolumeMode::oneForAll};
// Matches kModes index by index, and Open creates modeOptions in the same order, so an entry can
// only be moved in both arrays together.
const std::string kModeTexts[3] = {
    Utf8ToWindows1252("jeder Titel hat eine Lautstärke relativ zu einem Standardwert"),
    Utf8ToWindows1252("jeder Titel hat eine absolute Lautstärke"),
    Utf8ToWindows1252("Lautstärke gilt für jeden Titel gleich, Titellautstärke wird ignoriert"),
};
const std::string kGlobalVolume = Utf8ToWindows1252("Standardlautstärke:");
const std::string kArtistFrame = "Interpret";
const std::string kTitleFrame = "Titel";
const std::string kAdd = Utf8ToWindows1252("Hinzufügen");
const std::string kChange = Utf8ToWindows1252("Ändern");
const std::string kDelete = Utf8ToWindows1252("Löschen");
const std::string kAddArtistToolTip =
    Utf8ToWindows1252("Öffnet ein Fenster zum Eingeben eines neuen Interpreten.");
const std::string kChangeArtistToolTip =
    Utf8ToWindows1252("Öffnet ein Fenster, um den Namen des ausgewählten Interpreten zu ändern.");
const std::string kDeleteArtistToolTip =
    Utf8ToWindows1252("Löscht den ausgewählten Interpreten mit allen seinen eingetragenen Titeln.");
const std::string kAddTitleToolTip = Utf8ToWindows1252(
    "Öffnet ein Fenster zum Hinzufügen eines neuen Titels zum ausgewählten Interpreten.");
const std::string kChangeTitleToolTip =
    Utf8ToWindows1252("Öffnet ein Fenster zum Ändern des ausgewählten Titels.");
const std::string kDeleteTitleToolTip =
    Utf8ToWindows1252("Entfernt den gerade ausgewählten Titel. Sicherheitsabfrage.");
const std::string kChooser = "Liste laden/erstellen";
const std::string kChooserToolTip = "eine andere Liste laden oder eine neue anlegen";
const std::string kOverview = Utf8ToWindows1252("Übersicht aller Titel");
const std::string kOverviewToolTip =
    Utf8ToWindows1252("öffnet ein Fenster mit allen Titeln, sortiert nach Position.");
const std::string kClose = Utf8ToWindows1252("Schließen");
const std::string kCloseToolTip = Utf8ToWindows1252("schließt das Verwalten-Fenster");
const std::string kKeepArtistsApart = "Interpreten nicht direkt nacheinander";
const std::string kKeepArtistsApartToolTip = Utf8ToWindows1252(
    "Der Zufallsgenerator wählt keinen Titel des Interpreten, der gerade läuft, "
    "solange ein anderer zur Auswahl steht.");
const std::string kMatchLoudness = "Lautheit angleichen";
const std::string kMatchLoudnessToolTip = Utf8ToWindows1252(
    "Jeder Titel wird auf -18 LUFS gebracht, ohne dass seine Spitzen -1 dBTP übersteigen; "
    "gemessen wird im Hintergrund, einmal je Titel.");
const std::string kUnnamed = "Unbenannt";
// Names for screen readers: the lists in their frames have no label, and the frames' buttons
// say which frame they belong to (the two deleting ones are named by their questions' captions).
const std::string kArtistListName = "Interpret";
const std::string kTitleViewName = "Titel des Interpreten";
const std::string kAddArtistName = Utf8ToWindows1252("Interpret hinzufügen");
const std::string kChangeArtistName = Utf8ToWindows1252("Interpret ändern");
const std::string kAddTitleName = Utf8ToWindows1252("Titel hinzufügen");
const std::string kChangeTitleName = Utf8ToWindows1252("Titel ändern");
const std::string kDeleteArtistCaption = Utf8ToWindows1252("Interpret löschen");
const std::string kDeleteTitleCaption = Utf8ToWindows1252("Titel löschen");
// Each question is put together around the names: before, between, after.
const std::string kDeleteArtistQuestion[2] = {
    "Soll der Interpret '", Utf8ToWindows1252("' wirklich mit all seinen Titeln gelöscht werden?")};
const std::string kDeleteTitleQuestion[3] = {"Soll der Titel '", "' wirklich vom Interpreten '",
                                             Utf8ToWindows1252("' gelöscht werden?")};

// The order must match the cells that RefreshTitleList puts into each row: name, priority,
// position, start offset, end offset, ID.
const std::vector<ListColumn> kTitleColumns = {
    {"Name", 100},     {Utf8ToWindows1252("Priorität"), 60},
    {"Pos.", 40},      {"StartOffset", 70},
    {"EndOffset", 70}, {"ID", 100},
};

// Every option goes through the player, which follows a new volume at once. In memory, and in
// the file with its next save.
template <typename Value>
void ChangeOption(PlayerEdits& player, const TitleList& list, Value ListOptions::*option,
                  Value value) {
    // The player takes the complete set, so one field is changed in a fresh copy and the others
    // keep their present values. A copy kept from earlier would undo changes made since. Value is
    // deduced from the member and from the new value, so both must have exactly the same type.
    ListOptions options = list.Options;
    options.*option = value;
    player.ChangeOptions(options);
}

}  // namespace

void ManagementWindow::Open() {
    // Name and path come from the known list's entry, not from the title list; without an entry no
    // window is created.
    const KnownList* known = program_.LoadedKnownList();
    if (known == nullptr) {
        return;
    }
    const TitleList& list = list_;
    const ListOptions& options = list.Options;
    // Two rows below the buttons: the option that keeps an artist apart, and the loudness.
    CreateCentred(kWindowTitle, 400, 665);
    // Files and folders from the file manager go into the list (MusicDropped).
    Gui().AcceptFileDrops(window_, true);
    // Escape closes the window as its close box does.
    Gui().AddKeyShortcut(window_, KeyShortcut::escape);

    controls_.nameField = LabelledField({10, 13, 40, 17}, kName, {50, 10, 340, 20}, known->Name);
    // Read-only, as the path is just shown here; another file is chosen through the chooser.
    controls_.pathField = LabelledField({10, 38, 40, 17}, kPath, {50, 35, 340, 20}, known->Path,
                                        EditStyle::readOnly, FieldContent::path);
    controls_.maxPosField = LabelledField({10, 63, 100, 17}, kMaxPos, {110, 60, 80, 20},
                                          std::to_string(options.MaxPos), EditStyle::digitsOnly);
    Gui().SetToolTip(controls_.maxPosField, kMaxPosToolTip);
    controls_.lastPosField = LabelledField({210, 63, 100, 17}, kLastPos, {310, 60, 80, 20},
                                           std::to_string(options.lastPos), EditStyle::digitsOnly);
    Gui().SetToolTip(controls_.lastPosField, kLastPosToolTip);

    (void)Gui().CreateFrame(window_, {10, 85, 380, 105}, kVolumeFrame);
    // The buttons stand 20 apart at 105, 125 and 145, which leaves the volume row at 165 free
    // inside the frame that ends at 190. A fourth mode would need the rows below moved.
    for (int mode = 0; mode < 3; ++mode) {
        controls_.modeOptions[mode] = Gui().CreateOptionButton(
            window_, {20, 105 + 20 * mode, 360, 20}, kModeTexts[mode], kVolumeModeGroup);
    }
    const ControlId volumeLabel = Label({20, 168, 100, 17}, kGlobalVolume);
    controls_.volumeSpin =
        Gui().CreateSpinBox(window_, {120, 165, 260, 20}, 0, 100, options.GlobalVolume);
    Gui().SetLabelFor(volumeLabel, controls_.volumeSpin);
    // Searches for the stored mode by value instead of using it as an index, so the order on
    // screen is independent of the enumeration's numbers.
    for (int option = 0; option < 3; ++option) {
        if (kModes[option] == options.VolumeMode) {
            Gui().SetChecked(controls_.modeOptions[option], true);
        }
    }
    // In absolute mode each title brings its own volume and the standard one is locked.
    // ChooseVolumeMode repeats this rule when the mode changes.
    Gui().SetEnabled(controls_.volumeSpin, options.VolumeMode != VolumeMode::absolute);

    const auto artistCount = static_cast<int>(list.Artists().size());
    (void)Gui().CreateFrame(window_, {10, 205, 380, 85}, kArtistFrame);
    // The height grows with the list, 20 for each artist and 20 more: five artists give 120. It is
    // worked out once here; later refills change the entries only.
    controls_.artistList = Gui().CreateDropDown(window_, {20, 225, 360, 20 * artistCount + 20});
    Gui().SetAccessibleName(controls_.artistList, kArtistListName);
    controls_.addArtistButton = Button({20, 250, 117, 25}, kAdd, kAddArtistToolTip);
    controls_.changeArtistButton = Button({142, 250, 118, 25}, kChange, kChangeArtistToolTip);
    controls_.deleteArtistButton = Button({265, 250, 117, 25}, kDelete, kDeleteArtistToolTip);

    (void)Gui().CreateFrame(window_, {10, 300, 380, 270}, kTitleFrame);
    controls_.titleView = Gui().CreateListView(window_, {20, 320, 360, 210}, kTitleColumns);
    Gui().SetAccessibleName(controls_.titleView, kTitleViewName);
    controls_.addTitleButton = Button({20, 540, 117, 25}, kAdd, kAddTitleToolTip);
    controls_.changeTitleButton = Button({142, 540, 118, 25}, kChange, kChangeTitleToolTip);
    controls_.deleteTitleButton = Button({265, 540, 117, 25}, kDelete, kDeleteTitleToolTip);
    Gui().SetAccessibleName(controls_.addArtistButton, kAddArtistName);
    Gui().SetAccessibleName(controls_.changeArtistButton, kChangeArtistName);
    Gui().SetAccessibleName(controls_.deleteArtistButton, kDeleteArtistCaption);
    Gui().SetAccessibleName(controls_.addTitleButton, kAddTitleName);
    Gui().SetAccessibleName(controls_.changeTitleButton, kChangeTitleName);
    Gui().SetAccessibleName(controls_.deleteTitleButton, kDeleteTitleCaption);

    controls_.chooserButton = Button({10, 580, 123, 25}, kChooser, kChooserToolTip);
    controls_.overviewButton = Button({138, 580, 124, 25}, kOverview, kOverviewToolTip);
    controls_.closeButton = Button({268, 580, 123, 25}, kClose, kCloseToolTip);
    controls_.keepArtistsApartBox =
        Gui().CreateCheckBox(window_, {10, 612, 380, 20}, kKeepArtistsApart);
    Gui().SetToolTip(controls_.keepArtistsApartBox, kKeepArtistsApartToolTip);
    Gui().SetChecked(controls_.keepArtistsApartBox, options.KeepArtistsApart);
    controls_.matchLoudnessBox = Gui().CreateCheckBox(window_, {10, 637, 380, 20}, kMatchLoudness);
    Gui().SetChecked(controls_.matchLoudnessBox, options.MatchLoudness);
    // Sets the box's tooltip, which depends on the option, and so has to come after the box is
    // created.
    ShowMeasuringProgress();

    if (artistCount > 0) {
        RefreshArtistList(Gui(), list, controls_.artistList);
        // The new drop-down has no entries yet, so its count differs from the number of artists
        // and RefreshArtistList has just selected the last one. The window is to open on the
        // first, and this must happen before the titles are filled in.
        Gui().SelectItem(controls_.artistList, 0);
        if (!list.Titles().empty()) {
            RefreshTitles();
        }
    }
    // Shown last, so that the user sees the window filled and not its controls appearing one by
    // one.
    Gui().ShowWindow(window_);
}

void ManagementWindow::Handle(const Event& event) {
    // Escape arrives here because Open registered it as a shortcut of this window.
    if (event.kind == EventKind::closeRequest ||
        (event.kind == EventKind::keyShortcut && event.shortcut == KeyShortcut::escape)) {
        SaveAndClose();
    } else if (event.kind == EventKind::control) {
        HandleControl(event.control, event.type);
    } else if (event.kind == EventKind::filesDropped) {
        MusicDropped();
    }
}

// Saved at once and shown as after the dialogs; the current and the next title stay.
void ManagementWindow::MusicDropped() {
    // A drop that added no title leaves the view as it is, with its selection untouched.
    if (ImportIntoLoadedList(Gui(), program_, list_, Gui().DroppedPaths()).added > 0) {
        RefreshArtists();
    }
}

void ManagementWindow::HandleControl(ControlId control, ControlEventType type) {
    // A typed value takes effect with Enter or when the focus leaves its field, not with every
    // key.
    const bool focusLost = type == ControlEventType::focusLost || type == ControlEventType::entered;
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
        // The event alone tells which mode was chosen; the button's checked state is not read.
        ChooseVolumeMode(kModes[0]);
    } else if (control == controls_.modeOptions[1]) {
        ChooseVolumeMode(kModes[1]);
    } else if (control == controls_.modeOptions[2]) {
        ChooseVolumeMode(kModes[2]);
    } else if (control == controls_.volumeSpin) {
        GlobalVolumeStepped();
    } else if (control == controls_.artistList) {
        // The view's row number is kept over the change of artist, so the same row is asked for
        // again among the other artist's titles.
        RefreshTitles();
    } else if (control == controls_.addArtistButton) {
        // The null pointer asks for a new artist, where the change button passes an existing one.
        program_.OpenArtistDialog(nullptr);
    } else if (control == controls_.changeArtistButton) {
        // Without this check a click with nothing selected would pass nullptr, the very call that
        // the add button makes.
        if (Artist* artist = SelectedArtist()) {
            program_.OpenArtistDialog(artist);
        }
    } else if (control == controls_.deleteArtistButton) {
        AskToDeleteArtist();
    } else if (control == controls_.titleView) {
        // Noted at each event of the view, so that RestoreRememberedRow can bring the row back
        // after the selection has moved.
        rememberedTitleRow_ = Gui().SelectedRow(controls_.titleView);
    } else if (control == controls_.addTitleButton) {
        if (Artist* artist = SelectedArtist()) {
            program_.OpenTitleDialog(*artist, nullptr);
        }
    } else if (control == controls_.changeTitleButton) {
        if (Title* title = SelectedTitle()) {
            // SelectedTitle yields a title only if an artist is selected too, so SelectedArtist
            // cannot be null here.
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
    } else if (control == controls_.keepArtistsApartBox) {
        // Reads the box after the click, so this is already the new state.
        ChangeOption(player_, list_, &ListOptions::KeepArtistsApart,
                     Gui().IsChecked(controls_.keepArtistsApartBox));
    } else if (control == controls_.matchLoudnessBox) {
        ChangeOption(player_, list_, &ListOptions::MatchLoudness,
                     Gui().IsChecked(controls_.matchLoudnessBox));
        // Comes after the option has gone to the player: whoever reacts to the call is to find the
        // new value in the list's options.
        program_.LoudnessOptionChanged();
    }
}

// Only the name in memory changes; "Data.dat" is written when the program ends. Qt gives this
// first field the focus when the window opens, so this also runs at the user's first click
// elsewhere, and must not touch anything but the name.
void ManagementWindow::NameLeft() {
    // Trimming serves the test only. Two blanks become "Unbenannt", while " Rock " is kept with
    // its blanks as typed.
    if (TrimBlanks(Gui().GetText(controls_.nameField)).empty()) {
        Gui().SetText(controls_.nameField, kUnnamed);
    }
    // The entry is looked up anew each time instead of being kept from Open, and with none loaded
    // the typed name goes nowhere.
    if (KnownList* known = program_.LoadedKnownList()) {
        known->Name = Gui().GetText(controls_.nameField);
    }
}

void ManagementWindow::MaxPosLeft() {
    // An emptied field is filled with the number of titles, say "42" for 42 of them, so the user
    // sees the value that takes effect and DecimalValue never gets an empty text.
    if (Gui().GetText(controls_.maxPosField).empty()) {
        Gui().SetText(controls_.maxPosField, std::to_string(list_.Titles().size()));
    }
    ChangeOption(player_, list_, &ListOptions::MaxPos,
                 DecimalValue(Gui().GetText(controls_.maxPosField)));
}

void ManagementWindow::ShowMeasuringProgress() {
    // Without an open window there is no box whose tooltip could be set.
    if (!IsOpen()) {
        return;
    }
    // The explanation is always there; the count of measured titles follows on a second line only
    // while the option is on, since nothing is being measured otherwise.
    std::string tip = kMatchLoudnessToolTip;
    if (list_.Options.MatchLoudness) {
        // Appended in two steps: "\n" + std::string trips GCC 12's -Wrestrict at -O3.
        tip += '\n';
        tip += MeasuredText(program_.MeasuringProgress());
    }
    Gui().SetToolTip(controls_.matchLoudnessBox, tip);
}

void ManagementWindow::LastPosLeft() {
    // Empty means "0" here, not the number of titles as for the maximum: by the field's tooltip, 0
    // stands for the real count.
    if (Gui().GetText(controls_.lastPosField).empty()) {
        Gui().SetText(controls_.lastPosField, "0");
    }
    ChangeOption(player_, list_, &ListOptions::lastPos,
                 DecimalValue(Gui().GetText(controls_.lastPosField)));
}

// Typed values otherwise wait for Enter or the loss of focus. This takes all three at once, for a
// caller that needs them while the cursor is still in a field. Empty fields get their defaults on
// the way, and a second call with the same texts sets the same values.
void ManagementWindow::TakeTypedValues() {
    if (IsOpen()) {
        NameLeft();
        MaxPosLeft();
        LastPosLeft();
    }
}

void ManagementWindow::ChooseVolumeMode(VolumeMode mode) {
    ChangeOption(player_, list_, &ListOptions::VolumeMode, mode);
    // The same rule as in Open, so that the spin box is locked or freed without reopening the
    // window.
    Gui().SetEnabled(controls_.volumeSpin, mode != VolumeMode::absolute);
}

void ManagementWindow::GlobalVolumeStepped() {
    ChangeOption(player_, list_, &ListOptions::GlobalVolume, Gui().GetValue(controls_.volumeSpin));
}

void ManagementWindow::AskToDeleteArtist() {
    const Artist* artist = SelectedArtist();
    if (artist == nullptr) {
        return;
    }
    // The pair names the artist's index and the title's row, and -1 for the row means the artist
    // as a whole. Nothing is removed here; the program puts the question and receives what it is
    // about.
    program_.AskToDelete({SelectedArtistIndex(), -1}, kDeleteArtistCaption,
                         kDeleteArtistQuestion[0] + artist->Name + kDeleteArtistQuestion[1]);
}

void ManagementWindow::AskToDeleteTitle() {
    const Artist* artist = SelectedArtist();
    const Title* title = SelectedTitle();
    // With an artist selected the title can still be missing, for instance when he has none.
    if (artist == nullptr || title == nullptr) {
        return;
    }
    // Passes positions, not pointers: the drop-down's index and the view's row, as they are while
    // the question is asked.
    program_.AskToDelete({SelectedArtistIndex(), Gui().SelectedRow(controls_.titleView)},
                         kDeleteTitleCaption,
                         kDeleteTitleQuestion[0] + title->Titel + kDeleteTitleQuestion[1] +
                             artist->Name + kDeleteTitleQuestion[2]);
}

void ManagementWindow::SaveAndClose() {
    // The close box, Escape and the close button all come through here, so each of them writes the
    // title list before the window goes.
    program_.SaveTitleList();
    Close();
}

void ManagementWindow::RefreshTitles() {
    if (IsOpen()) {
        // No filter is given, so no row is greyed in this window.
        RefreshTitleList(Gui(), list_, controls_.artistList, controls_.titleView, kNoFilter);
    }
}

void ManagementWindow::RefreshArtists() {
    if (IsOpen()) {
        // The artists go first because the titles are those of the entry selected in the
        // drop-down. If the number of artists has changed, the last one is selected and his titles
        // are shown.
        RefreshArtistList(Gui(), list_, controls_.artistList);
        RefreshTitles();
    }
}

void ManagementWindow::OnPlayerEvent(PlayerEvent event) {
    if (!IsOpen()) {
        return;
    }
    // The view shows each title's position, so its rows are out of date once positions change.
    if (event == PlayerEvent::positionsChanged) {
        RefreshTitles();
    } else if (event == PlayerEvent::globalVolumeChanged) {
        // Reads the volume from the options, so the spin box also follows a change that was not
        // made with it.
        Gui().SetValue(controls_.volumeSpin, list_.Options.GlobalVolume);
    }
}

void ManagementWindow::RestoreRememberedRow() {
    // Compares first, so that a row that is still selected is not selected a second time.
    if (IsOpen() && Gui().SelectedRow(controls_.titleView) != rememberedTitleRow_) {
        Gui().SelectRow(controls_.titleView, rememberedTitleRow_);
    }
}

void ManagementWindow::ShowRemoval(bool wholeArtist) {
    if (!IsOpen()) {
        return;
    }
    if (wholeArtist) {
        RefreshArtistList(Gui(), list_, controls_.artistList);
        // With one artist fewer, the refill has selected the last entry; this goes to the top
        // instead. When just a title was removed, the artist stays selected.
        Gui().SelectItem(controls_.artistList, 0);
    }
    if (list_.Artists().empty()) {
        Gui().ClearRows(
            controls_.titleView);  // the refill below leaves the view alone without artists
    }
    // The row number is kept, so after a title in the middle is removed the one behind it is
    // selected: with row 2 of five gone, the former row 3 now stands there.
    RefreshTitles();
}

Artist* ManagementWindow::SelectedArtist() {
    // The qualified name is needed: inside the class the member hides the free function of the
    // same name, which takes the arguments.
    return IsOpen() ? tonvaro::SelectedArtist(Gui(), list_, controls_.artistList) : nullptr;
}

Title* ManagementWindow::SelectedTitle() {
    // Covers the closed window as well, since SelectedArtist gives nullptr then and the view is
    // not asked for its row.
    const Artist* artist = SelectedArtist();
    return artist == nullptr ? nullptr
                             : list_.TitleOfArtist(*artist, Gui().SelectedRow(controls_.titleView));
}

int ManagementWindow::SelectedArtistIndex() {
    // Has no check of its own whether the window is open. Both callers first make sure that
    // SelectedArtist is not null, which also proves the index to be within the list.
    return Gui().SelectedItem(controls_.artistList);
}

}  // namespace tonvaro
