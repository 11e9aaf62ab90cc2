#include "ui/chooser.h"

#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/text_rules.h"
#include "core/title_list_file.h"
#include "ui/application.h"
#include "ui/text_fitting.h"

namespace tonvaro {
namespace {

constexpr const char* kHint =
    "Titelliste ausw\xE4hlen oder 'Neu' dr\xFC"
    "cken";
constexpr const char* kNewToolTip = "eine neue Titelliste hinzuf\xFCgen";
constexpr const char* kChangeToolTip = "ausgew\xE4hlte Titelliste \xE4ndern";

// ".dat" is appended unless the name's extension (after the last '.' that follows the last
// separator) is "dat" in any case.
std::string WithListExtension(std::string name) {
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    if (!hasExtension || !EqualNamesIgnoringCase(std::string_view(name).substr(dot + 1), "dat")) {
        name += ".dat";
    }
    return name;
}

}  // namespace

void Chooser::Open(int preselected) {
    CreateCentred("Tonvaro - Titelliste w\xE4hlen", 300, 90, WindowFrame::closeOnly);

    listChoice_ = gui().CreateDropDown(window_, {10, 8, 280, 70});
    (void)Label({10, 38, 30, 17}, "Pfad:");
    pathField_ = Field({40, 35, 210, 20}, "", EditStyle::readOnly, FieldContent::path);
    newButton_ = Button({255, 34, 35, 22}, "Neu", kNewToolTip);
    acceptButton_ = Button({10, 60, 140, 25},
                           "\xDC"
                           "bernehmen");
    cancelButton_ = Button({150, 60, 140, 25}, "Abbrechen");
    gui().SetDefaultButton(window_, acceptButton_);
    gui().SetCancelButton(window_, cancelButton_);

    const auto& lists = app_.data().KnownLists;
    if (preselected >= 0 && preselected < static_cast<int>(lists.size())) {
        gui().SetText(newButton_, "...");
        gui().SetToolTip(newButton_, kChangeToolTip);
        FillItems(preselected + 1);
        ShowPath(preselected + 1);
    } else {
        FillItems(0);
    }
    gui().ShowWindow(window_);
}

void Chooser::FillItems(int selected) {
    std::vector<std::string> items{kHint};
    for (const KnownList& known : app_.data().KnownLists) {
        items.push_back(known.Name);
    }
    gui().SetItems(listChoice_, items);
    gui().SelectItem(listChoice_, selected);
}

void Chooser::ShowPath(int item) {
    const auto& lists = app_.data().KnownLists;
    if (item > 0 && item <= static_cast<int>(lists.size())) {
        CompactPathToControl(gui(), pathField_, lists[static_cast<std::size_t>(item - 1)].Path);
    } else {
        CompactPathToControl(gui(), pathField_, "");
    }
}

void Chooser::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Cancel();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    if (event.control == listChoice_) {
        SelectionChanged();
    } else if (event.control == newButton_) {
        NewOrChange();
    } else if (event.control == acceptButton_) {
        Accept();
    } else if (event.control == cancelButton_) {
        Cancel();
    }
}

void Chooser::Cancel() {
    Close();
    if (app_.list().LoadedListIndex == -1) {
        app_.EndProgram(0);
    }
}

void Chooser::SelectionChanged() {
    const int item = gui().SelectedItem(listChoice_);
    if (item > 0) {
        gui().SetText(newButton_, "...");
        gui().SetToolTip(newButton_, kChangeToolTip);
    } else {
        gui().SetText(newButton_, "Neu");
        gui().SetToolTip(newButton_, kNewToolTip);
    }
    ShowPath(item);
}

void Chooser::NewOrChange() {
    auto& lists = app_.data().KnownLists;
    const int item = gui().SelectedItem(listChoice_);
    const bool change = item > 0 && item <= static_cast<int>(lists.size());

    OpenFileRequest request;
    request.title = "Tonvaro - Titelliste ausw\xE4hlen/ erstellen";
    request.filters = {{"Titelliste (*.dat)", "*.dat"}};
    request.proposedName = change ? lists[static_cast<std::size_t>(item - 1)].Path : "";
    const std::string chosen = gui().OpenFileName(request);
    if (chosen.empty()) {
        return;
    }
    if (!change) {
        lists.push_back({});
    }
    const std::size_t index = change ? static_cast<std::size_t>(item - 1) : lists.size() - 1;
    lists[index].Path = WithListExtension(chosen);
    lists[index].Name =
        gui().InputText("Tonvaro", "Bitte gew\xFCnschten Namen eingeben:", lists[index].Name);
    FillItems(static_cast<int>(index) + 1);
    ShowPath(static_cast<int>(index) + 1);

    const std::string path = lists[index].Path;
    if (EntryAt(path).kind == EntryKind::nothing) {
        // A list that cannot be created stays registered in memory; loading it gives an empty
        // list, and its first save creates the file.
        (void)CreateEmptyTitleList(app_.list(), path);
    }
    (void)app_.WriteProgramData();
}

void Chooser::Accept() {
    TitleList& list = app_.list();
    const int item = gui().SelectedItem(listChoice_);
    const int known = static_cast<int>(app_.data().KnownLists.size());
    if (item > 0 && item <= known && item - 1 != list.LoadedListIndex) {
        list.LoadedListIndex = item - 1;
        Player& player = app_.player();
        player.StopTitle();
        const std::string path = app_.data().KnownLists[static_cast<std::size_t>(item - 1)].Path;
        if (LoadTitleList(list, path) != LoadResult::loaded) {
            // What could not be read leaves an empty list, never the previous one under the new
            // path.
            list.ClearTitleList();
        }
        if (!app_.mainWindow.IsOpen()) {
            app_.mainWindow.Open();
            app_.mainWindow.Show();
        } else {
            app_.titlePicker.Close();
            app_.management.Close();
            app_.artistDialog.Close();
            app_.titleDialog.Close();
            app_.overview.Close();
            app_.confirmation.Close();
        }
        player.AfterListLoad();
        player.DrawNextTitle();
    }
    // Choosing nothing new leaves the playback as it is, so a playing title is still followed.
    if (list.LoadedListIndex == -1) {
        Close();
        app_.EndProgram(0);
        return;
    }
    Close();
}

}  // namespace tonvaro
