/*
 * Shows a yes/no question in a window sized to its text and starts the deletion when the answer is
 * yes. Ask builds the window and returns without an answer; the answer reaches Handle later as an
 * event. All ways out close the window, and just the yes button goes on to DeleteMarked.
 */
#include "ui/confirmation_dialog.h"

#include <algorithm>
#include <string>

namespace tonvaro {
namespace {

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kCaptionPrefix = "Tonvaro - ";
const std::string kYes = "Ja";
const std::string kNo = "Nein";

constexpr int kNarrowestWidth = 200;
constexpr int kClientHeight = 65;

}  // namespace

// The buttons mirror each other about the middle. A question of 380 gives w = 400: yes spans 90 to
// 190 and no 210 to 310, leaving 90 free on both sides.
ConfirmationLayout LayOutConfirmation(int questionWidth) {
    const int w = std::max(questionWidth + 20, kNarrowestWidth);
    return {w,
            {10, 10, w - 20, 18},
            {w / 8 + w / 10, 30, w / 4, 25},
            {5 * w / 8 - w / 10, 30, w / 4, 25}};
}

void ConfirmationDialog::Ask(const std::string& caption, const std::string& question) {
    CreateCentred(kCaptionPrefix + caption, kNarrowestWidth, kClientHeight, WindowFrame::titleOnly);
    controls_.question = Label({10, 10, kNarrowestWidth - 20, 18}, question, TextAlign::centred);

    // The text is measured through its label, so the window and label must exist first; they start
    // at the narrowest size and are widened here if needed.
    const ConfirmationLayout fit =
        LayOutConfirmation(Gui().TextWidth(controls_.question, question));
    if (fit.width > kNarrowestWidth) {
        const int top = Gui().WindowPosition(window_).y;
        Gui().SetClientSize(window_, fit.width, kClientHeight);
        // Centres the wider window again and keeps its height on screen: on a display 1920 wide, a
        // width of 400 puts it at x = 760. A window wider than the display gets a negative x.
        Gui().MoveWindow(window_, {Gui().FirstDisplayWidth() / 2 - fit.width / 2, top});
        Gui().SetGeometry(controls_.question, fit.question);
    }
    controls_.yesButton = Button(fit.yes, kYes);
    controls_.noButton = Button(fit.no, kNo);
    Gui().SetDefaultButton(window_, controls_.yesButton);
    Gui().SetCancelButton(window_, controls_.noButton);
    Gui().Beep(BeepSound::exclamation);
    Gui().ShowWindow(window_);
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
    if (event.control == controls_.yesButton) {
        Close();
        program_.DeleteMarked();
    } else if (event.control == controls_.noButton) {
        Close();
    }
}

}  // namespace tonvaro
