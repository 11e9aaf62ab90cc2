// The keyboard in the windows: Enter presses the default button and Escape the cancel button,
// with the same outcome as a click on them, wherever the focus is but on another button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// A small list shared by most cases: artist A at index 0 with a1 and a2, artist Q at index 1 with
// q1. The cases below select by these indices, so a change in the order here changes what they
// edit or delete.
ListSpec TwoArtists() {
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"a1"}, {"a2"}}}, {"Q", {{"q1"}}}};
    return plan;
}

// A window opened and filled in as the user would, up to the press of one of its buttons.
struct KeyCase {
    // Only names the case in the failure trace.
    const char* window;
    // Brings a fresh harness to the point just before the press and returns the id of the window
    // to press in. It runs once per harness, so both ways of pressing start from the same state.
    std::function<WindowId(AppHarness&)> open;
    std::string defaultButton;  // pressed by Enter
    std::string cancelButton;   // pressed by Escape
};

const std::vector<KeyCase>& Cases() {
    // Built on the first call and kept until the program ends, so the references that the test
    // loops hold stay valid.
    static const std::vector<KeyCase> cases = {
        {"chooser at the start",
         [](AppHarness& h) {
             // The chooser is itself the window under test, so this case writes the files and
             // starts the program by hand instead of using LoadList, and stops with a list chosen
             // but not yet accepted.
             h.WriteList("liste.dat", TwoArtists());
             h.WriteProgramData({{"Liste", "liste.dat"}});
             // EXPECT rather than ASSERT, because the fatal assertions of GoogleTest return
             // without a value and so don't compile in a function that returns one.
             EXPECT_TRUE(h.Start());
             h.gui.ChooseItem(h.ChooserControls().listChoice, 1);
             h.Settle();
             return h.Chooser();
         },
         kAcceptText, "Abbrechen"},
        {"artist dialog",
         [](AppHarness& h) {
             LoadList(h, TwoArtists());
             OpenManagement(h);
             ClickAndSettle(h, ManagementControls(h).addArtistButton);
             h.gui.Type(ArtistDialogControls(h).nameField, "Z");
             return h.app.Windows().artistDialog.id;
         },
         kAcceptText, "Abbrechen"},
        {"title dialog",
         [](AppHarness& h) {
             LoadList(h, TwoArtists());
             OpenManagement(h);
             // Selects Q, the artist at index 1, before the dialog for a new title is opened.
             SelectInManagement(h, 1);
             ClickAndSettle(h, ManagementControls(h).addTitleButton);
             h.gui.Type(TitleDialogControls(h).titleField, "neu");
             return h.app.Windows().titleDialog.id;
         },
         kAcceptText, "Abbrechen"},
        {"confirmation dialog",
         [](AppHarness& h) {
             LoadList(h, TwoArtists());
             OpenManagement(h);
             // Artist 0, title 1 is a2, so "Ja" leaves A with a1 alone while "Nein" keeps both.
             SelectInManagement(h, 0, 1);
             ClickAndSettle(h, ManagementControls(h).deleteTitleButton);
             return h.app.Windows().confirmation.id;
         },
         "Ja", "Nein"},
        {"title picker",
         [](AppHarness& h) {
             LoadList(h, TwoArtists());
             h.gui.Click(h.MainControls().pickButton);
             h.Settle();
             h.gui.ClickRow(h.PickerControls().titleView, 1);
             h.Settle();
             return h.app.Windows().titlePicker.id;
         },
         Utf8ToWindows1252("Auswählen"), "Abbrechen"},
    };
    return cases;
}

// What a press left behind: the list, the open windows, the main window's lines, the files.
std::vector<std::string> Outcome(AppHarness& h) {
    // Everything is flattened into strings, so that two runs compare with a single EXPECT_EQ and a
    // failure prints the lines that differ.
    std::vector<std::string> lines = Outline(h.app.List());
    for (const WindowId window : h.gui.OpenWindows()) {
        // Windows are recorded by title rather than by id, since the ids belong to one harness and
        // the outcomes compared come from two.
        lines.push_back("open: " + h.gui.WindowTitle(window));
    }
    // An id of 0 means the window isn't open, as when the chooser is cancelled before any list was
    // loaded; there is no next title line to read then.
    if (h.app.Windows().mainWindow.id != 0) {
        lines.push_back(h.Text(h.MainControls().nextTitleLabel));
    }
    lines.push_back(h.app.Ended() ? "ended" : "running");
    // The files count as well, so a press that changes the list in memory but saves differently is
    // noticed.
    lines.push_back(FileContent(h.File("liste.dat")));
    lines.push_back(FileContent(h.File("Data.dat")));
    return lines;
}

enum class Role { accept, cancel };

