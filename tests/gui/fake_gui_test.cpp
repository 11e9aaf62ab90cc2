/*
 * Drives a FakeGui from two sides, as the program that creates and changes windows and as the user
 * who clicks and types, and compares the events that come out. What the user does goes into a
 * queue, and WaitEvent takes out one event per call, so a test has to empty the queue before it
 * can tell what a later action adds. File, text and message requesters are answered from a script
 * that must be filled before they are called. Wrong use by a test shows as a non-fatal GoogleTest
 * failure, which EXPECT_NONFATAL_FAILURE catches; it wants exactly one failure, with the given
 * text in it.
 */
#include "support/fake_gui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tonvaro {
namespace {

// For comparison with what WaitEvent returns. The members of Event after the type, such as
// shortcut and track, keep their defaults.
Event ControlEvent(WindowId window, ControlId control, ControlEventType type) {
    return {EventKind::control, window, control, type};
}

// An activation has no kind of its own: it arrives as EventKind::other with the window set and no
// control.
Event Activation(WindowId window) {
    return {EventKind::other, window};
}

// The size and the centred placement are fixed because WindowsFollowTheUserAndTheProgram works out
// the expected position from 300 by 200. The title is taken by value and moved into the spec.
WindowSpec WindowLayout(std::string title, WindowFrame frame = WindowFrame::closeAndMinimise) {
    return {std::move(title), 300, 200, frame, WindowPlacement::centred, {}};
}

class FakeGuiTest : public ::testing::Test {
  protected:
    // A shown window whose activation has been taken from the queue already.
    WindowId OpenWindow(WindowFrame frame = WindowFrame::closeAndMinimise) {
        const WindowId window = gui.CreateWindow(WindowLayout("Fenster", frame));
        gui.ShowWindow(window);
        // Checks the activation as well as removing it, so a test that starts from here can list
        // its own events and nothing else.
        EXPECT_EQ(gui.WaitEvent(0), Activation(window));
        return window;
    }

    // Every queued event, each taken by its own wait.
    std::vector<Event> Drain() {
        std::vector<Event> events;
        // The event of kind none that an empty queue returns ends the loop and is not stored, so
        // draining an empty queue gives an empty vector. The waits also move LastInputWindow on,
        // as waits in a test body do.
        for (Event event = gui.WaitEvent(0); event.kind != EventKind::none;
             event = gui.WaitEvent(0)) {
            events.push_back(event);
        }
        return events;
    }

