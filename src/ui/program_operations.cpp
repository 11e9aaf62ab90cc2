// The operations of the whole program that the windows ask for: opening the other windows,
// loading a list, deleting, the views after an edit, saving.
#include <cstddef>
#include <utility>

#include "core/name_order.h"
#include "core/title_list_file.h"
#include "ui/application.h"
#include "ui/list_file_messages.h"

namespace tonvaro {
namespace {

// A window that is open already comes forward instead of opening twice.
template <typename Window, typename... Arguments>
void OpenOrBringForward(Window& window, Arguments&&... arguments) {
    if (window.IsOpen()) {
        window.BringForward();
    } else {
        window.Open(std::forward<Arguments>(arguments)...);
    }
}

}  // namespace

void Application::OpenTitlePicker() {
    OpenOrBringForward(titlePicker_);
}

void Application::OpenManagement() {
    OpenOrBringForward(management_);
}

void Application::OpenChooser() {
    OpenOrBringForward(chooser_, list_.LoadedListIndex);
}

void Application::OpenOverview() {
    OpenOrBringForward(overview_);
}

// The guard keeps the management window from asking while a dialog is open, so none opens twice.
void Application::OpenArtistDialog(Artist* artist) {
    artistDialog_.Open(artist);
}

void Application::OpenTitleDialog(Artist& artist, Title* title) {
    titleDialog_.Open(artist, title);
}

void Application::AskToDelete(DeletionMarks marks, const std::string& caption,
                              const std::string& question) {
    marks_ = marks;
    confirmation_.Ask(caption, question);
}

void Application::ShowManagement() {
    if (management_.IsOpen()) {
        management_.BringForward();
    }
}

void Application::BringProgramForward() {
    if (mainWindow_.IsOpen()) {
        mainWindow_.BringForward();
    } else if (chooser_.IsOpen()) {
        chooser_.BringForward();
    }
}

void Application::LoadList(int knownIndex) {
    if (knownIndex < 0 || knownIndex >= static_cast<int>(data_.KnownLists.size())) {
        return;
    }
    // The saves of the list that goes are done before it goes, and under its own path.
    (void)saves_.Settle();
    list_.LoadedListIndex = knownIndex;
    const bool firstList = !mainWindow_.IsOpen();
    if (!firstList) {
        CloseWindowsOfTheList();
    }
    const std::string path = data_.KnownLists[static_cast<std::size_t>(knownIndex)].Path;
    LoadResult loaded = LoadResult::loaded;
    player_.ReplaceList([&](TitleList& list) {
        loaded = LoadTitleList(list, path);
        if (loaded != LoadResult::loaded) {
            // What could not be read leaves an empty list, never the previous one under the new
            // path.
            list.ClearTitleList();
        }
        // The main window takes its place from the list, and then hears of the new list.
        if (firstList) {
            mainWindow_.Open();
            mainWindow_.Show();
        }
    });
    // The saves leave such a file alone, so its changes would be lost without a word.
    if (loaded != LoadResult::loaded && list_.IsProtectedPath(path)) {
        gui_.ShowMessage(ListFileCaption(), UnreadableListText(path, loaded), MessageIcon::warning);
    }
    ResumeRememberedTitle(knownIndex);
}

void Application::DeleteMarked() {
    const auto [artistIndex, titleIndex] = marks_;
    if (artistIndex < 0 || artistIndex >= static_cast<int>(list_.Artists().size())) {
        return;
    }
    Artist& artist = *list_.Artists()[static_cast<std::size_t>(artistIndex)];
    if (titleIndex >= 0) {
        if (list_.TitleOfArtist(artist, titleIndex) == nullptr) {
            return;
        }
        player_.RemoveTitle(artist, titleIndex);
    } else {
        player_.RemoveArtist(artist);
    }
    management_.ShowRemoval(titleIndex < 0);
}

void Application::ArtistAccepted(Artist& artist) {
    SortArtists(list_);
    SaveTitleList();
    management_.RefreshArtists();
    if (&artist == list_.CurrentArtist()) {
        mainWindow_.ShowArtistName(artist);
    }
    if (&artist == list_.NextArtist()) {
        mainWindow_.ShowNextTitle();
    }
}

void Application::TitleAccepted(Artist& artist) {
    SortTitlesOfArtist(list_, artist);
    SaveTitleList();
    management_.RefreshTitles();
}

void Application::CloseWindowsOfTheList() {
    titlePicker_.Close();
    management_.Close();
    artistDialog_.Close();
    titleDialog_.Close();
    overview_.Close();
    confirmation_.Close();
}

KnownList* Application::LoadedKnownList() {
    const int index = list_.LoadedListIndex;
    if (index < 0 || index >= static_cast<int>(data_.KnownLists.size())) {
        return nullptr;
    }
    return &data_.KnownLists[static_cast<std::size_t>(index)];
}

void Application::SaveTitleList() {
    // A failed save is told only at the close: the list stays in memory as it is and the next
    // save tries again; the file keeps its last good content.
    if (const KnownList* known = LoadedKnownList(); known != nullptr) {
        saves_.Save(known->Path);
    }
}

SaveResult Application::SaveLoadedListNow() {
    const KnownList* known = LoadedKnownList();
    return known != nullptr ? saves_.SaveNow(known->Path) : SaveResult::saved;
}

bool Application::WriteProgramData() {
    return tonvaro::WriteProgramData(data_) == SaveResult::saved;
}

}  // namespace tonvaro
