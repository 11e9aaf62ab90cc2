// What a window may ask of the program: the operations of the whole program (loading a list,
// deleting, the end) and the opening of other windows. Windows never call each other; the
// application carries these out.
#pragma once

#include <string>

#include "core/program_data.h"
#include "core/title_list.h"
#include "loudness/loudness_measuring.h"

namespace tonvaro {

// The artist, and the title within its run (-1: the whole artist), that "Ja" deletes.
struct DeletionMarks {
    int artistIndex = -1;
    int titleIndex = -1;
    friend bool operator==(const DeletionMarks&, const DeletionMarks&) = default;
};

class ProgramRequests {
  public:
    // --- Windows: each opens, or, when it is open already, comes forward in its normal state.
    virtual void OpenTitlePicker() = 0;
    virtual void OpenManagement() = 0;
    // With the loaded list preselected.
    virtual void OpenChooser() = 0;
    virtual void OpenOverview() = 0;
    // For that artist, or for a new one (nullptr); an artist whose name is empty opens the dialog
    // for a new artist, as an empty name always did.
    virtual void OpenArtistDialog(Artist* artist) = 0;
    // For that title of the artist, or for a new title of it (nullptr).
    virtual void OpenTitleDialog(Artist& artist, Title* title) = 0;
    // Marks what "Ja" deletes and asks.
    virtual void AskToDelete(DeletionMarks marks, const std::string& caption,
                             const std::string& question) = 0;
    // The management window comes forward, if it is open (after a dialog's close box).
    virtual void ShowManagement() = 0;
    // The main window comes forward, or the chooser while no list is loaded.
    virtual void BringProgramForward() = 0;

    // --- The whole program -------------------------------------------------------------------
    // Stops the playback, loads the known list at the index and shows it: the main window opens
    // at the first load, at every later one the other windows but the chooser close.
    virtual void LoadList(int knownIndex) = 0;
    // "Ja" in the confirmation dialog: deletes what the marks name, and the player follows.
    virtual void DeleteMarked() = 0;
    // The artist dialog wrote the artist's name (of a new artist, or a new name): the name order,
    // the save and every view that shows it follow.
    virtual void ArtistAccepted(Artist& artist) = 0;
    // The title dialog has handed a title of the artist its fields, and the player has followed:
    // the title order, the save and the management window follow.
    virtual void TitleAccepted(Artist& artist) = 0;
    // The list's option to match the loudness was changed (through the player): the measuring
    // and the queued title follow.
    virtual void LoudnessOptionChanged() = 0;
    // How far the measuring of the loaded list's titles is.
    [[nodiscard]] virtual LoudnessMeasuring::Progress MeasuringProgress() const = 0;
    // The known list at LoadedListIndex, or nullptr while none is loaded.
    [[nodiscard]] virtual KnownList* LoadedKnownList() = 0;
    // Saves the list to the path of the loaded known list. A failure leaves the list in memory
    // and the file on disk as they were; the next save tries again.
    virtual void SaveTitleList() = 0;
    // Writes "Data.dat"; false when it could not be written (the old file stays).
    virtual bool WriteProgramData() = 0;
    // Ends without saving (the chooser before any list was loaded).
    virtual void EndProgram() = 0;
    // The main window's close box: both files saved, the stream closed, the sound system shut.
    // A list that cannot be saved is said in a box, which the user answers.
    virtual void EndWithSaving() = 0;

  protected:
    ~ProgramRequests() = default;
};

}  // namespace tonvaro