    FakeGui gui;
};

TEST_F(FakeGuiTest, OnlyATextFieldTakesAMaximum) {
    const WindowId window = OpenWindow();
    const ControlId path =
        gui.CreateEdit(window, {0, 20, 50, 20}, "", EditStyle::plain, FieldContent::path);
    // CreateEdit made this field too, but with FieldContent::path, and that content is what
    // SetMaxLength refuses.
    EXPECT_NONFATAL_FAILURE(gui.SetMaxLength(path, 4), "is no text field");
}

TEST_F(FakeGuiTest, ProgrammaticChangesProduceNoEvents) {
    const WindowId window = OpenWindow();
    // One control of each sort whose setters are called below. The ones that can hold a value
    // start with a different one from what is set later, so a setter that did nothing would show
    // in the checks at the end.
    const ControlId label = gui.CreateStaticText(window, {0, 0, 50, 20}, "a", TextAlign::left);
    const ControlId edit =
        gui.CreateEdit(window, {0, 20, 50, 20}, "", EditStyle::plain, FieldContent::text);
    const ControlId option = gui.CreateOptionButton(window, {0, 40, 50, 20}, "o", 1);
    const ControlId dropDown = gui.CreateDropDown(window, {0, 60, 50, 80});
    const ControlId view = gui.CreateListView(window, {0, 80, 200, 80}, {{"Name", 100}});
    const ControlId bar = gui.CreateTrackBar(window, {0, 160, 100, 20}, 0, 200);
    const ControlId spin = gui.CreateSpinBox(window, {100, 160, 40, 20}, 0, 100, 5);
    gui.Type(edit, "x");  // the field has the focus, so program changes could look like typing
    // One character was typed into a window already in front, hence one event and no activation.
    // Draining it here matters: left in the queue, it would spoil the check for an empty queue
    // below.
    ASSERT_EQ(Drain().size(), 1u);

    gui.SetText(label, "b");
    gui.SetText(edit, "neu");
    gui.SetToolTip(edit, "Hinweis");
    gui.SetFont(label, {"Arial", 12, true});
    gui.SetGeometry(label, {1, 1, 10, 10});
    gui.SetChecked(option, true);
    // The entries have to be there before entry 1 can be selected, just as the bar's range is set
    // before its value: 40 fits into 0 to 50.
    gui.SetItems(dropDown, {"eins", "zwei"});
    gui.SelectItem(dropDown, 1);
    gui.AddRow(view, {"Zeile"}, Rgb{191, 191, 191});
    gui.SelectRow(view, 0);
    gui.SetRange(bar, 0, 50);
    gui.SetValue(bar, 40);
    gui.SetValue(spin, 7);
    gui.SetEnabled(edit, false);  // passes the focus on: the program's doing, no focusLost
    gui.MoveWindow(window, {5, 5});
    gui.SetClientSize(window, 310, 210);
    // The window is neither minimised nor behind another, so these calls leave the foreground as
    // it is and no activation is due.
    gui.RestoreWindow(window);
    gui.ActivateWindow(window);
    gui.FlashWindow(window);

    EXPECT_TRUE(Drain().empty());
    // Shows that the setters took effect. Without this the empty queue could also mean that the
    // calls did nothing.
    EXPECT_EQ(gui.GetText(dropDown), "zwei");
    EXPECT_EQ(gui.GetValue(bar), 40);
    EXPECT_TRUE(gui.IsChecked(option));
}

TEST_F(FakeGuiTest, ActivationsAreReportedOnlyWhenTheForegroundChanges) {
    const WindowId first = gui.CreateWindow(WindowLayout("A"));
    const WindowId second = gui.CreateWindow(WindowLayout("B"));
    gui.ActivateWindow(first);  // hidden: nothing to activate
    EXPECT_EQ(gui.ForegroundWindow(), 0);

    // Three shows and one activation make three events, not four: the second show of first finds
    // it in front already. A window that drops behind another reports nothing itself.
    gui.ShowWindow(first);
    gui.ShowWindow(first);
    gui.ShowWindow(second);
    gui.ActivateWindow(first);

    // The parentheses around the vector are needed, since the preprocessor would take the commas
    // inside the braces as separators between macro arguments.
    EXPECT_EQ(Drain(),
              (std::vector<Event>{Activation(first), Activation(second), Activation(first)}));
    EXPECT_EQ(gui.ForegroundWindow(), first);
}

TEST_F(FakeGuiTest, EachWaitHandsOutOneEventInOrderAndNamesItsWindow) {
    const WindowId first = OpenWindow();
    const ControlId firstButton = gui.CreateButton(first, {0, 0, 50, 20}, "A");
    const WindowId second = OpenWindow();
    const ControlId secondButton = gui.CreateButton(second, {0, 0, 50, 20}, "B");

    gui.Click(secondButton);
    gui.Click(secondButton);
    gui.Click(firstButton);
    // Three clicks queue four events, because the click on firstButton has to bring its window to
    // the front first.
    ASSERT_EQ(gui.QueuedEvents(), 4u);

    const std::vector<Event> expected = {
        ControlEvent(second, secondButton, ControlEventType::clicked),
        ControlEvent(second, secondButton, ControlEventType::clicked),
        Activation(first),
        ControlEvent(first, firstButton, ControlEventType::clicked),
    };
    for (const Event& event : expected) {
        EXPECT_EQ(gui.WaitEvent(300), event);
        // LastInputWindow follows the event just handed out, not the one queued last. After the
        // first wait it is second, although the input to first has long been queued.
        EXPECT_EQ(gui.LastInputWindow(), event.window);
    }
    EXPECT_EQ(gui.WaitEvent(300).kind, EventKind::none);
    // A wait that finds nothing leaves the last input window as it was.
    EXPECT_EQ(gui.LastInputWindow(), first);
}

TEST_F(FakeGuiTest, LeavingAnEditFieldReportsFocusLostBeforeTheNextControlsEvent) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {0, 0, 80, 20}, "", EditStyle::plain, FieldContent::text);
    const ControlId label = gui.CreateStaticText(window, {0, 20, 80, 20}, "Pfad:", TextAlign::left);
    const ControlId button = gui.CreateButton(window, {0, 40, 80, 20}, "OK");
    const WindowId other = OpenWindow();
    const ControlId otherButton = gui.CreateButton(other, {0, 0, 80, 20}, "B");

    gui.Type(edit, "ab");    // activates the window, focus into the field
    gui.Click(label);        // a static text takes no focus
    gui.Click(button);       // the focus moves
    gui.Type(edit, "c");     // back into the field
    gui.Click(otherButton);  // another window: the field loses the focus with its window
    gui.SwitchTo(window);    // the field has the focus again ...
    gui.LeaveField(edit);    // ... and Tab moves it on to the button

    // The click on the label leaves no trace, so the two changes for "ab" are followed directly by
    // the events of the button. Within one window focusLost comes before the next control's event.
    // When the window changes, the new window's activation comes first, then focusLost of the old
    // field, then the click. Getting the focus back through SwitchTo reports the activation alone.
    EXPECT_EQ(Drain(), (std::vector<Event>{
                           Activation(window),
                           ControlEvent(window, edit, ControlEventType::changed),
                           ControlEvent(window, edit, ControlEventType::changed),
                           ControlEvent(window, edit, ControlEventType::focusLost),
                           ControlEvent(window, button, ControlEventType::clicked),
                           ControlEvent(window, edit, ControlEventType::changed),
                           Activation(other),
                           ControlEvent(window, edit, ControlEventType::focusLost),
                           ControlEvent(other, otherButton, ControlEventType::clicked),
                           Activation(window),
                           ControlEvent(window, edit, ControlEventType::focusLost),
                       }));
    // The second Type added its "c" to the end of the text instead of replacing it.
    EXPECT_EQ(gui.GetText(edit), "abc");
    EXPECT_EQ(gui.Window(window).focus, button);
}

TEST_F(FakeGuiTest, AWindowActivatedWithoutFocusGivesItToItsFirstFocusableControl) {
    const WindowId window = gui.CreateWindow(WindowLayout("Tonvaro - Liste verwalten"));
    (void)gui.CreateStaticText(window, {10, 13, 40, 17}, "Name:", TextAlign::left);
    // Created before the edit field, like the static text above, so that taking simply the first
    // control, or the first that is no static text, would give the wrong focus.
    const ControlId disabled = gui.CreateButton(window, {0, 0, 1, 1}, "aus");
    gui.SetEnabled(disabled, false);
    const ControlId name =
        gui.CreateEdit(window, {50, 10, 340, 20}, "", EditStyle::plain, FieldContent::text);
    // The literal is split because a hex escape takes in all hex digits that follow: in one piece,
    // the "e" of "en" would become part of it.
    const ControlId close = gui.CreateButton(window, {268, 580, 123, 25},
                                             "Schlie\xDF"
                                             "en");
    gui.ShowWindow(window);
    // Showing the window has set the focus already. That reports nothing, as the list of events
    // below confirms.
    EXPECT_EQ(gui.Window(window).focus, name);

    gui.Click(close);  // the user never touched the field, and still it loses the focus
    EXPECT_EQ(Drain(), (std::vector<Event>{
                           Activation(window),
                           ControlEvent(window, name, ControlEventType::focusLost),
                           ControlEvent(window, close, ControlEventType::clicked),
                       }));
}

