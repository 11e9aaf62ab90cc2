#include "ui/chooser.h"

#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/text_encoding.h"
#include "core/text_rules.h"
#include "core/title_list_file.h"
#include "ui/text_fitting.h"

namespace tonvaro {
namespace {

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kWindowTitle = Utf8ToWindows1252("Tonvaro - Titelliste wählen");
const std::string kHint = Utf8ToWindows1252("Titelliste auswählen oder 'Neu' drücken");
const std::string kPath = "Pfad:";
const std::string kNew = "Neu";
const std::string kNewToolTip = Utf8ToWindows1252("eine neue Titelliste hinzufügen");
const std::string kChange = "...";
const std::string kChangeToolTip = Utf8ToWindows1252("ausgewählte Titelliste ändern");
// Names for screen readers: the drop-down list has no label, "..." is a symbol.
const std::string kListChoiceName = "Titelliste";
const std::string kChangeName = Utf8ToWindows1252("Titelliste ändern");
const std::string kAccept = Utf8ToWindows1252("Übernehmen");
const std::string kCancel = "Abbrechen";
const std::string kFileRequestTitle = Utf8ToWindows1252("Tonvaro - Titelliste auswählen/erstellen");
const std::string kListFilter = "Titelliste (*.dat)";
const std::string kNameRequestTitle = "Tonvaro";
const std::string kNamePrompt = Utf8ToWindows1252("Bitte gewünschten Namen eingeben:");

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
    CreateCentred(kWindowTitle, 300, 90, WindowFrame::closeOnly);
    // The empty window goes to the window system first; its controls (the fonts' first lookup,
    // the screen readers' bus) are made while the window manager frames it. They are in its
    // first paint all the same: nothing is drawn before events are processed, after Open.
    Gui().ShowWindow(window_);

    controls_.listChoice = Gui().CreateDropDown(window_, {10, 8, 280, 70});
    Gui().SetAccessibleName(controls_.listChoice, kListChoiceName);
    controls_.pathField = LabelledField({10, 38, 30, 17}, kPath, {40, 35, 210, 20}, "",
                                        EditStyle::readOnly, FieldContent::path);
    controls_.newButton = Button({255, 34, 35, 22}, kNew, kNewToolTip);
    controls_.acceptButton = Button({10, 60, 140, 25}, kAccept);
    controls_.cancelButton = Button({150, 60, 140, 25}, kCancel);
    Gui().SetDefaultButton(window_, controls_.acceptButton);
    Gui().SetCancelButton(window_, controls_.cancelButton);

    const auto& lists = data_.KnownLists;
    if (preselected >= 0 && preselected < static_cast<int>(lists.size())) {
        FillItems(preselected + 1);
        ShowSelection(preselected + 1);
    } else {
        FillItems(0);
    }
}

void Chooser::FillItems(int selected) {
    std::vector<std::string> items{kHint};
    for (const KnownList& known : data_.KnownLists) {
        items.push_back(known.Name);
    }
    Gui().SetItems(controls_.listChoice, items);
    Gui().SelectItem(controls_.listChoice, selected);
}

// A known list selected: "..." changes it; the hint: "Neu" adds one.
void Chooser::ShowSelection(int item) {
    const bool known = item > 0;
    Gui().SetText(controls_.newButton, known ? kChange : kNew);
    Gui().SetToolTip(controls_.newButton, known ? kChangeToolTip : kNewToolTip);
    Gui().SetAccessibleName(controls_.newButton, known ? kChangeName : "");  // "Neu" says it
    const auto& lists = data_.KnownLists;
    if (known && item <= static_cast<int>(lists.size())) {
        CompactPathToControl(Gui(), controls_.pathField,
                             lists[static_cast<std::size_t>(item - 1)].Path);
    } else {
        CompactPathToControl(Gui(), controls_.pathField, "");
    }
}

void Chooser::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Leave();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    if (event.control == controls_.listChoice) {
        SelectionChanged();
    } else if (event.control == controls_.newButton) {
        NewOrChange();
    } else if (event.control == controls_.acceptButton) {
        Accept();
    } else if (event.control == controls_.cancelButton) {
        Leave();
    }
}

void Chooser::Leave() {
    Close();
    if (list_.LoadedListIndex == -1) {
        program_.EndProgram();
    }
}

void Chooser::SelectionChanged() {
    ShowSelection(Gui().SelectedItem(controls_.listChoice));
}

void Chooser::NewOrChange() {
    auto& lists = data_.KnownLists;
    const int item = Gui().SelectedItem(controls_.listChoice);
    const bool change = item > 0 && item <= static_cast<int>(lists.size());

    OpenFileRequest request;
    request.title = kFileRequestTitle;
    request.filters = {{kListFilter, "*.dat"}};
    request.proposedName = change ? lists[static_cast<std::size_t>(item - 1)].Path : "";
    const std::string chosen = Gui().OpenFileName(request);
    if (chosen.empty()) {
        return;
    }
    if (!change) {
        lists.push_back({});
    }
    const std::size_t index = change ? static_cast<std::size_t>(item - 1) : lists.size() - 1;
    lists[index].Path = WithListExtension(chosen);
    lists[index].Name = Gui().InputText(kNameRequestTitle, kNamePrompt, lists[index].Name);
    // The new entry is selected, so the button now changes it, as after choosing it by hand;
    // Enter then loads it instead of asking for a file again.
    FillItems(static_cast<int>(index) + 1);
    ShowSelection(static_cast<int>(index) + 1);
    Gui().SetFocus(controls_.acceptButton);

    const std::string path = lists[index].Path;
    if (EntryAt(path).kind == EntryKind::nothing) {
        // A list that cannot be created stays registered in memory; loading it gives an empty
        // list, and its first save creates the file.
        (void)CreateEmptyTitleList(list_, path);
    }
    (void)program_.WriteProgramData();
}

void Chooser::Accept() {
    const int item = Gui().SelectedItem(controls_.listChoice);
    const int known = static_cast<int>(data_.KnownLists.size());
    // Choosing nothing new leaves the playback as it is, so a playing title is still followed.
    if (item > 0 && item <= known && item - 1 != list_.LoadedListIndex) {
        program_.LoadList(item - 1);
    }
    Leave();
}

}  // namespace tonvaro
