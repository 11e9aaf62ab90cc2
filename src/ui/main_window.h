// The main window: current artist and title, time and position bar, volume, the next-title line
// and the row of buttons. Created at the first load of a list, open until the program ends.
#pragma once

#include <string_view>

#include "core/program_data.h"
#include "core/title_list.h"
#include "playback/player_view.h"
#include "ui/program_requests.h"
#include "ui/window_unit.h"

namespace tonvaro {

class MainWindow final : public WindowUnit, public PlayerObserver {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId artistLabel = 0;
        ControlId titleLabel = 0;
        ControlId timeLabel = 0;
        ControlId positionBar = 0;
        ControlId volumeSpin = 0;
        ControlId nextTitleLabel = 0;
        ControlId playPauseButton = 0;
        ControlId pickButton = 0;
        ControlId randomButton = 0;
        ControlId skipButton = 0;
        ControlId manageButton = 0;
        ControlId videoButton = 0;
    };

    // list: its options hold the window's position; data: the portals of the video button.
    MainWindow(tonvaro::Gui& gui, TitleList& list, const ProgramData& data, const PlayerView& view,
               PlayerControls& player, ProgramRequests& program)
        : WindowUnit(gui),
          list_(list),
          data_(data),
          view_(view),
          player_(player),
          program_(program) {}

    // Creates the window hidden at the list's stored position (or where the platform puts new
    // windows), and stores the position it got into WindowX/WindowY.
    void Open();
    // Shows it and stores the position that the window system finally gave it.
    void Show();
    // The close box ends the program; a move is stored into WindowX/WindowY.
    void Handle(const Event& event);

    // Draws what the player tells of; nothing while the window is not open.
    void OnPlayerEvent(PlayerEvent event) override;
    // After an edit of the next title or its artist: the next-title line anew.
    void ShowNextTitle();
    void ShowArtistName(const Artist& artist);  // fitted with "..." after a rename

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    void StoreWindowPosition();
    void KeyPressed(KeyShortcut key);
    // The artist and title lines: a name, or a notice instead of one.
    void ShowName(ControlId line, std::string_view name, std::string_view suffix);
    void ShowNotice(ControlId line, std::string_view text);
    void ShowTime();
    void ShowPlayPause();

    TitleList& list_;
    const ProgramData& data_;
    const PlayerView& view_;
    PlayerControls& player_;
    ProgramRequests& program_;
    Controls controls_;
};

}  // namespace tonvaro
