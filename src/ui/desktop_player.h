// The player as the desktop sees it, through its media keys and player widgets: the state the
// application publishes once per pass, and its answers to the desktop's requests, each of them
// what the main window's control does.
#pragma once

#include <cstdint>

#include "gui/gui.h"
#include "playback/sound_output.h"

namespace tonvaro {

class Application;
struct Title;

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
    // The position within the playable part and its length, in milliseconds; 0 without a stream.
    [[nodiscard]] int PositionMs() const;
    [[nodiscard]] int PlayableMs() const;
    // Moves as a drag of the position bar to that many seconds would, the bar with it.
    void SeekToSeconds(std::int64_t seconds);
    void SetVolume(double heard);

    Application& app_;
    // The title and the stream of the last publication: a new pair is a new track.
    const Title* title_ = nullptr;
    FSOUND_STREAM* stream_ = nullptr;
    std::uint64_t track_ = 0;
    std::uint64_t seeks_ = 0;
    std::int64_t positionMicroseconds_ = 0;
};

}  // namespace tonvaro