TEST_F(FakeGuiTest, TypingKeepsToTheFieldsStyle) {
    struct Case {
        EditStyle style;
        FieldContent content;
        std::string typed;
        std::string shown;
        // Number of changed events expected, one for each character the field accepts. These are
        // characters and not bytes, which makes a difference for paths.
        std::size_t events;
    };
    // Rejected characters neither show nor report: "a1b-2 " typed into a field for digits leaves
    // "12" and two events, and line breaks, tab and 7F are dropped from text. In the path case the
    // bytes C3 A4 are one character, so with "/" and "b" it makes three events from four accepted
    // bytes. Typing into a read-only field is no failure, it just changes nothing.
    const std::vector<Case> cases = {
        {EditStyle::plain, FieldContent::text, "a1\xE4", "a1\xE4", 3},
        {EditStyle::plain, FieldContent::text, "a\r\nb\t\x7F", "ab", 2},
        {EditStyle::digitsOnly, FieldContent::text, "a1b-2 ", "12", 2},
        {EditStyle::readOnly, FieldContent::text, "x", "", 0},
        {EditStyle::plain, FieldContent::path, "\xC3\xA4/b\n", "\xC3\xA4/b", 3},
    };
    for (const Case& c : cases) {
        // Adds the typed text to the message of a failing check, as all cases share the same
        // lines.
        SCOPED_TRACE(c.typed);
        const WindowId window = OpenWindow();
        const ControlId edit = gui.CreateEdit(window, {0, 0, 80, 20}, "", c.style, c.content);
        gui.Type(edit, c.typed);
        EXPECT_EQ(gui.GetText(edit), c.shown);
        EXPECT_EQ(Drain().size(), c.events);
        // The events of the case have been drained by now, so the next case starts with its own
        // window and an empty queue.
        gui.CloseWindow(window);
    }
}

TEST_F(FakeGuiTest, ErasingReportsOneChangeOnlyWhenThereWasText) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {0, 0, 80, 20}, "12", EditStyle::digitsOnly, FieldContent::text);
    gui.EraseText(edit);
    gui.EraseText(edit);
    gui.Type(edit, "3");
    gui.ReplaceText(edit, "7");
    // Erasing "12" gives one event, erasing the empty field none, typing "3" one. The other two
    // come from ReplaceText, which removes "3" and then types "7".
    EXPECT_EQ(Drain().size(), 4u);
    EXPECT_EQ(gui.GetText(edit), "7");
}

TEST_F(FakeGuiTest, InputThatNoControlTakesStillNamesItsWindow) {
    const WindowId behind = OpenWindow();
    const WindowId front = OpenWindow();
    const ControlId disabled = gui.CreateButton(front, {0, 0, 80, 20}, "Auswählen");
    gui.SetEnabled(disabled, false);

    gui.ClickCloseBox(behind);  // the close box does not activate the window behind
    // The request is a question to the program and closes nothing: the window stays open until
    // CloseWindow is called.
    EXPECT_EQ(gui.WaitEvent(0), (Event{EventKind::closeRequest, behind}));
    EXPECT_TRUE(gui.IsOpen(behind));
    EXPECT_EQ(gui.ForegroundWindow(), front);

    gui.Click(disabled);
    EXPECT_EQ(gui.WaitEvent(0).kind, EventKind::none);
    // The wait has returned no event, and yet it recorded the window that the click went to. A
    // program can thus learn that a window got input even when no control took it.
    EXPECT_EQ(gui.LastInputWindow(), front);
    EXPECT_EQ(gui.Window(front).focus, 0);
}

TEST_F(FakeGuiTest, OptionButtonsOfAGroupExcludeEachOther) {
    const WindowId window = OpenWindow();
    const ControlId mode0 = gui.CreateOptionButton(window, {0, 0, 80, 20}, "0", 1);
    const ControlId mode1 = gui.CreateOptionButton(window, {0, 20, 80, 20}, "1", 1);
    const ControlId alone = gui.CreateOptionButton(window, {0, 40, 80, 20}, "x", 2);
    // The two calls check one button in each group. Checking alone must leave mode0 as it is,
    // since they differ in the group number given last at creation.
    gui.SetChecked(mode0, true);
    gui.SetChecked(alone, true);

    gui.Click(mode1);
    gui.Click(mode1);  // choosing the checked one again is reported too

    // mode0 loses its mark through the first click without an event of its own. Both events name
    // the button that was clicked.
    EXPECT_EQ(Drain(), (std::vector<Event>{
                           ControlEvent(window, mode1, ControlEventType::clicked),
                           ControlEvent(window, mode1, ControlEventType::clicked),
                       }));
    EXPECT_FALSE(gui.IsChecked(mode0));
    EXPECT_TRUE(gui.IsChecked(mode1));
    EXPECT_TRUE(gui.IsChecked(alone));
}

TEST_F(FakeGuiTest, ACheckBoxTurnsOverAtEveryClickAndSpace) {
    const WindowId window = OpenWindow();
    const ControlId box = gui.CreateCheckBox(window, {0, 0, 200, 20}, "Interpreten trennen");
    const ControlId option = gui.CreateOptionButton(window, {0, 20, 80, 20}, "x", 1);
    gui.SetChecked(option, true);
    EXPECT_FALSE(gui.IsChecked(box));
    // SetChecked puts the box into the given state, while a click or the space key turns it over.
    // From here the box goes from true to false by the click and back to true by the key.
    gui.SetChecked(box, true);
    EXPECT_TRUE(gui.IsChecked(box));
    EXPECT_TRUE(Drain().empty());

    gui.Click(box);
    EXPECT_FALSE(gui.IsChecked(box));
    gui.PressSpace(window);  // the click gave it the focus
    EXPECT_TRUE(gui.IsChecked(box));
    const Event clicked = ControlEvent(window, box, ControlEventType::clicked);
    EXPECT_EQ(Drain(), (std::vector<Event>{clicked, clicked}));
    EXPECT_TRUE(gui.IsChecked(option)) << "a check box belongs to no group";
    EXPECT_EQ(gui.GetText(box), "Interpreten trennen");
}

