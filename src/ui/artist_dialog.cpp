#include "ui/artist_dialog.h"

#include <string>

#include "core/text_rules.h"
#include "core/title_list_file.h"
#include "ui/application.h"

namespace tonvaro {
namespace {

// Why a name is refused; a blank name is refused without a word, as the empty field shows why.
const char* RefusalText(ArtistNameProblem problem) {
    switch (problem) {
        case ArtistNameProblem::optionsGroup:
            return "Der Name 'Optionen' ist f\xFCr die Einstellungen der Titelliste reserviert.";
        case ArtistNameProblem::unreadable:
            return "Der Name darf kein ']' und keinen Zeilenumbruch enthalten.";
        case ArtistNameProblem::taken:
            return "Es gibt schon einen Interpreten mit diesem Namen (Gro\xDF- und "
                   "Kleinschreibung z\xE4hlen dabei nicht).";
        case ArtistNameProblem::none:
        case ArtistNameProblem::empty:
            break;
    }
    return nullptr;
}

}  // namespace

void ArtistDialog::Open(const std::string& name) {
    renamed_ = name.empty() ? nullptr : app_.management.SelectedArtist();
    CreateCentred(renamed_ == nullptr ? "neuer Interpret" : "Interpret \xE4ndern", 200, 85);
    (void)Label({10, 10, 180, 17}, "Gib den Namen des Interpreten ein:");
    nameField_ = Field({10, 30, 180, 20}, name);
    acceptButton_ = Button({10, 50, 90, 25},
                           "\xDC"
                           "bernehmen");
    cancelButton_ = Button({100, 50, 90, 25}, "Abbrechen");
    gui().SetDefaultButton(window_, acceptButton_);
    gui().SetCancelButton(window_, cancelButton_);
    gui().ShowWindow(window_);
}

void ArtistDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
        if (app_.management.IsOpen()) {
            BringForward(gui(), app_.management.Id());
        }
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    if (event.control == acceptButton_) {
        Accept();
    } else if (event.control == cancelButton_) {
        Close();
    }
}

void ArtistDialog::Accept() {
    TitleList& list = app_.list();
    const std::string name(TrimBlanks(gui().GetText(nameField_)));
    const ArtistNameProblem problem = CheckArtistName(list, name, renamed_);
    if (problem != ArtistNameProblem::none) {
        if (const char* text = RefusalText(problem)) {
            gui().ShowMessage("Tonvaro", text, MessageIcon::warning);
        }
        return;
    }
    Artist& artist = renamed_ != nullptr ? *renamed_ : list.AddArtist();
    artist.Name = name;
    SortArtists(list);
    app_.SaveTitleList();
    Close();
    app_.management.RefreshArtists();
    if (&artist == list.currentArtist()) {
        app_.mainWindow.ShowArtistName(artist);
    }
    if (&artist == list.nextArtist()) {
        app_.mainWindow.ShowNextTitle();
    }
}

}  // namespace tonvaro
