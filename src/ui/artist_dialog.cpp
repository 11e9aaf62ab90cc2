/*
 * Asks for an artist's name and applies it to the list, either as a new artist or as a rename.
 * Open settles which of the two it is in renamed_, and checking, applying and the refusal text all
 * go by that pointer. The accept button and the end of the program share the same check and the
 * same Apply. They differ on refusal: Accept leaves the dialog open for another try, while
 * TakeTypedName closes it and returns the reason as text.
 */
#include "ui/artist_dialog.h"

#include <string>

#include "core/text_encoding.h"
#include "core/text_rules.h"
#include "core/title_list_file.h"

namespace tonvaro {
namespace {

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kNewTitle = "neuer Interpret";
const std::string kChangeTitle = Utf8ToWindows1252("Interpret ändern");
const std::string kPrompt = "Gib den Namen des Interpreten ein:";
const std::string kAccept = Utf8ToWindows1252("Übernehmen");
const std::string kCancel = "Abbrechen";
const std::string kRefusalCaption = "Tonvaro";
const std::string kOptionsRefused =
    Utf8ToWindows1252("Der Name 'Optionen' ist für die Einstellungen der Titelliste reserviert.");
const std::string kUnreadableRefused = "Der Name darf kein ']' und keinen Zeilenumbruch enthalten.";
const std::string kTakenRefused = Utf8ToWindows1252(
    "Es gibt schon einen Interpreten mit diesem Namen (Groß- und Kleinschreibung zählen dabei "
    "nicht).");
// At the end, on the terminal: what was not kept, then why.
const std::string kNotAdded = "Neuer Interpret nicht angelegt: '";
// The pieces enclose the old name, so a refused change from A to B begins "Interpret 'A' nicht
// umbenannt in 'B'. ".
const std::string kNotRenamed[2] = {"Interpret '", "' nicht umbenannt in '"};
const std::string kEmptyRefused = "Der Name ist leer.";

// Why a name is refused; a blank name is refused without a word, as the empty field shows why.
const std::string* RefusalText(ArtistNameProblem problem) {
    switch (problem) {
        case ArtistNameProblem::optionsGroup:
            return &kOptionsRefused;
        case ArtistNameProblem::unreadable:
            return &kUnreadableRefused;
        case ArtistNameProblem::taken:
            return &kTakenRefused;
        case ArtistNameProblem::none:
        case ArtistNameProblem::empty:
            break;
    }
    // Null stands for no problem as well as for an empty name, so callers must test it: Accept
    // shows no box then, and TakeTypedName falls back to kEmptyRefused.
    return nullptr;
}

}  // namespace

void ArtistDialog::Open(Artist* artist) {
    const std::string name = artist != nullptr ? artist->Name : "";
    // Null means that Apply will add an artist; an artist whose name is empty is handled the same
    // way.
    renamed_ = name.empty() ? nullptr : artist;
    CreateCentred(renamed_ == nullptr ? kNewTitle : kChangeTitle, 200, 85);
    controls_.nameField = LabelledField({10, 10, 180, 17}, kPrompt, {10, 30, 180, 20}, name);
    // The limit must be set before the field is read back into openedWith_, or the comparison in
    // TakeTypedName would see a cut name as typed.
    Gui().SetMaxLength(controls_.nameField, static_cast<int>(kMaxNameLength));
    // As shown: a longer name from the file is cut there, which is no change of the user's.
    openedWith_ = Gui().GetText(controls_.nameField);
    controls_.acceptButton = Button({10, 50, 90, 25}, kAccept);
    controls_.cancelButton = Button({100, 50, 90, 25}, kCancel);
    Gui().SetDefaultButton(window_, controls_.acceptButton);
    Gui().SetCancelButton(window_, controls_.cancelButton);
    Gui().ShowWindow(window_);
}

void ArtistDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
        // Only the window's close request asks for the management window here; the cancel button
        // just closes.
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

// Blanks at both ends are dropped, so a field holding only blanks yields an empty name, which is
// refused.
std::string ArtistDialog::TypedName() {
    return std::string(TrimBlanks(Gui().GetText(controls_.nameField)));
}

void ArtistDialog::Accept() {
    const std::string name = TypedName();
    const ArtistNameProblem problem = CheckArtistName(list_, name, renamed_);
    if (problem != ArtistNameProblem::none) {
        if (const std::string* text = RefusalText(problem)) {
            Gui().ShowMessage(kRefusalCaption, *text, MessageIcon::warning);
        }
        // The dialog stays open with the typed text, so the name can be corrected.
        return;
    }
    Apply(name);
}

// Expects a name that passed CheckArtistName. A new artist enters the list only here, so a
// cancelled or refused dialog leaves no nameless entry behind.
void ArtistDialog::Apply(const std::string& name) {
    Artist& artist = renamed_ != nullptr ? *renamed_ : list_.AddArtist();
    artist.Name = name;
    // From here on the local reference is used and no longer renamed_, so the order of closing and
    // reporting does not depend on the dialog's state.
    Close();
    program_.ArtistAccepted(artist);
}

// Returns an empty text when there is nothing to tell: the dialog is closed, the field is
// unchanged or the name was accepted. The comparison is made before trimming, so "A" changed to "A
// " goes through the check and is applied as "A".
std::string ArtistDialog::TakeTypedName() {
    if (!IsOpen() || Gui().GetText(controls_.nameField) == openedWith_) {
        return {};
    }
    const std::string name = TypedName();
    const ArtistNameProblem problem = CheckArtistName(list_, name, renamed_);
    if (problem == ArtistNameProblem::none) {
        Apply(name);
        return {};
    }
    const std::string* why = RefusalText(problem);
    // Put together before Close, while renamed_ still tells which case this is and what the old
    // name was.
    const std::string what =
        renamed_ == nullptr ? kNotAdded : kNotRenamed[0] + renamed_->Name + kNotRenamed[1];
    Close();
    // The field keeps no line break, so this is one line.
    return what + name + "'. " + (why != nullptr ? *why : kEmptyRefused);
}

}  // namespace tonvaro
