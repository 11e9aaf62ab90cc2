// The artist dialog: the name of a new artist, or a new name for an artist.
#pragma once

#include <string>

#include "core/title_list.h"
#include "ui/program_requests.h"
#include "ui/window_unit.h"

namespace tonvaro {

class ArtistDialog final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId nameField = 0;
        ControlId acceptButton = 0;
        ControlId cancelButton = 0;
    };

    ArtistDialog(tonvaro::Gui& gui, TitleList& list, ProgramRequests& program,
                 const WindowUnit& owner)
        : WindowUnit(gui, &owner), list_(list), program_(program) {}

    // For a new artist (nullptr), or with the artist's name for that artist; an artist whose name
    // is empty is taken as a new one. The target stays fixed while the dialog is open.
    void Open(Artist* artist);
    void Handle(const Event& event);
    // The program ends: a name typed and not yet accepted is taken as "Übernehmen" takes it, but
    // a name it would refuse is dropped without a box. Returns what was dropped and why, one line
    // (Windows-1252); empty when nothing was. Does nothing while the dialog is closed or holds
    // the name it opened with.
    [[nodiscard]] std::string TakeTypedName();

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    void Accept();
    // The field's text without its leading and trailing blanks.
    [[nodiscard]] std::string TypedName();
    void Apply(const std::string& name);

    TitleList& list_;
    ProgramRequests& program_;
    Artist* renamed_ = nullptr;  // nullptr: a new artist
    std::string openedWith_;     // what the field showed when the dialog opened
    Controls controls_;
};

}  // namespace tonvaro
