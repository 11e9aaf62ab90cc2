#include "ui/confirmation_dialog.h"

#include <algorithm>

namespace tonvaro {
namespace {

constexpr int kNarrowestWidth = 200;
constexpr int kClientHeight = 65;

}  // namespace

ConfirmationLayout LayOutConfirmation(int questionWidth) {
    const int w = std::max(questionWidth + 20, kNarrowestWidth);
    return {w,
            {10, 10, w - 20, 18},
            {w / 8 + w / 10, 30, w / 4, 25},
            {5 * w / 8 - w / 10, 30, w / 4, 25}};
}

void ConfirmationDialog::Ask(const std::string& caption, const std::string& question) {
    CreateCentred("Tonvaro - " + caption, kNarrowestWidth, kClientHeight, WindowFrame::titleOnly);
    const ControlId text = Label({10, 10, kNarrowestWidth - 20, 18}, question, TextAlign::centred);

    const ConfirmationLayout fit = LayOutConfirmation(gui().TextWidth(text, question));
    if (fit.width > kNarrowestWidth) {
        const int top = gui().WindowPosition(window_).y;
        gui().SetClientSize(window_, fit.width, kClientHeight);
        gui().MoveWindow(window_, {gui().FirstDisplayWidth() / 2 - fit.width / 2, top});
        gui().SetGeometry(text, fit.question);
    }
    yesButton_ = Button(fit.yes, "Ja");
    noButton_ = Button(fit.no, "Nein");
    gui().SetDefaultButton(window_, yesButton_);
    gui().SetCancelButton(window_, noButton_);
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
        program_.DeleteMarked();
    } else if (event.control == noButton_) {
        Close();
    }
}

}  // namespace tonvaro
