#include "ui/confirmation_dialog.h"

#include "ui/application.h"

namespace tonvaro {
namespace {

constexpr int kNarrowestWidth = 200;
constexpr int kClientHeight = 65;

}  // namespace

void ConfirmationDialog::Ask(const std::string& caption, const std::string& question) {
    WindowSpec layout;
    layout.title = "Tonvaro - " + caption;
    layout.clientWidth = kNarrowestWidth;
    layout.clientHeight = kClientHeight;
    layout.frame = WindowFrame::titleOnly;
    layout.placement = WindowPlacement::centred;
    Create(layout);
    const ControlId text = Label({10, 10, kNarrowestWidth - 20, 18}, question, TextAlign::centred);

    int w = gui().TextWidth(text, question) + 20;
    if (w > kNarrowestWidth) {
        const int top = gui().WindowPosition(window_).y;
        gui().SetClientSize(window_, w, kClientHeight);
        gui().MoveWindow(window_, {gui().FirstDisplayWidth() / 2 - w / 2, top});
        gui().SetGeometry(text, {10, 10, w - 20, 18});
    } else {
        w = kNarrowestWidth;
    }
    yesButton_ = Button({w / 8 + w / 10, 30, w / 4, 25}, "Ja");
    noButton_ = Button({5 * w / 8 - w / 10, 30, w / 4, 25}, "Nein");
    gui().Beep(BeepSound::exclamation);
    gui().ShowWindow(window_);
}

void ConfirmationDialog::Handle(const Event& event) {
    // The window has no close box; a close request that the window manager sends anyway is
    // taken as "Nein".
    if (event.kind == EventKind::closeRequest) {
        Close();
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    if (event.control == yesButton_) {
        Close();
        app_.management.DeleteMarkedEntry();
    } else if (event.control == noButton_) {
        Close();
    }
}

}  // namespace tonvaro