// Opens the case in a harness of its own and presses the button by its caption. The harness is
// gone on return; only the strings of the outcome remain for comparison.
std::vector<std::string> PressWithTheMouse(const KeyCase& c, Role role) {
    AppHarness h;
    const WindowId window = c.open(h);
    h.Press(window, role == Role::accept ? c.defaultButton : c.cancelButton);
    return Outcome(h);
}

std::vector<std::string> PressWithTheKeyboard(const KeyCase& c, Role role) {
    AppHarness h;
    const WindowId window = c.open(h);
    // A user's key press goes to the window in front, so the opened window has to be that one for
    // the press below to stand for a real one.
    EXPECT_EQ(h.gui.ForegroundWindow(), window);
    if (role == Role::accept) {
        h.gui.PressEnter(window);
    } else {
        h.gui.PressEscape(window);
    }
    h.Settle();
    // Equal outcomes alone would also result if neither the click nor the key did anything; this
    // rules that out.
    EXPECT_FALSE(h.gui.IsOpen(window)) << "the press closed it";
    return Outcome(h);
}

TEST(Keyboard, EnterActsAsAClickOnTheDefaultButtonAndEscapeAsOneOnTheCancelButton) {
    for (const KeyCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        for (const Role role : {Role::accept, Role::cancel}) {
            SCOPED_TRACE(role == Role::accept ? "Enter" : "Escape");
            const std::vector<std::string> clicked = PressWithTheMouse(c, role);
            EXPECT_EQ(PressWithTheKeyboard(c, role), clicked);
        }
    }
}

TEST(Keyboard, TheOutcomesDifferSoTheComparisonMeansSomething) {
    for (const KeyCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        // If Outcome were too coarse to tell accepting from cancelling, the comparison in the test
        // above would pass even with the two keys swapped.
        EXPECT_NE(PressWithTheMouse(c, Role::accept), PressWithTheMouse(c, Role::cancel));
    }
}

TEST(Keyboard, TheMainWindowHasNeitherButtonAndSpacePressesTheFocusedOne) {
    AppHarness h;
    LoadList(h, TwoArtists());
    // An id of 0 stands for no such button, so Enter and Escape have nothing to press in this
    // window. The Escape at the end of the test confirms that the program keeps running.
    EXPECT_EQ(h.gui.Window(h.MainWindow()).defaultButton, 0);
    EXPECT_EQ(h.gui.Window(h.MainWindow()).cancelButton, 0);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), "||");
    h.gui.PressSpace(h.MainWindow());  // the play button has the focus since the click
    h.Settle();
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), ">");
    h.gui.PressEscape(h.MainWindow());
    h.Settle();
    EXPECT_FALSE(h.app.Ended());
}

// The main window while a title plays: what its lines and buttons show, the open windows.
std::vector<std::string> MainOutcome(AppHarness& h) {
    // Outcome holds only the next title's line. The current artist and title are added to show a
    // skip, and the play button's caption to show a pause.
    std::vector<std::string> lines = Outcome(h);
    const auto main = h.MainControls();
    for (const ControlId control : {main.artistLabel, main.titleLabel, main.playPauseButton}) {
        lines.push_back(h.Text(control));
    }
    return lines;
}

ListSpec ThreeArtists() {
    ListSpec plan;
    plan.artists = {{"A", {{"a1"}, {"a2"}}}, {"B", {{"b1"}}}, {"C", {{"c1"}}}};
    return plan;
}

