// The player as the desktop sees it, through its media keys and player widgets: the state the
// application publishes once per pass, and its answers to the desktop's requests, each of them
// what the main window's control does.
#pragma once

#include <cstdint>

#include "gui/gui.h"
#include "playback/player_view.h"
#include "ui/artwork_lookup.h"
#include "ui/program_requests.h"

namespace tonvaro {

class DesktopPlayer {
  public:
    DesktopPlayer(Gui& gui, const PlayerView& view, PlayerControls& player,
                  ProgramRequests& program)
        : gui_(gui), view_(view), player_(player), program_(program) {}
    DesktopPlayer(const DesktopPlayer&) = delete;
    DesktopPlayer& operator=(const DesktopPlayer&) = delete;

    // Once per pass, before the playback tick. Until the first list is loaded the player can do
    // nothing.
    void Publish();
    // An EventKind::mediaRequest, handled whatever dialog is open, as the main window's
    // controls are.
    void Handle(const Event& event);

  private:
    Gui& gui_;
    const PlayerView& view_;
    PlayerControls& player_;
    ProgramRequests& program_;
    ArtworkLookup artwork_;
    std::uint64_t seeks_ = 0;
    std::uint64_t playerSeeks_ = 0;  // the player's SeekCount at the last publication
    std::uint64_t track_ = 0;
    std::int64_t positionMicroseconds_ = 0;
};

}  // namespace tonvaro
