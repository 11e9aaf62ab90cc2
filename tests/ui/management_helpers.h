// The management window and its dialogs in whole-program scenarios: their controls by place in
// the creation order, and the saved list in a form a test can compare.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/app_harness.h"

namespace tonvaro::testing {

inline const std::string kAcceptText = Utf8ToWindows1252("Übernehmen");

enum ManagementIndex : std::size_t {
    kNameField = 1,
    kPathField = 3,
    kMaxPosField = 5,
    kLastPosField = 7,
    kModeOption0 = 9,
    kModeOption1 = 10,
    kModeOption2 = 11,
    kGlobalVolumeSpin = 13,
    kArtistList = 15,
    kAddArtist = 16,
    kChangeArtist = 17,
    kDeleteArtist = 18,
    kTitleView = 20,
    kAddTitle = 21,
    kChangeTitle = 22,
    kDeleteTitle = 23,
    kChooserButton = 24,
    kOverviewButton = 25,
    kCloseButton = 26,
};

enum ArtistDialogIndex : std::size_t { kArtistNameField = 1, kArtistAccept = 2, kArtistCancel = 3 };

enum TitleDialogIndex : std::size_t {
    kDialogArtistField = 1,
    kTitleField = 3,
    kPathEdit = 5,
    kFileButton = 6,
    kIdField = 8,
    kPortalList = 10,
    kVideoButton = 11,
    kStartOffsetField = 13,
    kEndOffsetField = 15,
    kVolumeSpin = 17,
    kPrioritySpin = 19,
    kResetButton = 20,  // the change mode's first button; the new-title mode has none
};

// A list "liste.dat" registered as "Liste", started and loaded.
inline void LoadList(AppHarness& h, const ListSpec& plan,
                     const std::vector<VideoSharingWebsite>& portals = {}) {
    h.WriteList("liste.dat", plan);
    h.WriteProgramData({{"Liste", "liste.dat"}}, portals);
    h.StartAndLoad();
}

inline ControlId ManagementControl(AppHarness& h, std::size_t index) {
    return h.gui.ControlAt(h.app.management.Id(), index);
}

inline ControlId ArtistDialogControl(AppHarness& h, std::size_t index) {
    return h.gui.ControlAt(h.app.artistDialog.Id(), index);
}

inline ControlId TitleDialogControl(AppHarness& h, std::size_t index) {
    return h.gui.ControlAt(h.app.titleDialog.Id(), index);
}

// "Verwalten" in the main window.
inline void OpenManagement(AppHarness& h) {
    h.gui.Click(h.MainControl(AppHarness::kManage));
    h.Settle();
    ASSERT_TRUE(h.app.management.IsOpen());
}

inline void ClickAndSettle(AppHarness& h, ControlId control) {
    h.gui.Click(control);
    h.Settle();
}

// Chooses the artist in the management window's drop-down list, and a row of its titles.
inline void SelectInManagement(AppHarness& h, int artist, int row = -1) {
    h.gui.ChooseItem(ManagementControl(h, kArtistList), artist);
    h.Settle();
    if (row >= 0) {
        h.gui.ClickRow(ManagementControl(h, kTitleView), row);
        h.Settle();
    }
}

inline std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One line per artist: "Name: Titel@Position, ..." in the order of the list.
inline std::vector<std::string> Outline(const TitleList& list) {
    std::vector<std::string> lines;
    for (const auto& artist : list.Artists()) {
        std::string line = artist->Name + ":";
        const char* separator = " ";
        for (const Title& title : ArtistRun(*artist)) {
            line += separator + title.Titel + "@" + std::to_string(title.Position);
            separator = ", ";
        }
        lines.push_back(line);
    }
    return lines;
}

// The outline of the list as the file at the path holds it.
inline std::vector<std::string> SavedOutline(const AppHarness& h,
                                             const std::string& path = "liste.dat") {
    TitleList saved;
    h.ReadList(path, saved);
    return Outline(saved);
}

}  // namespace tonvaro::testing