// A title plays, another is next.
void StartPlaying(AppHarness& h) {
    LoadList(h, ThreeArtists());
    // The same draws are forced in each harness, after loading, so that runs compared with one
    // another choose the same titles and differ only by the key or click under test.
    h.ForceDraws({0, 1, 2, 0, 1, 2});
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    h.Wait(5'000);
}

TEST(Keyboard, TheMainWindowsKeysActAsItsButtons) {
    using Button = ControlId MainWindow::Controls::*;
    struct Case {
        KeyShortcut key;
        // A pointer to member, because control ids belong to one harness: the case names the
        // button, and the harness that is clicked looks up its own id for it.
        Button button;
    };
    // The title is already playing when the key comes, so mediaPlay is left out: it would change
    // nothing and fail the comparison with the untouched run. The next test covers it.
    const Case cases[] = {
        {KeyShortcut::controlSpace, &MainWindow::Controls::playPauseButton},
        {KeyShortcut::mediaPlayPause, &MainWindow::Controls::playPauseButton},
        {KeyShortcut::mediaPause, &MainWindow::Controls::playPauseButton},
        {KeyShortcut::controlRight, &MainWindow::Controls::skipButton},
        {KeyShortcut::mediaNext, &MainWindow::Controls::skipButton},
        {KeyShortcut::controlR, &MainWindow::Controls::randomButton},
        {KeyShortcut::controlF, &MainWindow::Controls::pickButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Three programs are brought to the same point: one left alone, one clicked, one given the
        // key. The key must match the click and differ from the untouched one, which shows that
        // the click had an effect too.
        AppHarness untouched;
        StartPlaying(untouched);
        untouched.Settle();
        AppHarness clicked;
        StartPlaying(clicked);
        clicked.gui.Click(clicked.MainControls().*c.button);
        clicked.Settle();
        AppHarness pressed;
        StartPlaying(pressed);
        pressed.gui.PressKeyShortcut(pressed.MainWindow(), c.key);
        pressed.Settle();
        EXPECT_EQ(MainOutcome(pressed), MainOutcome(clicked));
        EXPECT_NE(MainOutcome(pressed), MainOutcome(untouched)) << "the key did something";
    }
}

// Each key is pressed once where it must do nothing and once where it must act. If they merely
// toggled, the first mediaPlay would show ">" and the second mediaPause "||".
TEST(Keyboard, MediaPlayAndPauseKeysOnlyEverPlayOrPause) {
    AppHarness h;
    StartPlaying(h);
    const ControlId button = h.MainControls().playPauseButton;
    h.gui.PressKeyShortcut(h.MainWindow(), KeyShortcut::mediaPlay);
    h.Settle();
    EXPECT_EQ(h.Text(button), "||") << "it plays on";
    h.gui.PressKeyShortcut(h.MainWindow(), KeyShortcut::mediaPause);
    h.Settle();
    EXPECT_EQ(h.Text(button), ">");
    h.gui.PressKeyShortcut(h.MainWindow(), KeyShortcut::mediaPause);
    h.Settle();
    EXPECT_EQ(h.Text(button), ">") << "it stays paused";
    h.gui.PressKeyShortcut(h.MainWindow(), KeyShortcut::mediaPlay);
    h.Settle();
    EXPECT_EQ(h.Text(button), "||");
}

TEST(Keyboard, TheMainWindowOpensWithTheFocusOnPlayAndItsTooltipsNameTheKeys) {
    AppHarness h;
    LoadList(h, TwoArtists());
    const auto main = h.MainControls();
    // Nothing has been clicked in this window yet, so the focus is the one it opens with, and the
    // Space below reaches the play button without any help.
    EXPECT_EQ(h.gui.Window(h.MainWindow()).focus, main.playPauseButton);
    h.gui.PressSpace(h.MainWindow());
    h.Settle();
    EXPECT_EQ(h.Text(main.playPauseButton), "||") << "Space at once plays";
    struct Case {
        ControlId button;
        const char* key;
    };
    for (const Case& c :
         {Case{main.playPauseButton, "(Strg+Leertaste)"}, Case{main.pickButton, "(Strg+F)"},
          Case{main.randomButton, "(Strg+R)"}, Case{main.skipButton, "(Strg+Rechts)"}}) {
        // Only the key's name in brackets is looked for, so the rest of the tooltip may be
        // reworded freely.
        EXPECT_NE(h.gui.Control(c.button).toolTip.find(c.key), std::string::npos) << c.key;
    }
}

// Escape closes the management window and the overview as their close boxes do, saving as they do.
TEST(Keyboard, EscapeClosesTheManagementWindowAndTheOverviewAsTheirCloseBoxes) {
    struct Case {
        const char* window;
        std::function<WindowId(AppHarness&)> open;
    };
    const Case cases[] = {
        {"management window",
         [](AppHarness& h) {
             LoadList(h, TwoArtists());
             OpenManagement(h);
             // MaxPos goes from 5 to 7 and the field is left, which gives the closing a change to
             // save; Outcome reads the list file, so both ways of closing must write the same.
             h.gui.ReplaceText(ManagementControls(h).maxPosField, "7");
             h.gui.LeaveField(ManagementControls(h).maxPosField);
             h.Settle();
             return h.app.Windows().management.id;
         }},
        {"overview",
         [](AppHarness& h) {
             LoadList(h, TwoArtists());
             OpenManagement(h);
             // The overview is opened from the management window, so the open windows in Outcome
             // also show whether both ways of closing leave the same ones behind.
             ClickAndSettle(h, ManagementControls(h).overviewButton);
             return h.app.Windows().overview.id;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        AppHarness boxed;
        boxed.gui.ClickCloseBox(c.open(boxed));
        boxed.Settle();
        AppHarness escaped;
        const WindowId window = c.open(escaped);
        escaped.gui.PressEscape(window);
        escaped.Settle();
        // Checked on its own, since the outcomes would also match if neither way closed the
        // window.
        EXPECT_FALSE(escaped.gui.IsOpen(window));
        EXPECT_EQ(Outcome(escaped), Outcome(boxed));
    }
}

}  // namespace
}  // namespace tonvaro::testing
