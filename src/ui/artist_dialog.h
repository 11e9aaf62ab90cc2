// The artist dialog: the name of a new artist, or a new name for an artist.
#pragma once

#include <string>

#include "ui/window_unit.h"

namespace tonvaro {

class ArtistDialog final : public WindowUnit {
  public:
    using WindowUnit::WindowUnit;

    // An empty name opens it for a new artist, any other for the artist selected in the
    // management window.
    void Open(const std::string& name);
    void Handle(const Event& event);
};

}  // namespace tonvaro