TEST_F(FakeGuiTest, ListsReportEveryChoiceAlsoOfTheSelectedEntry) {
    const WindowId window = OpenWindow();
    const ControlId dropDown = gui.CreateDropDown(window, {0, 0, 80, 60});
    const ControlId view =
        gui.CreateListView(window, {0, 30, 200, 100}, {{"Titel", 100}, {"ID", 50}});
    gui.SetItems(dropDown, {"A", "Q"});
    // The view has two columns. The third text of this row is dropped, and the row after it, with
    // one text, gets an empty second cell, which is why RowTexts gives "zwei | " with nothing
    // after the separator.
    gui.AddRow(view, {"eins", "x", "ignoriert"}, std::nullopt);
    gui.AddRow(view, {"zwei"}, Rgb{191, 191, 191});

    gui.ChooseItem(dropDown, 1);
    gui.ChooseItem(dropDown, 1);
    gui.ClickRow(view, 1);
    gui.ClickRow(view, 1);

    EXPECT_EQ(Drain(), (std::vector<Event>{
                           ControlEvent(window, dropDown, ControlEventType::selection),
                           ControlEvent(window, dropDown, ControlEventType::selection),
                           ControlEvent(window, view, ControlEventType::selection),
                           ControlEvent(window, view, ControlEventType::selection),
                       }));
    EXPECT_EQ(gui.GetText(dropDown), "Q");
    EXPECT_EQ(gui.SelectedRow(view), 1);
    EXPECT_EQ(gui.RowTexts(view), (std::vector<std::string>{"eins | x", "zwei | "}));
    EXPECT_EQ(gui.RowTextColour(view, 1), (Rgb{191, 191, 191}));
    EXPECT_EQ(gui.RowTextColour(view, 0), std::nullopt);

    gui.SetItems(dropDown, {"B"});
    gui.ClearRows(view);
    // New items and cleared rows take the selection with them. Index 1, chosen above, would point
    // past the end of both lists now.
    EXPECT_EQ(gui.SelectedItem(dropDown), -1);
    EXPECT_EQ(gui.SelectedRow(view), -1);
}

TEST_F(FakeGuiTest, BarAndSpinBoxReportOnlyValuesThatChange) {
    const WindowId window = OpenWindow();
    const ControlId bar = gui.CreateTrackBar(window, {0, 0, 200, 20}, 0, 10);
    const ControlId spin = gui.CreateSpinBox(window, {0, 30, 40, 20}, 0, 100, 99);

    // The bar goes from 0 to 4, stays at 4 and ends at 10, which makes two changes for three
    // drags. The button counts as held from the first drag until ReleaseLeftButton.
    gui.DragBar(bar, 4);
    gui.DragBar(bar, 4);
    gui.DragBar(bar, 50);  // clamped to 10
    gui.ReleaseLeftButton();
    gui.StepSpinBox(spin, 3);  // 100, then two steps against the end
    gui.StepSpinBox(spin, -2);

    // Three events come from each control. The spin box starts at 99, reports 100, is stopped
    // twice at its maximum and then reports 99 and 98 on the way down.
    EXPECT_EQ(Drain(), (std::vector<Event>{
                           ControlEvent(window, bar, ControlEventType::changed),
                           ControlEvent(window, bar, ControlEventType::changed),
                           ControlEvent(window, bar, ControlEventType::released),
                           ControlEvent(window, spin, ControlEventType::changed),
                           ControlEvent(window, spin, ControlEventType::changed),
                           ControlEvent(window, spin, ControlEventType::changed),
                       }));
    EXPECT_EQ(gui.GetValue(bar), 10);
    EXPECT_EQ(gui.GetValue(spin), 98);

    gui.SetRange(bar, 0, -5);  // a title shorter than its offsets
    // A maximum below the minimum is raised to the minimum, here from -5 to 0, and the value is
    // brought into the new range, from 10 to 0.
    EXPECT_EQ(gui.Control(bar).maximum, 0);
    EXPECT_EQ(gui.GetValue(bar), 0);
}

