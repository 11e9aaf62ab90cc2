#include "ui/artist_dialog.h"

#include <string>

#include "core/text_rules.h"
#include "core/title_list_file.h"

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

void ArtistDialog::Open(Artist* artist) {
    const std::string name = artist != nullptr ? artist->Name : "";
    renamed_ = name.empty() ? nullptr : artist;
    CreateCentred(renamed_ == nullptr ? "neuer Interpret" : "Interpret \xE4ndern", 200, 85);
    (void)Label({10, 10, 180, 17}, "Gib den Namen des Interpreten ein:");
    controls_.nameField = Field({10, 30, 180, 20}, name);
    controls_.acceptButton = Button({10, 50, 90, 25},
                                    "\xDC"
                                    "bernehmen");
    controls_.cancelButton = Button({100, 50, 90, 25}, "Abbrechen");
    gui().SetDefaultButton(window_, controls_.acceptButton);
    gui().SetCancelButton(window_, controls_.cancelButton);
    gui().ShowWindow(window_);
}

void ArtistDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
        program_.ShowManagement();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    if (event.control == controls_.acceptButton) {
        Accept();
    } else if (event.control == controls_.cancelButton) {
        Close();
    }
}

void ArtistDialog::Accept() {
    const std::string name(TrimBlanks(gui().GetText(controls_.nameField)));
    const ArtistNameProblem problem = CheckArtistName(list_, name, renamed_);
    if (problem != ArtistNameProblem::none) {
        if (const char* text = RefusalText(problem)) {
            gui().ShowMessage("Tonvaro", text, MessageIcon::warning);
        }
        return;
    }
    Artist& artist = renamed_ != nullptr ? *renamed_ : list_.AddArtist();
    artist.Name = name;
    Close();
    program_.ArtistAccepted(artist);
}

}  // namespace tonvaro
