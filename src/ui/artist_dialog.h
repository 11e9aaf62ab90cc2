// The artist dialog: the name of a new artist, or a new name for an artist.
#pragma once

#include <string>

#include "core/title_list.h"
#include "ui/program_requests.h"
#include "ui/window_unit.h"

namespace tonvaro {

class ArtistDialog final : public WindowUnit {
  public:
    ArtistDialog(Gui& gui, TitleList& list, ProgramRequests& program)
        : WindowUnit(gui), list_(list), program_(program) {}

    // For a new artist (nullptr), or with the artist's name for that artist; an artist whose name
    // is empty is taken as a new one. The target stays fixed while the dialog is open.
    void Open(Artist* artist);
    void Handle(const Event& event);

  private:
    void Accept();

    TitleList& list_;
    ProgramRequests& program_;
    Artist* renamed_ = nullptr;  // nullptr: a new artist
    ControlId nameField_ = 0;
    ControlId acceptButton_ = 0;
    ControlId cancelButton_ = 0;
};

}  // namespace tonvaro