TEST_F(FakeGuiTest, ABarIsReleasedWhenTheButtonGoesUpOrAfterEachKey) {
    const WindowId window = OpenWindow();
    const ControlId bar = gui.CreateTrackBar(window, {0, 0, 200, 20}, 0, 10);
    const ControlId other = gui.CreateTrackBar(window, {0, 30, 200, 20}, 0, 10);
    const Event changed = ControlEvent(window, bar, ControlEventType::changed);
    const Event released = ControlEvent(window, bar, ControlEventType::released);

    // Two drags without a release between them belong to one hold, so they end in a single
    // released event.
    gui.DragBar(bar, 3);
    gui.DragBar(bar, 5);
    EXPECT_EQ(Drain(), (std::vector<Event>{changed, changed})) << "held";
    gui.ReleaseLeftButton();
    EXPECT_EQ(Drain(), (std::vector<Event>{released}));
    // Nothing is held any more, so this release has nothing to report.
    gui.ReleaseLeftButton();
    gui.DragBar(bar, 5);  // pressed on the handle, moved nowhere
    gui.ReleaseLeftButton();
    EXPECT_EQ(Drain(), (std::vector<Event>{})) << "a press that moves nothing reports nothing";

    // A click on the bar includes letting go, so unlike DragBar it needs no ReleaseLeftButton.
    // Each key step that moves the handle is likewise a change with its own release.
    gui.ClickBar(bar, 8);
    gui.StepBarWithKeys(bar, 3);  // 9, 10, then against the end
    // One pair for the click to 8 and one each for 9 and 10. The third key step finds the bar at
    // its maximum and adds nothing.
    EXPECT_EQ(Drain(),
              (std::vector<Event>{changed, released, changed, released, changed, released}));
    EXPECT_EQ(gui.GetValue(bar), 10);

    gui.DragBar(bar, 6);
    gui.SwitchAway();  // another program's window takes the pointer
    gui.ReleaseLeftButton();
    // Losing the foreground ends the hold and reports released. The later ReleaseLeftButton must
    // not report it a second time.
    EXPECT_EQ(Drain(), (std::vector<Event>{changed, released}));
    gui.SwitchTo(window);
    // Removes the activation that coming back has queued, so that the list below starts with the
    // next drag.
    Drain();

    gui.DragBar(bar, 2);
    gui.DragBar(other, 4);  // a release that never came ends the first hold
    gui.ReleaseLeftButton();
    // The released event of the first bar comes before the changed event of the second, so at no
    // time do two bars count as held.
    EXPECT_EQ(Drain(),
              (std::vector<Event>{changed, released,
                                  ControlEvent(window, other, ControlEventType::changed),
                                  ControlEvent(window, other, ControlEventType::released)}));
}

TEST_F(FakeGuiTest, WindowsFollowTheUserAndTheProgram) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {0, 0, 80, 20}, "", EditStyle::plain, FieldContent::text);
    // The fake screen measures 1920 by 1080. Centring a window of 300 by 200 on it gives (810,
    // 440).
    EXPECT_EQ(gui.WindowPosition(window), (Point{(1920 - 300) / 2, (1080 - 200) / 2}));

    gui.DragWindow(window, {100, 50});
    gui.MoveWindow(window, {7, 8});  // the program's move is no event
    gui.Type(edit, "1");
    gui.Minimise(window);
    // The user's drag is reported, the program's move is not. Minimising takes the focus from the
    // field and so reports focusLost, but has no event for the window itself.
    EXPECT_EQ(Drain(), (std::vector<Event>{
                           {EventKind::windowMoved, window},
                           ControlEvent(window, edit, ControlEventType::changed),
                           ControlEvent(window, edit, ControlEventType::focusLost),
                       }));
    EXPECT_EQ(gui.WindowPosition(window), (Point{7, 8}));
    EXPECT_TRUE(gui.Window(window).minimised);
    EXPECT_EQ(gui.ForegroundWindow(), 0);

    // The refused typing must also leave the queue alone. The list after SwitchTo, with nothing
    // but the activation, would show a change that slipped through.
    EXPECT_NONFATAL_FAILURE(gui.Type(edit, "2"), "is minimised");
    // Going to a minimised window restores it as well as bringing it to the front.
    gui.SwitchTo(window);
    EXPECT_FALSE(gui.Window(window).minimised);
    EXPECT_EQ(Drain(), (std::vector<Event>{Activation(window)}));
}

TEST_F(FakeGuiTest, ClosedWindowsKeepTheirQueuedEventsAndRecords) {
    const WindowId window = OpenWindow();
    const ControlId button = gui.CreateButton(window, {0, 0, 50, 20}, "Ja");
    gui.Click(button);
    gui.CloseWindow(window);

    // The click was queued before the window closed, so a program has to expect events from
    // windows that it has closed itself.
    EXPECT_EQ(gui.WaitEvent(0), ControlEvent(window, button, ControlEventType::clicked));
    EXPECT_FALSE(gui.IsOpen(window));
    EXPECT_EQ(gui.ForegroundWindow(), 0);
    EXPECT_EQ(gui.GetText(button), "");         // closed: the interface answers with defaults
    EXPECT_EQ(gui.Control(button).text, "Ja");  // the record stays for the test
    // A program's call on a closed window is answered quietly, here with 0 for no control. A
    // user's action on the same window, as in the next line, is an error of the test and is
    // reported.
    EXPECT_EQ(gui.CreateButton(window, {0, 0, 1, 1}, "x"), 0);
    EXPECT_NONFATAL_FAILURE(gui.Click(button), "is not open");
}

TEST_F(FakeGuiTest, UnreachableTargetsFailTheTest) {
    const WindowId titleOnly = OpenWindow(WindowFrame::titleOnly);
    const ControlId dropDown = gui.CreateDropDown(titleOnly, {0, 0, 80, 60});
    // Created but not shown, so it queues no activation, and the check for an empty queue at the
    // end holds.
    const WindowId hidden = gui.CreateWindow(WindowLayout("versteckt"));
    const ControlId hiddenButton = gui.CreateButton(hidden, {0, 0, 50, 20}, "OK");

    EXPECT_NONFATAL_FAILURE(gui.ClickCloseBox(titleOnly), "has no close box");
    EXPECT_NONFATAL_FAILURE(gui.Minimise(titleOnly), "has no minimise box");
    // The failure text names the call to use instead: a drop-down is operated by choosing an
    // entry.
    EXPECT_NONFATAL_FAILURE(gui.Click(dropDown), "ChooseItem");
    // No items were set, so the list is empty and even index 0 is out of range.
    EXPECT_NONFATAL_FAILURE(gui.ChooseItem(dropDown, 0), "no item 0");
    EXPECT_NONFATAL_FAILURE(gui.Click(hiddenButton), "is hidden");
    EXPECT_NONFATAL_FAILURE(gui.Type(dropDown, "x"), "not an edit field");
    // None of the refused actions may leave half of its work behind as an event.
    EXPECT_TRUE(Drain().empty());
}

