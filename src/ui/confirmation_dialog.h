// The yes/no question before a deletion in the management window: an ordinary window of the
// main loop, so the answer arrives as a button event.
#pragma once

#include <string>

#include "ui/program_requests.h"
#include "ui/window_unit.h"

namespace tonvaro {

// The dialog's client width and its three controls for a question of this width in pixels:
// at least 200 wide, 20 more than the question; integer arithmetic as the window was designed.
struct ConfirmationLayout {
    int width = 0;
    Rect question;
    Rect yes;
    Rect no;
};
[[nodiscard]] ConfirmationLayout LayOutConfirmation(int questionWidth);

class ConfirmationDialog final : public WindowUnit {
  public:
    // The numbers of its controls, for the dispatch and for tests that act as the user; they
    // keep their values once the window closes and must not be used until it opens again.
    struct Controls {
        ControlId question = 0;
        ControlId yesButton = 0;
        ControlId noButton = 0;
    };

    ConfirmationDialog(tonvaro::Gui& gui, ProgramRequests& program, const WindowUnit& owner)
        : WindowUnit(gui, &owner), program_(program) {}

    // The program has set the deletion marks, which "Ja" deletes. The window widens to the
    // question, never cutting or wrapping it, also beyond the screen.
    void Ask(const std::string& caption, const std::string& question);
    void Handle(const Event& event);

    [[nodiscard]] const Controls& ControlIds() const { return controls_; }

  private:
    ProgramRequests& program_;
    Controls controls_;
};

}  // namespace tonvaro
