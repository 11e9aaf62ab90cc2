// The management window and its dialogs in whole-program scenarios: their controls by name, and
// the saved list in a form a test can compare.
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

// A list "liste.dat" registered as "Liste", started and loaded.
inline void LoadList(AppHarness& h, const ListSpec& plan,
                     const std::vector<VideoSharingWebsite>& portals = {}) {
    h.WriteList("liste.dat", plan);
    h.WriteProgramData({{"Liste", "liste.dat"}}, portals);
    h.StartAndLoad();
}

inline ManagementWindow::Controls ManagementControls(const AppHarness& h) {
    return h.app.Windows().management.controls;
}

inline ArtistDialog::Controls ArtistDialogControls(const AppHarness& h) {
    return h.app.Windows().artistDialog.controls;
}

inline TitleDialog::Controls TitleDialogControls(const AppHarness& h) {
    return h.app.Windows().titleDialog.controls;
}

// "Verwalten" in the main window.
inline void OpenManagement(AppHarness& h) {
    h.gui.Click(h.MainControls().manageButton);
    h.Settle();
    ASSERT_NE(h.app.Windows().management.id, 0);
}

inline void ClickAndSettle(AppHarness& h, ControlId control) {
    h.gui.Click(control);
    h.Settle();
}

// Chooses the artist in the management window's drop-down list, and a row of its titles.
inline void SelectInManagement(AppHarness& h, int artist, int row = -1) {
    h.gui.ChooseItem(ManagementControls(h).artistList, artist);
    h.Settle();
    if (row >= 0) {
        h.gui.ClickRow(ManagementControls(h).titleView, row);
        h.Settle();
    }
}

// Opens the title dialog for a new title of the artist at index, or for its title at row.
inline void OpenTitleDialog(AppHarness& h, int artist, int row = -1) {
    SelectInManagement(h, artist, row);
    ClickAndSettle(h, row >= 0 ? ManagementControls(h).changeTitleButton
                               : ManagementControls(h).addTitleButton);
    ASSERT_NE(h.app.Windows().titleDialog.id, 0);
}

// "Übernehmen" in the title dialog.
inline void AcceptTitleDialog(AppHarness& h) {
    h.Press(h.app.Windows().titleDialog.id, kAcceptText);
    ASSERT_EQ(h.app.Windows().titleDialog.id, 0);
}

// A delete button of the management window, then "Ja".
inline void DeleteAndConfirm(AppHarness& h, ControlId button) {
    ClickAndSettle(h, button);
    ASSERT_NE(h.app.Windows().confirmation.id, 0);
    h.Press(h.app.Windows().confirmation.id, "Ja");
    ASSERT_EQ(h.app.Windows().confirmation.id, 0);
}

// Every way the program ends with saving that no window of its own asks for.
struct EndWay {
    const char* name;
    void (*end)(AppHarness&);
};
inline const EndWay kEndWays[] = {
    {"close box", [](AppHarness& h) { h.gui.ClickCloseBox(h.MainWindow()); }},
    {"desktop Quit", [](AppHarness& h) { ASSERT_TRUE(h.gui.RequestMedia(MediaRequest::quit)); }},
    {"logout, SIGTERM", [](AppHarness& h) { h.gui.RequestEnd(); }},
};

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
