// The player as the desktop sees it, through its media keys and player widgets: the state the
// application publishes once per pass, and its answers to the desktop's requests, each of them
// what the main window's control does.
#pragma once

#include <cstdint>

#include "gui/gui.h"

namespace tonvaro {

class Application;

class DesktopPlayer {
  public:
    explicit DesktopPlayer(Application& app) : app_(app) {}
    DesktopPlayer(const DesktopPlayer&) = delete;
    DesktopPlayer& operator=(const DesktopPlayer&) = delete;

    // Once per pass, before the playback tick, so that a seek that the pass before made (with
    // the position bar or from the desktop) is seen before the tick ends it. Until the first list
    // is loaded the player can do nothing.
    void Publish();
    // An EventKind::mediaRequest, handled whatever dialog is open, as the main window's controls
    // are.
    void Handle(const Event& event);

  private:
    // Moves as a drag of the position bar to that many seconds would, the bar with it.
    void SeekToSeconds(std::int64_t seconds);

    Application& app_;
    std::uint64_t seeks_ = 0;
    std::int64_t positionMicroseconds_ = 0;
};

}  // namespace tonvaro
