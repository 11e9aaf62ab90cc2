// The main window: current artist and title, time and position bar, volume, the next-title line
// and the row of buttons. Created at the first load of a list, open until the program ends.
#pragma once

#include "core/title_list.h"
#include "playback/player_view.h"
#include "ui/window_unit.h"

namespace tonvaro {

class MainWindow final : public WindowUnit, public PlayerObserver {
  public:
    using WindowUnit::WindowUnit;

    // Creates the window hidden at the list's stored position (or where the platform puts new
    // windows), and stores the position it got into WindowX/WindowY.
    void Open();
    // Shows it and stores the position that the window system finally gave it.
    void Show();
    void Handle(const Event& event);
    // The user moved the window.
    void Moved();

    // Draws what the player tells of; nothing while the window is not open.
    void OnPlayerEvent(PlayerEvent event) override;
    // After an edit of the next title or its artist: the next-title line anew.
    void ShowNextTitle();
    void ShowArtistName(const Artist& artist);  // fitted with "..." after a rename

  private:
    void StoreWindowPosition();

    ControlId artistLabel_ = 0;
    ControlId titleLabel_ = 0;
    ControlId timeLabel_ = 0;
    ControlId positionBar_ = 0;
    ControlId volumeSpin_ = 0;
    ControlId nextTitleLabel_ = 0;
    ControlId playPauseButton_ = 0;
    ControlId pickButton_ = 0;
    ControlId randomButton_ = 0;
    ControlId skipButton_ = 0;
    ControlId manageButton_ = 0;
    ControlId videoButton_ = 0;
};

}  // namespace tonvaro
