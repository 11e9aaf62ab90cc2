// The confirmation dialog: sized to its question, the exclamation beep, "Ja" and "Nein", and the
// guard that keeps it modal for the management window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/confirmation_dialog.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// These tests check the dialog's layout as pure arithmetic, then the dialog itself as it opens
// from the delete buttons of the management window on a fake GUI. Each run loads a list, opens the
// management window and clicks a button, in that order, and then reads back the windows, controls
// and beeps the fake recorded. Window texts are compared as Windows-1252 bytes, so W converts the
// UTF-8 literals that hold umlauts.
std::string W(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

TEST(ConfirmationLayout, IsAtLeast200WideAndPlacesTheButtonsWithIntegerArithmetic) {
    struct Case {
        int questionWidth;
        ConfirmationLayout layout;
    };
    // The window is the question plus 10 pixels on either side, but at least 200, so 180 and 181
    // lie on the two sides of the limit. A button takes a quarter of the window rounded down: 270
    // / 4 gives 67 and 1020 / 4 gives 255. Even an empty question keeps a field 180 wide.
    const Case cases[] = {
        {0, {200, {10, 10, 180, 18}, {45, 30, 50, 25}, {105, 30, 50, 25}}},
        {180, {200, {10, 10, 180, 18}, {45, 30, 50, 25}, {105, 30, 50, 25}}},
        {181, {201, {10, 10, 181, 18}, {45, 30, 50, 25}, {105, 30, 50, 25}}},
        {250, {270, {10, 10, 250, 18}, {60, 30, 67, 25}, {141, 30, 67, 25}}},
        {1000, {1020, {10, 10, 1000, 18}, {229, 30, 255, 25}, {535, 30, 255, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questionWidth);
        const ConfirmationLayout layout = LayOutConfirmation(c.questionWidth);
        EXPECT_EQ(layout.width, c.layout.width);
        EXPECT_EQ(layout.question, c.layout.question);
        EXPECT_EQ(layout.yes, c.layout.yes);
        EXPECT_EQ(layout.no, c.layout.no);
    }
}

// Every question of the management window is wider than 180 pixels in the fake's measure, so
// the dialog always widens here; the 200-pixel case is the layout table's above.
TEST(ConfirmationDialog, WidensToTheQuestionAroundTheMiddleOfTheDisplay) {
    struct Case {
        // A pointer to member, because the button's id is known only once the management window of
        // that case is open.
        ControlId ManagementWindow::Controls::*button;
        std::string artist;
        int displayWidth;
        const char* caption;
        std::string question;
    };
    const std::string longName(300, 'x');
    // The questions are already Windows-1252 here, while the captions are converted at the
    // comparison.
    const Case cases[] = {
        {&ManagementWindow::Controls::deleteTitleButton, "A", 1920, "Tonvaro - Titel löschen",
         W("Soll der Titel 'eins' wirklich vom Interpreten 'A' gelöscht werden?")},
        {&ManagementWindow::Controls::deleteArtistButton, "A", 1920, "Tonvaro - Interpret löschen",
         W("Soll der Interpret 'A' wirklich mit all seinen Titeln gelöscht werden?")},
        // Wider than the display: the window goes beyond it and the left edge is negative.
        {&ManagementWindow::Controls::deleteArtistButton, longName, 1200,
         "Tonvaro - Interpret löschen",
         "Soll der Interpret '" + longName +
             W("' wirklich mit all seinen Titeln gelöscht werden?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // A new harness for each case, so the beeps counted below come from this dialog alone.
        AppHarness h;
        h.gui.SetFirstDisplayWidth(c.displayWidth);
        ListSpec plan;
        plan.artists = {{c.artist, {{"eins"}}}};
        LoadList(h, plan);
        OpenManagement(h);
        ClickAndSettle(h, ManagementControls(h).*c.button);
        const WindowId dialog = h.app.Windows().confirmation.id;
        // An id of 0 means that no dialog is open, and there would be no window to look up.
        ASSERT_NE(dialog, 0);
        const FakeWindow& w = h.gui.Window(dialog);
        // One byte is one character in Windows-1252, so size() counts the letters. In UTF-8 the
        // "ö" of "gelöscht" would count twice and the expected width would be too large.
        const ConfirmationLayout layout =
            LayOutConfirmation(static_cast<int>(c.question.size()) * FakeGui::kDefaultCharWidth);
        EXPECT_EQ(w.title, W(c.caption));
        EXPECT_EQ(w.frame, WindowFrame::titleOnly);
        EXPECT_EQ(w.placement, WindowPlacement::centred);
        EXPECT_TRUE(w.shown);
        EXPECT_EQ(w.clientWidth, layout.width);
        // The height does not depend on the question: the buttons end at 30 + 25 = 55, and 10
        // pixels remain below them.
        EXPECT_EQ(w.clientHeight, 65);
        // The top edge of the first, centred placement stays.
        EXPECT_EQ(w.position, (Point{c.displayWidth / 2 - layout.width / 2,
                                     (FakeGui::kScreenHeight - 65) / 2}));
        ASSERT_EQ(w.controls.size(), 3u);
        const ConfirmationDialog::Controls ids = h.app.Windows().confirmation.controls;
        const FakeControl& question = h.gui.Control(ids.question);
        EXPECT_EQ(question.text, c.question);  // never cut
        EXPECT_EQ(question.align, TextAlign::centred);
        EXPECT_EQ(question.rect, layout.question);
        EXPECT_EQ(h.gui.Control(ids.yesButton).text, "Ja");
        EXPECT_EQ(h.gui.Control(ids.yesButton).rect, layout.yes);
        EXPECT_EQ(h.gui.Control(ids.noButton).text, "Nein");
        EXPECT_EQ(h.gui.Control(ids.noButton).rect, layout.no);
        EXPECT_EQ(h.gui.Beeps(), std::vector<BeepSound>{BeepSound::exclamation});
        // The dialog must be in front without a click of the user's.
        EXPECT_EQ(h.gui.ForegroundWindow(), dialog);
    }
}

TEST(ConfirmationDialog, ClickingTheManagementWindowBringsItForwardAndNeinDeletesNothing) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}, {"zwei"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    ClickAndSettle(h, ManagementControls(h).deleteTitleButton);
    const WindowId dialog = h.app.Windows().confirmation.id;
    // The other delete button is clicked on purpose: if the guard let the click through, the
    // dialog or the marks would change to the artist. Instead the open dialog flashes once and the
    // standard beep follows the first exclamation.
    h.gui.Click(ManagementControls(h).deleteArtistButton);
    h.Settle();
    // The same id shows that the first dialog stayed and no second one took its place.
    EXPECT_EQ(h.app.Windows().confirmation.id, dialog);
    EXPECT_EQ(h.gui.ForegroundWindow(), dialog);
    EXPECT_EQ(h.gui.Window(dialog).flashes, 1);
    EXPECT_EQ(h.gui.Beeps(), (std::vector<BeepSound>{BeepSound::exclamation, BeepSound::standard}));
    // The marks are still those of the title.
    EXPECT_EQ(h.app.Marks().artistIndex, 0);
    EXPECT_EQ(h.app.Marks().titleIndex, 0);
    h.Press(dialog, "Nein");
    EXPECT_EQ(h.app.Windows().confirmation.id, 0);
    EXPECT_EQ(Outline(h.app.List()), std::vector<std::string>{"A: eins@0, zwei@0"});
    // "Ja" after a new question deletes what that question named.
    SelectInManagement(h, 0, 1);
    ClickAndSettle(h, ManagementControls(h).deleteTitleButton);
    h.Press(h.app.Windows().confirmation.id, "Ja");
    EXPECT_EQ(Outline(h.app.List()), std::vector<std::string>{"A: eins@0"});
}

}  // namespace
}  // namespace tonvaro::testing
