// What a screen reader is told of every window: each control has a name, none is a bare symbol,
// a label beside a control names it, and the play button's name follows what a click does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/text_encoding.h"
#include "ui/app_harness.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// What some controls show says nothing when read out.
const std::set<std::string> kSymbols = {">", "||", "->", "...", "", " "};

bool TakesALabel(ControlKind kind) {
    return kind == ControlKind::edit || kind == ControlKind::spinBox ||
           kind == ControlKind::dropDown;
}

// The static text whose middle is on the control's row and that ends at most 10 pixels before it
// (or runs into it).
ControlId LabelBeside(const FakeGui& gui, const FakeWindow& window, const FakeControl& control) {
    ControlId nearest = 0;
    int nearestEnd = 0;
    for (const ControlId id : window.controls) {
        const FakeControl& other = gui.Control(id);
        const Rect& l = other.rect;
        const Rect& c = control.rect;
        const int middle = l.y + l.height / 2;
        const bool sameRow = c.y <= middle && middle < c.y + c.height;
        const int end = l.x + l.width;
        if (other.kind == ControlKind::staticText && sameRow && l.x < c.x && end >= c.x - 10 &&
            end > nearestEnd) {
            nearest = id;
            nearestEnd = end;
        }
    }
    return nearest;
}

void ExpectEveryControlNamed(const AppHarness& h, WindowId window, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(window, 0);
    const FakeWindow& w = h.gui.Window(window);
    for (const ControlId id : w.controls) {
        const FakeControl& control = h.gui.Control(id);
        const std::string name = h.gui.AccessibleName(id);
        SCOPED_TRACE(::testing::Message() << "control " << id << " \"" << control.text << "\"");
        EXPECT_FALSE(kSymbols.contains(name)) << "named \"" << name << "\"";
        if (!TakesALabel(control.kind)) {
            continue;
        }
        if (const ControlId label = LabelBeside(h.gui, w, control); label != 0) {
            EXPECT_EQ(name, h.gui.Control(label).text) << "its label names it";
        }
    }
}

// A list of two artists, whose titles have videos, playing; every window is brought up as the
// user does, and each is looked at while it is open.
TEST(AccessibleNames, EveryControlOfEveryWindowHasANameThatSaysWhatItIs) {
    AppHarness h;
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"Die Ärzte", {{"Schrei nach Liebe", 239'000, false, 0, 0, 0, 0, 80, "v1", 1}}},
                    {"Queen", {{"Bohemian Rhapsody", 354'000, false, 0, 0, 0, 0, 70, "v2", 1}}}};
    for (ArtistSpec& artist : plan.artists) {
        artist.name = Utf8ToWindows1252(artist.name);
    }
    h.WriteList("liste.dat", plan);
    h.WriteProgramData({{"Liste", "liste.dat"}},
                       {{"Portal", "https://video.example/watch?v=[ID]", 1}});
    ASSERT_TRUE(h.Start());
    ExpectEveryControlNamed(h, h.Chooser(), "chooser at start");
    h.gui.ChooseItem(h.ChooserControls().listChoice, 1);
    h.Settle();
    ExpectEveryControlNamed(h, h.Chooser(), "chooser with a list selected");
    h.Press(h.Chooser(), kAcceptText);
    ClickAndSettle(h, h.MainControls().playPauseButton);
    ExpectEveryControlNamed(h, h.MainWindow(), "main window");

    ClickAndSettle(h, h.MainControls().pickButton);
    ExpectEveryControlNamed(h, h.Picker(), "title picker");
    OpenManagement(h);
    const ManagementWindow::Controls management = ManagementControls(h);
    ExpectEveryControlNamed(h, h.Windows().management.id, "management window");
    ClickAndSettle(h, management.overviewButton);
    ExpectEveryControlNamed(h, h.Windows().overview.id, "overview");
    ClickAndSettle(h, management.chooserButton);
    ExpectEveryControlNamed(h, h.Chooser(), "chooser from the management window");

    // The dialogs one at a time: each keeps the management window from opening another.
    using WindowOf = WindowId (*)(const WindowTable&);
    const WindowOf artistDialog = [](const WindowTable& t) { return t.artistDialog.id; };
    const WindowOf titleDialog = [](const WindowTable& t) { return t.titleDialog.id; };
    const WindowOf confirmation = [](const WindowTable& t) { return t.confirmation.id; };
    const struct {
        const char* what;
        ControlId button;
        WindowOf window;
        const char* cancel;
    } dialogs[] = {
        {"new artist", management.addArtistButton, artistDialog, "Abbrechen"},
        {"artist renamed", management.changeArtistButton, artistDialog, "Abbrechen"},
        {"new title", management.addTitleButton, titleDialog, "Abbrechen"},
        {"title changed", management.changeTitleButton, titleDialog, "Abbrechen"},
        {"confirmation", management.deleteTitleButton, confirmation, "Nein"},
    };
    SelectInManagement(h, 0, 0);
    for (const auto& dialog : dialogs) {
        ClickAndSettle(h, dialog.button);
        const WindowId window = dialog.window(h.Windows());
        ExpectEveryControlNamed(h, window, dialog.what);
        h.Press(window, dialog.cancel);
        ASSERT_FALSE(h.gui.IsOpen(window)) << dialog.what;
    }
}

TEST(AccessibleNames, ThePlayButtonIsNamedByWhatAClickDoesAndTheArrowByTheVideo) {
    AppHarness h;
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"eins", 100'000, false, 0, 0, 0, 0, 50, "v1", 1}, {"zwei"}}}};
    LoadList(h, plan, {{"Portal", "https://video.example/watch?v=[ID]", 1}});
    const MainWindow::Controls main = h.MainControls();
    EXPECT_EQ(h.gui.AccessibleName(main.videoButton), Utf8ToWindows1252("Video im Browser öffnen"));
    EXPECT_EQ(h.gui.AccessibleName(main.playPauseButton), "Abspielen");
    const struct {
        const char* after;
        const char* name;
    } steps[] = {{"the first start", "Pause"}, {"a pause", "Abspielen"}, {"the resume", "Pause"}};
    for (const auto& step : steps) {
        ClickAndSettle(h, main.playPauseButton);
        EXPECT_EQ(h.gui.AccessibleName(main.playPauseButton), step.name) << "after " << step.after;
    }
    // A list loaded again: ">" again, and named so.
    h.app.LoadList(0);
    EXPECT_EQ(h.gui.AccessibleName(main.playPauseButton), "Abspielen");
}

}  // namespace
}  // namespace tonvaro::testing