TEST_F(FakeGuiTest, RequestersAnswerFromTheScriptInOrder) {
    // The three answers form one script for all sorts of requester, so the calls below have to
    // come in this same order. A message returns nothing, which is why its answer carries no
    // value.
    gui.AnswerOpenFile("/musik/liste");
    gui.AnswerInputText("Rock");
    gui.AnswerMessage();

    EXPECT_EQ(
        gui.OpenFileName(
            {"Tonvaro - Titelliste auswählen/ erstellen", {{"Titelliste (*.dat)", "*.dat"}}, ""}),
        "/musik/liste");
    EXPECT_EQ(gui.InputText("Tonvaro", "Bitte gewünschten Namen eingeben:", "alt"), "Rock");
    gui.ShowMessage("Tonvaro - Error", "kein Gerät", MessageIcon::error);

    ASSERT_EQ(gui.OpenFileRequests().size(), 1u);
    EXPECT_EQ(gui.OpenFileRequests()[0].filters[0].pattern, "*.dat");
    ASSERT_EQ(gui.InputTextRequests().size(), 1u);
    EXPECT_EQ(gui.InputTextRequests()[0].proposed, "alt");
    ASSERT_EQ(gui.Messages().size(), 1u);
    EXPECT_EQ(gui.Messages()[0].icon, MessageIcon::error);
    // The script has to be used up by the end. Answers left over are a failure when the FakeGui is
    // destroyed, as the next test shows.
    EXPECT_EQ(gui.UnusedAnswers(), 0u);
}

TEST_F(FakeGuiTest, RequestersOutsideTheScriptFailTheTest) {
    // Without an answer the call reports its failure and returns an empty string. The inner
    // EXPECT_EQ has to pass, because a second failure would make the outer check fail.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(gui.InputText("Tonvaro", "Name?", ""), ""),
                            "a text input that the script does not answer");

    gui.AnswerInputText("Rock");
    // The next answer is for another sort of requester, so the call fails without taking it from
    // the script.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(gui.OpenFileName({"Datei", {}, ""}), ""),
                            "the script answers a text input next");
    EXPECT_EQ(gui.InputText("Tonvaro", "Name?", ""), "Rock");  // the answer was kept

    // The block destroys forgotten inside the checked statement, and it is then that the unused
    // answer is reported.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeGui forgotten;
            forgotten.AnswerMessage();
        },
        "1 scripted answer(s) left unused");
}

TEST_F(FakeGuiTest, TextWidthFollowsTheFixedRule) {
    const WindowId window = OpenWindow();
    const ControlId label = gui.CreateStaticText(window, {0, 0, 360, 22}, "", TextAlign::centred);
    const ControlId path =
        gui.CreateEdit(window, {0, 30, 210, 20}, "", EditStyle::readOnly, FieldContent::path);

    // Four characters, where the byte E4 counts as one. The width depends on the number of
    // characters alone, not on which ones they are.
    EXPECT_EQ(gui.TextWidth(label, "Abc\xE4"), 4 * FakeGui::kDefaultCharWidth);
    gui.SetFont(label, {"Arial", 12, false});
    // Arial that is not bold keeps the default width. It takes the bold font set next to change
    // the result.
    EXPECT_EQ(gui.TextWidth(label, "Abc\xE4"), 4 * FakeGui::kDefaultCharWidth);
    gui.SetFont(label, {"Arial", 12, true});
    EXPECT_EQ(gui.TextWidth(label, "Abc\xE4"), 4 * FakeGui::kBoldArialCharWidth);
    // A path counts the characters it shows: UTF-8 "ä" is one, and so is the byte E4 of a
    // name that is not UTF-8 (shown as Windows-1252).
    EXPECT_EQ(gui.TextWidth(path, "\xC3\xA4/b"), 3 * FakeGui::kDefaultCharWidth);
    EXPECT_EQ(gui.TextWidth(path, "\xE4/b"), 3 * FakeGui::kDefaultCharWidth);
}

TEST_F(FakeGuiTest, CompactPathUsesTheWidthRule) {
    const WindowId window = OpenWindow();
    const ControlId field =
        gui.CreateEdit(window, {0, 0, 120, 20}, "", EditStyle::readOnly, FieldContent::path);
    const std::string fits(120 / FakeGui::kDefaultCharWidth, 'a');  // 20 characters
    // Exactly as wide as the field: a text that just fits comes back unchanged.
    EXPECT_EQ(gui.CompactPath(field, fits), fits);

    // The path has 32 characters and the field room for 20, so it must be shortened. The checks
    // ask for the width, the dots and the complete file name, and leave open which folders are
    // dropped.
    const std::string compact = gui.CompactPath(field, "/home/anna/Musik/Listen/rock.dat");
    EXPECT_LE(gui.TextWidth(field, compact), 120);
    EXPECT_NE(compact.find("..."), std::string::npos);
    EXPECT_TRUE(compact.ends_with("/rock.dat")) << compact;
}

TEST_F(FakeGuiTest, WebAddressesAreRecordedOnlyWhenABrowserMayGetThem) {
    EXPECT_EQ(gui.OpenWebAddress("https://video.example/watch?v=a b&c"), WebAddressOpening::opened);
    EXPECT_EQ(gui.OpenWebAddress("file:///etc/passwd"), WebAddressOpening::refused);
    gui.SetHasBrowser(false);
    EXPECT_EQ(gui.OpenWebAddress("https://video.example/x"), WebAddressOpening::noBrowser);
    // The address is recorded as it was passed, with its space left as it is. Neither the refused
    // address nor the one without a browser is added.
    EXPECT_EQ(gui.OpenedWebAddresses(),
              (std::vector<std::string>{"https://video.example/watch?v=a b&c"}));
}

