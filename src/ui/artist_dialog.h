// The artist dialog: the name of a new artist, or a new name for an artist.
#pragma once

#include <string>

#include "core/title_list.h"
#include "ui/window_unit.h"

namespace tonvaro {

class ArtistDialog final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    // An empty name opens it for a new artist, any other for the artist selected in the
    // management window; that target stays fixed while the dialog is open.
    void Open(const std::string& name);
    void Handle(const Event& event);

  private:
    void Accept();

    Artist* renamed_ = nullptr;  // nullptr: a new artist
    ControlId nameField_ = 0;
    ControlId acceptButton_ = 0;
    ControlId cancelButton_ = 0;
};

}  // namespace tonvaro
