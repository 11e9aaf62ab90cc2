// The title dialog: every editable field of a new or an existing title.
#pragma once

#include <string>
#include <string_view>

#include "core/program_data.h"
#include "core/title_list.h"
#include "playback/player_view.h"
#include "ui/program_requests.h"
#include "ui/window_unit.h"

namespace tonvaro {

class TitleDialog final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId artistField = 0;  // read-only
        ControlId titleField = 0;
        ControlId pathField = 0;
        ControlId fileButton = 0;
        ControlId idField = 0;
        ControlId portalList = 0;
        ControlId videoButton = 0;
        ControlId startOffsetField = 0;
        ControlId endOffsetField = 0;
        ControlId prioritySpin = 0;
        ControlId volumeSpin = 0;
        ControlId resetButton = 0;  // 0 for a new title
        ControlId acceptButton = 0;
        ControlId cancelButton = 0;
    };

    // data: the portals it offers.
    TitleDialog(tonvaro::Gui& gui, TitleList& list, const ProgramData& data, PlayerEdits& player,
                ProgramRequests& program, const WindowUnit& owner)
        : WindowUnit(gui, &owner), list_(list), data_(data), player_(player), program_(program) {}

    // For a new title of the artist (nullptr), or for that title of the artist; the target stays
    // fixed while the dialog is open.
    void Open(Artist& artist, Title* title);
    void Handle(const Event& event);
    // The program ends: values changed and not yet accepted are taken as "Übernehmen" takes
    // them. Does nothing while the dialog is closed or shows what it opened with.
    void TakeTypedValues();

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    // What the controls hold, as "Übernehmen" reads them.
    [[nodiscard]] TitleFields ShownFields();
    void ChooseFile();
    void TitleFromTags(const std::string& path);
    void FileDropped();
    void OpenVideoPage();
    void Accept();

    TitleList& list_;
    const ProgramData& data_;
    PlayerEdits& player_;
    ProgramRequests& program_;
    Artist* artist_ = nullptr;
    Title* title_ = nullptr;  // nullptr: a new title of artist_
    TitleFields openedWith_;  // what the controls showed when the dialog opened
    Controls controls_;
};

// The folder that chosen audio files are stored relative to: the working directory, with a
// trailing '/'; empty when it cannot be found.
[[nodiscard]] std::string ProgramFolderPrefix();

// How a chosen file's full path is stored: relative to the folder (a ProgramFolderPrefix) when
// it lies below it, byte for byte (other letter case keeps the full name); unchanged otherwise.
[[nodiscard]] std::string StoredPath(std::string chosen, std::string_view folder);

}  // namespace tonvaro