TEST_F(FakeGuiTest, TheIdleHandlerActsWhenNothingIsQueued) {
    const WindowId window = OpenWindow();
    const ControlId button = gui.CreateButton(window, {0, 0, 50, 20}, "OK");
    std::vector<int> timeouts;
    // The handler refers to timeouts, a local of this test, while gui belongs to the fixture and
    // outlives it. No wait that could run the handler may come after the test body.
    gui.SetIdleHandler([&](int timeoutMs) {
        timeouts.push_back(timeoutMs);
        gui.AdvanceTicks(timeoutMs);
        if (timeouts.size() == 2) {
            gui.Click(button);
        }
    });

    EXPECT_EQ(gui.WaitEvent(300).kind, EventKind::none);
    // The second run of the handler clicks the button, and the same wait returns that event: the
    // queue is looked at again after the handler has run.
    EXPECT_EQ(gui.WaitEvent(300), ControlEvent(window, button, ControlEventType::clicked));
    EXPECT_EQ(timeouts, (std::vector<int>{300, 300}));
    // The fake clock stands at 600 because the handler advanced it by 300 twice.
    EXPECT_EQ(gui.TickCount(), 600);
}

TEST_F(FakeGuiTest, ALoopWithoutEventsIsStoppedAtTheIdleLimit) {
    const WindowId window = OpenWindow();
    const ControlId button = gui.CreateButton(window, {0, 0, 50, 20}, "OK");
    gui.SetIdleLimit(3);
    // Two empty waits stay just below the limit of 3. If the click did not reset the count, the
    // loop below would stop in its first pass instead of its third.
    EXPECT_EQ(gui.WaitEvent(300).kind, EventKind::none);
    EXPECT_EQ(gui.WaitEvent(300).kind, EventKind::none);
    gui.Click(button);  // an event starts the count anew
    EXPECT_EQ(gui.WaitEvent(300).kind, EventKind::control);

    int passes = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                // The loop has no end of its own. The third empty wait reports the failure and
                // throws FakeGuiStalled, which has to be caught inside the checked statement so
                // that the macro can go on to look at the failure.
                for (;;) {
                    // Counted before the wait, so the pass in which the wait throws is included.
                    ++passes;
                    (void)gui.WaitEvent(300);
                }
            } catch (const FakeGuiStalled&) {
            }
        },
        "3 times in a row");
    EXPECT_EQ(passes, 3);
}

TEST_F(FakeGuiTest, LookupsFindControlsByTextAndPlace) {
    const WindowId window = OpenWindow();
    const ControlId artistAdd = gui.CreateButton(window, {0, 0, 50, 20}, "Hinzufügen");
    const ControlId titleAdd = gui.CreateButton(window, {0, 30, 50, 20}, "Hinzufügen");

    EXPECT_EQ(gui.FindWindow("Fenster"), window);
    // Without an index FindControl returns the first control with that text. Index 1 asks for the
    // second match, whereas ControlAt counts the controls of the window from 0 whatever their
    // text.
    EXPECT_EQ(gui.FindControl(window, "Hinzufügen"), artistAdd);
    EXPECT_EQ(gui.FindControl(window, "Hinzufügen", 1), titleAdd);
    EXPECT_EQ(gui.ControlAt(window, 1), titleAdd);
    // A search that finds nothing fails the test with the text it looked for and returns 0.
    // HasWindow is the way to ask for a window without a failure.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(gui.FindControl(window, "Löschen"), 0), "\"Löschen\"");
    EXPECT_FALSE(gui.HasWindow("Tonvaro - Liste verwalten"));
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(gui.FindWindow("Tonvaro"), 0), "no open window");
}

TEST_F(FakeGuiTest, EnterEscapeAndSpacePressButtonsAndTabWalksTheControls) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {0, 0, 80, 20}, "", EditStyle::plain, FieldContent::text);
    (void)gui.CreateStaticText(window, {0, 25, 80, 20}, "Pfad:", TextAlign::left);
    // Split for the same reason as a literal further up: "b" is a hex digit and would be read as
    // part of the escape.
    const ControlId accept = gui.CreateButton(window, {0, 50, 80, 25},
                                              "\xDC"
                                              "bernehmen");
    const ControlId cancel = gui.CreateButton(window, {90, 50, 80, 25}, "Abbrechen");
    gui.SetDefaultButton(window, accept);
    gui.SetCancelButton(window, cancel);
    // Puts the focus into the field, where the walk with Tab starts. This adds no event to the
    // list below.
    gui.Click(edit);
    const Event accepted = ControlEvent(window, accept, ControlEventType::clicked);
    const Event cancelled = ControlEvent(window, cancel, ControlEventType::clicked);

    gui.PressEnter(window);
    gui.PressEscape(window);
    gui.PressTab(window);
    gui.PressSpace(window);
    gui.PressTab(window);
    gui.PressEnter(window);  // the focused button, not the default one
    // Enter in the field reports entered and then presses the default button; Escape presses the
    // cancel button and leaves the focus alone. The first Tab takes the focus from the field to
    // accept, which Space presses. The second Tab reaches cancel, and Enter presses that. Moving
    // between buttons reports no focusLost.
    EXPECT_EQ(Drain(),
              (std::vector<Event>{
                  ControlEvent(window, edit, ControlEventType::entered), accepted, cancelled,
                  ControlEvent(window, edit, ControlEventType::focusLost), accepted, cancelled}));
    EXPECT_EQ(gui.Window(window).focus, cancel);

    gui.PressTab(window);  // round to the field, past the static text
    EXPECT_EQ(gui.Window(window).focus, edit);
    // With its default button disabled, Enter still reports entered for the field but presses
    // nothing. Setting the cancel button to 0 takes the role away, so Escape has no effect either.
    gui.SetEnabled(accept, false);
    gui.PressEnter(window);
    gui.SetCancelButton(window, 0);
    gui.PressEscape(window);
    EXPECT_EQ(Drain(), std::vector<Event>{ControlEvent(window, edit, ControlEventType::entered)})
        << "no button pressed";
    EXPECT_EQ(gui.LastInputWindow(), window) << "the keys reached the window";
}

