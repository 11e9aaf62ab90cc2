#include "ui/title_dialog.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/file_system.h"
#include "core/text_rules.h"
#include "ui/application.h"
#include "ui/video_portal.h"

namespace tonvaro {
namespace {

// Each pattern in both cases, so that "SONG.MP3" shows under the MP3 filter also where a file
// dialog matches case-sensitively. The Wave entry keeps its description but finds Wave files.
const std::vector<FileFilter> kAudioFilters = {
    {"MPEG I/II Layer 3 (*.MP3)", "*.mp3;*.MP3"},
    {"MPEG I/II Layer 2 (*.MP2)", "*.mp2;*.MP2"},
    {"Ogg Vorbis Format(*.OGG)", "*.ogg;*.OGG"},
    {"Windows Media Audio Format (*.wma)", "*.wma;*.WMA"},
    {"Microsoft Wave Dateien (*.wmv)", "*.wav;*.WAV"},
    {"Alle Dateien", "*.*"},
};

int PortalIndexOf(const ProgramData& data, std::int32_t id) {
    for (std::size_t i = 0; i < data.Portals.size(); ++i) {
        if (data.Portals[i].ID == id) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace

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
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

void TitleDialog::Open(Title* title) {
    artist_ = app_.management.SelectedArtist();
    if (artist_ == nullptr) {
        return;
    }
    title_ = title;
    const bool change = title_ != nullptr;
    const Title blank;
    const Title& shown = change ? *title_ : blank;
    const auto& portals = app_.data().Portals;

    CreateCentred(change ? "Titel \xE4ndern" : "neuer Titel", 290, 202);
    // One file dropped onto the path field is taken as "..." would take it (FileDropped).
    gui().AcceptFileDrops(window_, true);

    (void)Label({10, 13, 70, 17}, "Interpret:");
    (void)Field({80, 10, 200, 20}, artist_->Name, EditStyle::readOnly);
    (void)Label({10, 35, 70, 17}, "Titel:");
    titleField_ = Field({80, 32, 200, 20}, shown.Titel);
    (void)Label({10, 57, 100, 17}, "Pfad:");
    pathField_ = Field({80, 54, 172, 20}, shown.Path, EditStyle::plain, FieldContent::path);
    fileButton_ = Button({252, 53, 28, 22}, "...");
    (void)Label({10, 79, 100, 17}, "ID:");
    idField_ = Field({80, 76, 200, 20}, shown.ID);
    (void)Label({10, 101, 100, 17}, "Portal:");
    // Tall enough to show every portal when opened, as the management window's artist list is.
    portalList_ =
        gui().CreateDropDown(window_, {80, 98, 172, 20 * static_cast<int>(portals.size()) + 20});
    videoButton_ = Button({252, 97, 28, 22}, "->",
                          "original Video im Browser \xF6"
                          "ffnen");
    (void)Label({10, 123, 70, 17}, "StartOffset:");
    startOffsetField_ = Field({80, 120, 60, 20}, change ? std::to_string(shown.StartOffset) : "",
                              EditStyle::digitsOnly);
    (void)Label({160, 123, 70, 20}, "EndOffset:");
    endOffsetField_ = Field({220, 120, 60, 20}, change ? std::to_string(shown.EndOffset) : "",
                            EditStyle::digitsOnly);
    (void)Label({10, 145, 70, 20}, "Lautst\xE4rke:");
    volumeSpin_ = gui().CreateSpinBox(window_, {80, 142, 60, 20}, 0, 100, shown.Lautstaerke);
    (void)Label({160, 145, 70, 20}, "Priorit\xE4t:");
    prioritySpin_ = gui().CreateSpinBox(window_, {220, 142, 60, 20}, 0, 100, shown.Prioritaet);
    resetButton_ = change ? Button({10, 164, 80, 25}, "Pos. resetten") : 0;
    acceptButton_ = Button(change ? Rect{110, 164, 85, 25} : Rect{10, 164, 135, 25},
                           "\xDC"
                           "bernehmen");
    cancelButton_ = Button(change ? Rect{195, 164, 85, 25} : Rect{145, 164, 135, 25}, "Abbrechen");
    gui().SetDefaultButton(window_, acceptButton_);
    gui().SetCancelButton(window_, cancelButton_);

    std::vector<std::string> names;
    names.reserve(portals.size());
    for (const VideoSharingWebsite& portal : portals) {
        names.push_back(portal.Name);
    }
    gui().SetItems(portalList_, names);
    gui().SelectItem(portalList_, change ? PortalIndexOf(app_.data(), title_->VideoSharingID) : 0);
    gui().ShowWindow(window_);
}

void TitleDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
        if (app_.management.IsOpen()) {
            BringForward(gui(), app_.management.Id());
        }
        return;
    }
    if (event.kind == EventKind::filesDropped && event.control == pathField_) {
        FileDropped();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    const ControlId control = event.control;
    if (control == fileButton_) {
        ChooseFile();
    } else if (control == videoButton_) {
        OpenVideoPage();
    } else if (control == resetButton_ && resetButton_ != 0) {
        app_.player().ResetTitlePosition(*title_);
    } else if (control == acceptButton_) {
        Accept();
    } else if (control == cancelButton_) {
        Close();
    }
}

// Files below the program's folder are stored relative to it, so that a list moves with the
// folder; the folder is matched byte for byte, so other letter case keeps the full name.
void TitleDialog::ChooseFile() {
    const std::string folder = ProgramFolderPrefix();
    OpenFileRequest request;
    request.title = "Tonvaro - Musikdatei ausw\xE4hlen";
    request.filters = kAudioFilters;
    request.proposedName = title_ != nullptr ? title_->Path : folder;
    const std::string chosen = gui().OpenFileName(request);
    if (chosen.empty()) {
        return;
    }
    gui().SetText(pathField_, StoredPath(chosen, folder));
}

// A folder, or several files, would be no path of one title: such a drop changes nothing.
void TitleDialog::FileDropped() {
    const std::vector<std::string> paths = gui().DroppedPaths();
    if (paths.size() == 1 && EntryAt(paths.front()).kind == EntryKind::file) {
        gui().SetText(pathField_, StoredPath(paths.front(), ProgramFolderPrefix()));
    }
}

void TitleDialog::OpenVideoPage() {
    const auto& portals = app_.data().Portals;
    const int index = gui().SelectedItem(portalList_);
    if (index < 0 || index >= static_cast<int>(portals.size())) {
        return;
    }
    OpenVideoPageFor(gui(), portals[static_cast<std::size_t>(index)], gui().GetText(idField_));
}

void TitleDialog::Accept() {
    TitleList& list = app_.list();
    Player& player = app_.player();
    // The edit is for the title as it plays now: a change of titles the sound library has made
    // comes first.
    player.FollowSound();
    Artist& artist = *artist_;
    Title& title = title_ != nullptr ? *title_ : list.AddTitle(artist);
    title.Titel = gui().GetText(titleField_);
    title.ID = gui().GetText(idField_);
    title.StartOffset = DecimalValue(gui().GetText(startOffsetField_));
    title.EndOffset = DecimalValue(gui().GetText(endOffsetField_));
    title.Prioritaet = gui().GetValue(prioritySpin_);
    title.Lautstaerke = gui().GetValue(volumeSpin_);
    const auto& portals = app_.data().Portals;
    const int portal = gui().SelectedItem(portalList_);
    title.VideoSharingID = portal >= 0 && portal < static_cast<int>(portals.size())
                               ? portals[static_cast<std::size_t>(portal)].ID
                               : 0;
    const std::string path = gui().GetText(pathField_);
    if (path != title.Path) {
        title.Path = path;
        RefreshFormat(title);
        if (&title == list.currentTitle()) {
            player.RestartTitle();
        }
    }
    if (&title == list.currentTitle()) {
        player.RefreshTitleTiming();
    }
    if (&title == list.nextTitle()) {
        player.RefreshNextTitle();
    }
    SortTitlesOfArtist(list, artist);
    app_.SaveTitleList();
    Close();
    app_.management.RefreshTitles();
}

}  // namespace tonvaro
