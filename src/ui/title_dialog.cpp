/*
 * Lets the user enter the fields of one title, new or existing, and hands them to the player on
 * acceptance. Open stores the target, builds and fills the controls and keeps a snapshot of what
 * they show; Handle then sends each event to its action by the control's number. Accepting reads
 * the controls the same way the snapshot did, so the end of the program can tell typed changes
 * from an untouched dialog. The artist and title are held as plain pointers, so both must stay
 * valid while the window is open.
 */
#include "ui/title_dialog.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/file_system.h"
#include "core/text_encoding.h"
#include "core/text_rules.h"
#include "import/music_import.h"
#include "import/tag_reader.h"
#include "ui/video_portal.h"

namespace tonvaro {
namespace {

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kNewTitle = "neuer Titel";
// Plain ASCII has the same bytes in both encodings, so only texts with an umlaut go through the
// conversion; a new text with one needs it too.
const std::string kChangeTitle = Utf8ToWindows1252("Titel ändern");
const std::string kArtist = "Interpret:";
const std::string kTitle = "Titel:";
const std::string kPath = "Pfad:";
const std::string kChooseFile = "...";
const std::string kId = "ID:";
const std::string kPortal = "Portal:";
const std::string kVideoToolTip = Utf8ToWindows1252("Originalvideo im Browser öffnen");
const std::string kStartOffset = "StartOffset:";
const std::string kEndOffset = "EndOffset:";
const std::string kVolume = Utf8ToWindows1252("Lautstärke:");
const std::string kPriority = Utf8ToWindows1252("Priorität:");
const std::string kResetPosition = Utf8ToWindows1252("Pos. zurücksetzen");
const std::string kAccept = Utf8ToWindows1252("Übernehmen");
const std::string kCancel = "Abbrechen";
const std::string kFileRequestTitle = Utf8ToWindows1252("Tonvaro - Musikdatei auswählen");
// Names for screen readers of the two buttons that show symbols.
const std::string kChooseFileName = Utf8ToWindows1252("Musikdatei auswählen");
const std::string kVideoName = Utf8ToWindows1252("Video im Browser öffnen");

// Each pattern in both cases, so that "SONG.MP3" shows under the MP3 filter also where a file
// dialog matches case-sensitively.
const std::vector<FileFilter> kAudioFilters = {
    // First, so that a folder of any music the sound library plays shows it all.
    {"Alle Musikdateien",
     "*.mp3;*.MP3;*.mp2;*.MP2;*.mp1;*.MP1;*.mpa;*.MPA;*.ogg;*.OGG;*.oga;*.OGA;*.opus;*.OPUS;"
     "*.spx;*.SPX;*.flac;*.FLAC;*.wav;*.WAV;*.aif;*.AIF;*.aiff;*.AIFF;*.aifc;*.AIFC;*.m4a;*.M4A;"
     "*.m4b;*.M4B;*.mp4;*.MP4;*.aac;*.AAC;*.ac3;*.AC3;*.wma;*.WMA;*.asf;*.ASF;*.ape;*.APE;"
     "*.mpc;*.MPC;*.wv;*.WV;*.tta;*.TTA;*.mka;*.MKA"},
    {"MPEG I/II Layer 3 (*.MP3)", "*.mp3;*.MP3"},
    {"MPEG I/II Layer 2 (*.MP2)", "*.mp2;*.MP2"},
    {"Ogg-Vorbis-Format (*.OGG)", "*.ogg;*.OGG"},
    {"Windows-Media-Audio-Format (*.wma)", "*.wma;*.WMA"},
    {"Microsoft-Wave-Dateien (*.wav)", "*.wav;*.WAV"},
    {"Alle Dateien", "*.*"},
};

// The position of the first portal with this ID. An ID that no portal has gives 0, the entry a new
// title starts with: with the IDs 3 and 7, the ID 7 gives 1 and the ID 9 gives 0.
int PortalIndexOf(const ProgramData& data, std::int32_t id) {
    for (std::size_t i = 0; i < data.Portals.size(); ++i) {
        if (data.Portals[i].ID == id) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Compares every field that ShownFields fills. A field added there must be added here too, or a
// change to it alone would be dropped when the program ends.
bool SameFields(const TitleFields& a, const TitleFields& b) {
    return a.Titel == b.Titel && a.ID == b.ID && a.VideoSharingID == b.VideoSharingID &&
           a.StartOffset == b.StartOffset && a.EndOffset == b.EndOffset &&
           a.Lautstaerke == b.Lautstaerke && a.Prioritaet == b.Prioritaet && a.Path == b.Path;
}

}  // namespace

// The folder must end in '/': "/music/" turns "/music/a/b.mp3" into "a/b.mp3" and leaves
// "/music2/b.mp3" alone, which a bare "/music" would cut to "2/b.mp3". An empty folder leaves the
// path unchanged.
std::string StoredPath(std::string chosen, std::string_view folder) {
    if (!folder.empty() && chosen.starts_with(folder)) {
        chosen.erase(0, folder.size());
    }
    return chosen;
}

std::string ProgramFolderPrefix() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).native();
    if (error || folder.empty()) {
        return {};
    }
    // The root folder already ends in '/'; a second one would give "//", which a path such as
    // "/a.mp3" does not start with.
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A new title is shown from a blank Title, so most fields are filled by the same code in both
// modes. The exceptions are the offsets, which start empty, and the volume, which comes from the
// list's options. Nothing is added to the list here; that waits for Accept.
void TitleDialog::Open(Artist& artist, Title* title) {
    artist_ = &artist;
    title_ = title;
    const bool change = title_ != nullptr;
    const Title blank;
    const Title& shown = change ? *title_ : blank;
    const auto& portals = data_.Portals;

    CreateCentred(change ? kChangeTitle : kNewTitle, 290, 202);
    // One file dropped onto the path field is taken as "..." would take it (FileDropped).
    Gui().AcceptFileDrops(window_, true);

    controls_.artistField = LabelledField({10, 13, 70, 17}, kArtist, {80, 10, 200, 20},
                                          artist_->Name, EditStyle::readOnly);
    controls_.titleField = LabelledField({10, 35, 70, 17}, kTitle, {80, 32, 200, 20}, shown.Titel);
    Gui().SetMaxLength(controls_.titleField, static_cast<int>(kMaxNameLength));
    controls_.pathField = LabelledField({10, 57, 100, 17}, kPath, {80, 54, 172, 20}, shown.Path,
                                        EditStyle::plain, FieldContent::path);
    controls_.fileButton = Button({252, 53, 28, 22}, kChooseFile);
    Gui().SetAccessibleName(controls_.fileButton, kChooseFileName);
    controls_.idField = LabelledField({10, 79, 100, 17}, kId, {80, 76, 200, 20}, shown.ID);
    const ControlId portalLabel = Label({10, 101, 100, 17}, kPortal);
    // Tall enough to show every portal when opened, as the management window's artist list is.
    controls_.portalList =
        Gui().CreateDropDown(window_, {80, 98, 172, 20 * static_cast<int>(portals.size()) + 20});
    Gui().SetLabelFor(portalLabel, controls_.portalList);
    controls_.videoButton = Button({252, 97, 28, 22}, "->", kVideoToolTip);
    Gui().SetAccessibleName(controls_.videoButton, kVideoName);
    controls_.startOffsetField =
        LabelledField({10, 123, 70, 17}, kStartOffset, {80, 120, 60, 20},
                      change ? std::to_string(shown.StartOffset) : "", EditStyle::digitsOnly);
    controls_.endOffsetField =
        LabelledField({160, 123, 70, 20}, kEndOffset, {220, 120, 60, 20},
                      change ? std::to_string(shown.EndOffset) : "", EditStyle::digitsOnly);
    const ControlId volumeLabel = Label({10, 145, 70, 20}, kVolume);
    controls_.volumeSpin =
        Gui().CreateSpinBox(window_, {80, 142, 60, 20}, 0, 100,
                            change ? shown.Lautstaerke : NewTitleVolume(list_.Options));
    Gui().SetLabelFor(volumeLabel, controls_.volumeSpin);
    const ControlId priorityLabel = Label({160, 145, 70, 20}, kPriority);
    controls_.prioritySpin =
        Gui().CreateSpinBox(window_, {220, 142, 60, 20}, 0, 100, shown.Prioritaet);
    Gui().SetLabelFor(priorityLabel, controls_.prioritySpin);
    // "Pos. zurücksetzen" needs more room than "Übernehmen" and "Abbrechen" of the change mode.
    controls_.resetButton = change ? Button({10, 164, 105, 25}, kResetPosition) : 0;
    // The reset button takes 10 to 115, which leaves 120 to 280 for these two, 80 each. Without it
    // they share 10 to 280, 135 each.
    controls_.acceptButton =
        Button(change ? Rect{120, 164, 80, 25} : Rect{10, 164, 135, 25}, kAccept);
    controls_.cancelButton =
        Button(change ? Rect{200, 164, 80, 25} : Rect{145, 164, 135, 25}, kCancel);
    Gui().SetDefaultButton(window_, controls_.acceptButton);
    Gui().SetCancelButton(window_, controls_.cancelButton);

    // The names go in the order of data_.Portals, so the selected item's index is also the
    // portal's index; ShownFields and OpenVideoPage rely on that.
    std::vector<std::string> names;
    names.reserve(portals.size());
    for (const VideoSharingWebsite& portal : portals) {
        names.push_back(portal.Name);
    }
    Gui().SetItems(controls_.portalList, names);
    Gui().SelectItem(controls_.portalList,
                     change ? PortalIndexOf(data_, title_->VideoSharingID) : 0);
    // Taken after the last control is filled, and from the controls instead of the title: a portal
    // ID that is no longer known already shows as the first portal, and must not count as
    // something the user changed.
    openedWith_ = ShownFields();
    Gui().ShowWindow(window_);
}

// The close box and file drops come as event kinds of their own and are dealt with first. A drop
// on another control than the path field fails the test for control events and is ignored.
void TitleDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
        program_.ShowManagement();
        return;
    }
    if (event.kind == EventKind::filesDropped && event.control == controls_.pathField) {
        FileDropped();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    const ControlId control = event.control;
    if (control == controls_.fileButton) {
        ChooseFile();
    } else if (control == controls_.videoButton) {
        OpenVideoPage();
    } else if (control == controls_.resetButton && controls_.resetButton != 0) {
        // The button exists only for an existing title, so title_ is not null here; the test for 0
        // keeps an event without a control from matching the absent button. The reset goes to the
        // player at once, and cancelling afterwards does not take it back.
        player_.ResetTitlePosition(*title_);
    } else if (control == controls_.acceptButton) {
        Accept();
    } else if (control == controls_.cancelButton) {
        Close();
    }
}

// Files below the program's folder are stored relative to it, so that a list moves with the
// folder; the folder is matched byte for byte, so other letter case keeps the full name.
void TitleDialog::ChooseFile() {
    const std::string folder = ProgramFolderPrefix();
    OpenFileRequest request;
    request.title = kFileRequestTitle;
    request.filters = kAudioFilters;
    // An existing title proposes its stored path, not what has been typed into the path field
    // since; a new one starts in the program's folder.
    request.proposedName = title_ != nullptr ? title_->Path : folder;
    const std::string chosen = Gui().OpenFileName(request);
    if (chosen.empty()) {
        return;
    }
    Gui().SetText(controls_.pathField, StoredPath(chosen, folder));
    // The tags are read through the full path, before any shortening, so the reading does not
    // depend on the working directory.
    TitleFromTags(chosen);
}

// An empty title field takes the file's title tag; the artist is the dialog's own.
void TitleDialog::TitleFromTags(const std::string& path) {
    // Tested before the file is read: a title that is already there is never overwritten, and the
    // file is not opened for nothing.
    if (!Gui().GetText(controls_.titleField).empty()) {
        return;
    }
    const MusicFile music = ReadMusicFile(path);
    if (music.kind == MusicFile::Kind::playable && !music.tags.title.empty()) {
        Gui().SetText(controls_.titleField, Utf8ToWindows1252(music.tags.title));
    }
}

// A folder, or several files, would be no path of one title: such a drop changes nothing.
void TitleDialog::FileDropped() {
    const std::vector<std::string> paths = Gui().DroppedPaths();
    // The count is tested first, so front() is never called on an empty vector.
    if (paths.size() == 1 && EntryAt(paths.front()).kind == EntryKind::file) {
        Gui().SetText(controls_.pathField, StoredPath(paths.front(), ProgramFolderPrefix()));
    }
}

// Uses the portal and ID as they stand in the controls, so an ID can be tried before it is
// accepted. Without a valid selection, as when there are no portals, nothing opens.
void TitleDialog::OpenVideoPage() {
    const auto& portals = data_.Portals;
    const int index = Gui().SelectedItem(controls_.portalList);
    if (index < 0 || index >= static_cast<int>(portals.size())) {
        return;
    }
    OpenVideoPageFor(Gui(), portals[static_cast<std::size_t>(index)],
                     Gui().GetText(controls_.idField));
}

// Only reads the controls and leaves the title untouched. It needs the window open, since the
// control numbers mean nothing after it closes.
TitleFields TitleDialog::ShownFields() {
    TitleFields fields;
    fields.Titel = Gui().GetText(controls_.titleField);
    fields.ID = Gui().GetText(controls_.idField);
    fields.StartOffset = DecimalValue(Gui().GetText(controls_.startOffsetField));
    fields.EndOffset = DecimalValue(Gui().GetText(controls_.endOffsetField));
    fields.Prioritaet = Gui().GetValue(controls_.prioritySpin);
    fields.Lautstaerke = Gui().GetValue(controls_.volumeSpin);
    const auto& portals = data_.Portals;
    const int portal = Gui().SelectedItem(controls_.portalList);
    // A selection outside the portals, as with an empty list, is stored as the ID 0.
    fields.VideoSharingID = portal >= 0 && portal < static_cast<int>(portals.size())
                                ? portals[static_cast<std::size_t>(portal)].ID
                                : 0;
    fields.Path = Gui().GetText(controls_.pathField);
    return fields;
}

// The order matters: the values are read while the controls still exist, and the artist is kept in
// a local reference so that the last call does not depend on the dialog's state after Close.
void TitleDialog::Accept() {
    const TitleFields fields = ShownFields();
    Artist& artist = *artist_;
    // AddTitle runs only here and only for a new title, so a cancelled dialog leaves no blank
    // entry in the list.
    player_.EditTitle(title_ != nullptr ? *title_ : list_.AddTitle(artist), fields);
    Close();
    // Comes last because it sorts the artist's titles and saves the list, which must already
    // contain the new values.
    program_.TitleAccepted(artist);
}

// IsOpen must be asked first, because ShownFields reads the controls. A new title left untouched
// equals the snapshot and is not added; neither is a change that was typed and then undone. Accept
// closes the dialog, so a second call does nothing.
void TitleDialog::TakeTypedValues() {
    if (IsOpen() && !SameFields(ShownFields(), openedWith_)) {
        Accept();
    }
}

}  // namespace tonvaro