TEST_F(FakeGuiTest, KeysGoOnlyToTheWindowInFrontAndRolesOnlyToItsButtons) {
    const WindowId behind = OpenWindow();
    const ControlId button = gui.CreateButton(behind, {0, 0, 80, 25}, "OK");
    const ControlId edit =
        gui.CreateEdit(behind, {0, 30, 80, 20}, "", EditStyle::plain, FieldContent::text);
    const WindowId front = OpenWindow();
    // None of the three calls may take effect: the first two name a button of another window, the
    // third a control that is no button. They are refused without a failure, and the roles stay 0.
    gui.SetDefaultButton(front, button);
    gui.SetCancelButton(front, button);
    gui.SetDefaultButton(behind, edit);
    EXPECT_EQ(gui.Window(front).defaultButton, 0);
    EXPECT_EQ(gui.Window(front).cancelButton, 0);
    EXPECT_EQ(gui.Window(behind).defaultButton, 0);
    EXPECT_NONFATAL_FAILURE(gui.PressEnter(behind), "not in the foreground");
    EXPECT_TRUE(Drain().empty());
}

TEST_F(FakeGuiTest, AKeyShortcutIsAnEventOfTheWindowThatTakesIt) {
    const WindowId plain = OpenWindow();
    const WindowId taking = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(taking, {0, 0, 80, 20}, "", EditStyle::plain, FieldContent::text);
    gui.AddKeyShortcut(taking, KeyShortcut::controlLeft);
    gui.Click(edit);
    // Clears away what the click may have queued, so that the shortcut events stand alone in the
    // next check.
    Drain();

    gui.PressKeyShortcut(taking, KeyShortcut::controlLeft);
    gui.PressKeyShortcut(taking, KeyShortcut::controlLeft);
    // The shortcut is set separately because the braces fill just the kind and the window. The
    // event names no control, even though an edit field has the focus.
    Event pressed{EventKind::keyShortcut, taking};
    pressed.shortcut = KeyShortcut::controlLeft;
    EXPECT_EQ(Drain(), (std::vector<Event>{pressed, pressed}));
    EXPECT_EQ(gui.Window(taking).focus, edit) << "the focus stays";

    gui.SwitchTo(plain);
    // Besides the activation of plain, the switch queues focusLost for the edit field of taking.
    Drain();
    gui.PressKeyShortcut(plain, KeyShortcut::controlLeft);
    EXPECT_TRUE(Drain().empty()) << "a window without the shortcut only gets the input";
    EXPECT_EQ(gui.LastInputWindow(), plain);
    EXPECT_NONFATAL_FAILURE(gui.PressKeyShortcut(taking, KeyShortcut::controlLeft),
                            "not in the foreground");
}

TEST_F(FakeGuiTest, MediaRequestsFollowThePublishedStateAndBelongToNoWindow) {
    const WindowId window = OpenWindow();
    EXPECT_FALSE(gui.RequestMedia(MediaRequest::playPause)) << "nothing before the first state";
    DesktopPlayerState state;
    // Just these two abilities are switched on, so next is refused below. Track and length serve
    // as limits for requests to set the position.
    state.canPause = state.canSeek = true;
    state.track = 7;
    state.lengthMicroseconds = 10'000'000;
    gui.PublishPlayerState(state);
    gui.PublishPlayerState(state);
    // The changes are recorded by comparison with the state before, so a program may publish as
    // often as it likes without adding entries.
    EXPECT_EQ(gui.PlayerStateChanges().size(), 1u) << "the same state again is no change";
    EXPECT_EQ(gui.PlayerState(), state);

    EXPECT_TRUE(gui.RequestMedia(MediaRequest::playPause));
    EXPECT_FALSE(gui.RequestMedia(MediaRequest::next));
    // Refused because 11 seconds lie past the published length of 10.
    EXPECT_FALSE(gui.RequestMedia(MediaRequest::setPosition, 11'000'000));
    EXPECT_FALSE(gui.RequestMedia(MediaRequest::setPosition, 4'000'000, 0.0, 6))
        << "for another track";
    // No track is given, so the request is for the published one. The event below carries track 7.
    EXPECT_TRUE(gui.RequestMedia(MediaRequest::setPosition, 4'000'000));
    // Queues input to the window behind the two media requests. It is of no interest to a control,
    // so it does not appear as an event.
    gui.ClickInto(window);
    Event playPause;
    playPause.kind = EventKind::mediaRequest;
    playPause.request = MediaRequest::playPause;
    // Copied for the kind; the members that differ are replaced. Neither event names a window.
    Event moved = playPause;
    moved.request = MediaRequest::setPosition;
    moved.microseconds = 4'000'000;
    moved.track = 7;

    gui.SwitchAway();
    EXPECT_EQ(gui.WaitEvent(0), playPause);
    // The media event has no window, and taking it must not set LastInputWindow back to 0.
    EXPECT_EQ(gui.LastInputWindow(), window) << "a media request is no input to a window";
    EXPECT_EQ(gui.WaitEvent(0), moved);
    EXPECT_EQ(gui.WaitEvent(0).kind, EventKind::none);

    // Taking back the ability is a real difference, so it counts as the second change, and from
    // then on pause is refused.
    state.canPause = false;
    gui.PublishPlayerState(state);
    EXPECT_FALSE(gui.RequestMedia(MediaRequest::pause));
    EXPECT_EQ(gui.PlayerStateChanges().size(), 2u);
}

}  // namespace
}  // namespace tonvaro
