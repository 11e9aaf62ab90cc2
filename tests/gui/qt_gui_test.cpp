// QtGui on the offscreen platform: geometry, fonts, texts, events from simulated user input and
// none from the program's own changes.

#include "gui/qt/qt_gui.h"

#include "gui/colour_contrast.h"
#include "qt_probe_window.h"
#include "qt_requester_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tonvaro {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const Event& e, std::ostream* out) {
    *out << "{kind " << static_cast<int>(e.kind) << ", window " << e.window << ", control "
         << e.control << ", type " << static_cast<int>(e.type) << "}";
}

namespace {

using qt::QtGui;

// Compares the kind alone through the projection, so window, control and type do not matter; an
// empty list gives false. It serves checks where events of other kinds may lie in the same list
// and a comparison of the whole list would be too strict.
bool HasKind(const std::vector<Event>& events, EventKind kind) {
    return std::ranges::find(events, kind, &Event::kind) != events.end();
}

// Builds the event a test expects. Members not listed here, such as the shortcut, keep their
// defaults, and the comparison with a reported event covers what Event's equality covers, so a
// control event must not carry anything beyond these four values.
Event ControlEvent(WindowId window, ControlId control, ControlEventType type) {
    return {EventKind::control, window, control, type};
}

// GoogleTest makes a new fixture object for each test, so each one works on its own QtGui. What
// belongs to the process instead, such as the application palette, the PATH variable or the nice
// value, outlives the fixture and is put back by the test that changes it.
class QtGuiTest : public testing::Test {
  protected:
    // The defaults suit tests that need just a few controls; the list tests pass 400 by 300. The
    // new window is visible and in front when this returns, which the activation tests build on:
    // with two calls, the second window is the foreground one.
    WindowId OpenWindow(int width = 300, int height = 200,
                        WindowFrame frame = WindowFrame::closeAndMinimise) {
        return OpenProbeWindow(gui, width, height, frame);
    }
    std::vector<Event> Drain() { return DrainEvents(gui); }

    // Takes every waiting event and keeps the control events; the others are dropped for good, not
    // put back. A test that also cares about moves, close requests or shortcuts therefore has to
    // use Drain. Called before an action, either one clears what the setup left behind.
    std::vector<Event> DrainControlEvents() {
        std::vector<Event> events = Drain();
        std::erase_if(events, [](const Event& e) { return e.kind != EventKind::control; });
        return events;
    }

    // Looks up the Qt widget behind a control id and checks its class at run time. A wrong class
    // is recorded as a failure and gives null; ASSERT cannot be used here, because it returns
    // without a value and this function has one to return.
    template <typename Widget>
    Widget* W(ControlId control) {
        auto* widget = dynamic_cast<Widget*>(gui.WidgetOf(control));
        EXPECT_NE(widget, nullptr);
        return widget;
    }

    QtGui gui;
};

// --- Windows -----------------------------------------------------------------------------------

TEST_F(QtGuiTest, WindowsHaveTheExactFixedClientSizeAndTheFrameAskedFor) {
    const struct {
        // The two flags say which title bar buttons the frame must bring with it. The maximise
        // button has no column because it must be absent for all three frames.
        WindowFrame frame;
        bool close;
        bool minimise;
    } cases[] = {
        {WindowFrame::closeAndMinimise, true, true},
        {WindowFrame::closeOnly, true, false},
        {WindowFrame::titleOnly, false, false},
    };
    for (const auto& c : cases) {
        WindowSpec layout{"Tonvaro - Liste verwalten", 400, 615, c.frame,
                          WindowPlacement::centred,    {}};
        const WindowId window = gui.CreateWindow(layout);
        QWidget* widget = gui.WindowWidget(window);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(widget->isVisible()) << "created hidden";
        // QWidget's size leaves out the title bar and borders, so this compares the client area
        // with the 400 by 615 asked for. Equal minimum and maximum sizes are how Qt keeps a user
        // from resizing a window.
        EXPECT_EQ(widget->size(), QSize(400, 615));
        EXPECT_EQ(widget->minimumSize(), widget->maximumSize()) << "fixed size";
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(widget->windowTitle(), QStringLiteral("Tonvaro - Liste verwalten"));
    }
}

TEST_F(QtGuiTest, PlacementCentresOnThePrimaryScreenOrUsesThePositionGiven) {
    // The available area leaves out panels and docks, and it need not start at 0, hence the x and
    // y in the expected position. For an area of 800 by 600 at the origin, a window of 200 by 65
    // lands at (300, 267): the division drops the half of 267.5.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const WindowId centred =
        gui.CreateWindow({"a", 200, 65, WindowFrame::titleOnly, WindowPlacement::centred, {}});
    EXPECT_EQ(gui.WindowPosition(centred),
              (Point{area.x() + (area.width() - 200) / 2, area.y() + (area.height() - 65) / 2}));

    const WindowId placed = gui.CreateWindow(
        {"b", 360, 125, WindowFrame::closeAndMinimise, WindowPlacement::at, {37, 52}});
    EXPECT_EQ(gui.WindowPosition(placed), (Point{37, 52}));

    // Both changes are made while the window is still hidden, and they must hold at once, without
    // a turn of the event loop. Showing it afterwards is what lets the platform send its own
    // geometry events.
    gui.SetClientSize(placed, 270, 65);
    gui.MoveWindow(placed, {11, 52});
    EXPECT_EQ(gui.WindowWidget(placed)->size(), QSize(270, 65));
    EXPECT_EQ(gui.WindowPosition(placed), (Point{11, 52}));
    gui.ShowWindow(placed);
    // Without this wait the queue would be read before the platform has answered, and the check
    // for a windowMoved event would pass without having tested anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.WindowWidget(placed), 5000));
    EXPECT_FALSE(HasKind(Drain(), EventKind::windowMoved)) << "the program's own moves";
}

TEST_F(QtGuiTest, AMoveByTheWindowSystemIsReportedAndTheProgramsOwnIsNot) {
    const WindowId window = OpenWindow();
    QWidget* widget = gui.WindowWidget(window);
    Drain();
    gui.MoveWindow(window, {40, 30});
    // The macro runs the event loop until the position matches, so that the platform's move event
    // has been handled before the queue is looked at. The order matters: draining first would miss
    // a report that comes late.
    QTRY_COMPARE_WITH_TIMEOUT(widget->pos(), QPoint(40, 30), 5000);
    EXPECT_FALSE(HasKind(Drain(), EventKind::windowMoved));

    // The window system moves it, as when the user drags the title bar.
    widget->windowHandle()->setFramePosition(QPoint(120, 90));
    // This move goes through the QWindow and bypasses MoveWindow, so QtGui cannot know it
    // beforehand. The whole list is compared next: one move gives one event, with no control, and
    // nothing besides.
    QTRY_COMPARE_WITH_TIMEOUT(widget->pos(), QPoint(120, 90), 5000);
    EXPECT_EQ(Drain(), (std::vector<Event>{{EventKind::windowMoved, window, 0, {}}}));
    EXPECT_EQ(gui.WindowPosition(window), (Point{120, 90}));
}

TEST_F(QtGuiTest, CloseBoxOnlyRequestsAndTheProgramCloses) {
    const WindowId window = OpenWindow();
    const ControlId button = gui.CreateButton(window, {10, 10, 80, 25}, "OK");
    Drain();
    // QWidget::close sends the same close event as the title bar's button. QtGui has to refuse
    // that event and queue a request in its place; if it accepted it, Qt would hide the window and
    // the visibility check below would fail.
    gui.WindowWidget(window)->close();
    EXPECT_EQ(Drain(), (std::vector<Event>{{EventKind::closeRequest, window, 0, {}}}));
    EXPECT_TRUE(gui.WindowWidget(window)->isVisible()) << "the window stays until closed";

    gui.CloseWindow(window);
    EXPECT_EQ(gui.WindowWidget(window), nullptr);
    // Ids of closed windows and controls are inert and are not reused.
    gui.SetText(button, "x");
    // The button went with its window, so its id now leads nowhere: setting its text does nothing,
    // reading it gives an empty text, and creating a control in the closed window gives 0, the id
    // that stands for none.
    EXPECT_EQ(gui.GetText(button), "");
    EXPECT_EQ(gui.CreateButton(window, {0, 0, 10, 10}, "x"), 0);
    // New ids must be greater than those handed out before. A program that still holds the id of a
    // closed window or control can then never reach a newer one by mistake.
    EXPECT_EQ(gui.CreateWindow({"c", 10, 10, {}, {}, {}}) > window, true);
    EXPECT_EQ(gui.CreateButton(OpenWindow(), {0, 0, 10, 10}, "y") > button, true);
}

TEST_F(QtGuiTest, ActivationAndLastInputWindow) {
    const WindowId first = OpenWindow();
    const ControlId label =
        gui.CreateStaticText(first, {10, 10, 100, 17}, "Pfad:", TextAlign::left);
    const WindowId second = OpenWindow();
    EXPECT_EQ(gui.ForegroundWindow(), second);
    Drain();
    EXPECT_EQ(gui.LastInputWindow(), second) << "activation counts as input";

    // A click on a static text produces no event, yet the window counts as the last one used.
    QTest::mouseClick(gui.WidgetOf(label), Qt::LeftButton);
    EXPECT_EQ(gui.LastInputWindow(), first);
    EXPECT_TRUE(DrainControlEvents().empty());
    // The click queued no event, so the wait runs into its timeout of one millisecond and returns
    // the kind none. Such a return must not reset the last input window.
    EXPECT_EQ(gui.WaitEvent(1).kind, EventKind::none);
    EXPECT_EQ(gui.LastInputWindow(), first) << "a timeout leaves it";

    gui.ActivateWindow(first);
    EXPECT_EQ(gui.ForegroundWindow(), first) << "reported at once, before the system answers";
    ASSERT_TRUE(QTest::qWaitForWindowActive(gui.WindowWidget(first), 5000));
    const std::vector<Event> events = Drain();
    // Activation comes as an event of kind other for the window, with control 0. It is searched
    // for rather than compared with the whole list, since further events may accompany the change
    // of the active window.
    EXPECT_NE(std::ranges::find(events, Event{EventKind::other, first, 0, {}}), events.end());
    EXPECT_EQ(gui.ForegroundWindow(), first);
}

TEST_F(QtGuiTest, LastInputWindowFollowsTheEventsInTheirOrder) {
    const WindowId first = OpenWindow();
    const ControlId button = gui.CreateButton(first, {10, 10, 80, 25}, "OK");
    const WindowId second = OpenWindow();
    const ControlId label =
        gui.CreateStaticText(second, {10, 10, 80, 17}, "Name:", TextAlign::left);
    Drain();
    QTest::mouseClick(gui.WidgetOf(button), Qt::LeftButton);
    QTest::mouseClick(gui.WidgetOf(label), Qt::LeftButton);  // no event of its own

    // Both clicks were made before any event was read. Had the last input window simply followed
    // the newest input, it would be the second one already here. It has to advance with the queue:
    // to the first window with the returned click, to the second once the queue has run past the
    // click on the label.
    EXPECT_EQ(gui.WaitEvent(0), ControlEvent(first, button, ControlEventType::clicked));
    EXPECT_EQ(gui.LastInputWindow(), first) << "the event just returned";
    EXPECT_EQ(gui.WaitEvent(0).kind, EventKind::none);
    EXPECT_EQ(gui.LastInputWindow(), second) << "the click that came after it";
}

// --- Events --------------------------------------------------------------------------------

TEST_F(QtGuiTest, ButtonsReportClicksFromMouseSpaceAndEnter) {
    const WindowId window = OpenWindow();
    const ControlId button = gui.CreateButton(window, {10, 10, 80, 25}, "Auswahl");
    auto* widget = W<QPushButton>(button);
    Drain();
    QTest::mouseClick(widget, Qt::LeftButton);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Space);
    QTest::keyClick(widget, Qt::Key_Return);
    const Event clicked = ControlEvent(window, button, ControlEventType::clicked);
    // Three inputs give three equal events in one list: a click by mouse, by the space bar and by
    // Enter cannot be told apart by the program, and none of them is merged with another.
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{clicked, clicked, clicked}));

    gui.SetEnabled(button, false);
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_TRUE(DrainControlEvents().empty()) << "a disabled button reports nothing";
}

// A key as the user presses it: to the control with the keyboard focus, passed on to its window
// when the control does not take it.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // A failed ASSERT leaves this helper only, not the test that called it; the test goes on and
    // is reported as failed. The focus widget is null when no window of the program is active, so
    // a test that has opened another window must activate its own one first.
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

TEST_F(QtGuiTest, EnterAndEscapePressTheDefaultAndTheCancelButton) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {10, 10, 100, 20}, "", EditStyle::plain, FieldContent::text);
    const ControlId list = gui.CreateListView(window, {10, 35, 200, 60}, {{"Titel", 100}});
    const ControlId spin = gui.CreateSpinBox(window, {10, 100, 40, 20}, 0, 100, 5);
    // The literal is cut after the escape because a hex escape takes in every hex digit that
    // follows: with the b and e of the next letters it would be read as one number too large for a
    // char. Other texts in these tests are cut for the same reason.
    const ControlId accept = gui.CreateButton(window, {10, 130, 80, 25},
                                              "\xDC"
                                              "bernehmen");
    const ControlId cancel = gui.CreateButton(window, {100, 130, 80, 25}, "Abbrechen");
    gui.SetDefaultButton(window, accept);
    gui.SetCancelButton(window, cancel);
    gui.AddRow(list, {"eins"}, std::nullopt);
    W<QLineEdit>(edit)->setFocus();
    Drain();

    const Event accepted = ControlEvent(window, accept, ControlEventType::clicked);
    const Event cancelled = ControlEvent(window, cancel, ControlEventType::clicked);
    // Moving the focus and pressing Enter in the edit field bring events of their own, which are
    // dropped here so that the lists below hold button presses alone. Each call also empties the
    // queue, so the steps do not see each other's events.
    const auto clicks = [this] {
        std::vector<Event> events = DrainControlEvents();
        std::erase_if(events, [](const Event& e) {
            return e.type == ControlEventType::focusLost || e.type == ControlEventType::entered;
        });
        return events;
    };
    PressKey(Qt::Key_Return);  // in the edit field
    // Return and the Enter of the number pad are different key codes in Qt, and the second carries
    // the keypad modifier as well. Both have to reach the default button.
    PressKey(Qt::Key_Enter, Qt::KeypadModifier);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(clicks(), (std::vector<Event>{accepted, accepted, cancelled}));
    EXPECT_EQ(QApplication::focusWidget(), gui.WidgetOf(edit)) << "the focus stays";

    // Lists and spin boxes have key handling of their own in Qt, so they are the controls most
    // likely to keep Enter or Escape to themselves. The keys must get past them to the window's
    // two buttons.
    for (const ControlId control : {list, spin}) {
        gui.WidgetOf(control)->setFocus();
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Escape);
        EXPECT_EQ(clicks(), (std::vector<Event>{accepted, cancelled})) << control;
    }
    // On a button, Enter presses that button.
    gui.WidgetOf(cancel)->setFocus();
    // The default button must not win here: the one with the focus is pressed, and exactly once,
    // although the key would otherwise have gone on to the window.
    PressKey(Qt::Key_Return);
    EXPECT_EQ(clicks(), (std::vector<Event>{cancelled}));
    EXPECT_TRUE(W<QPushButton>(accept)->isDefault()) << "drawn as the default button";

    W<QLineEdit>(edit)->setFocus();
    gui.SetEnabled(accept, false);
    PressKey(Qt::Key_Return);
    // Id 0 takes the role away, so Escape finds no button. Enter finds one that is disabled.
    // Neither key may then press something else or close the window.
    gui.SetCancelButton(window, 0);
    PressKey(Qt::Key_Escape);
    EXPECT_TRUE(clicks().empty()) << "a disabled default button, no cancel button";
    EXPECT_EQ(gui.GetValue(spin), 5);

    // Only a button of the window takes either role.
    const WindowId other = OpenWindow();
    const ControlId foreign = gui.CreateButton(other, {10, 10, 80, 25}, "OK");
    // Both calls must be ignored: the first id belongs to another window, the second is no button.
    // The earlier choice stays in force, which the last Enter shows by pressing accept once it is
    // enabled again.
    gui.SetDefaultButton(window, foreign);
    gui.SetDefaultButton(window, edit);
    gui.SetEnabled(accept, true);
    gui.ActivateWindow(window);
    // Opening the other window took the activation away. The keys go to the application's focus
    // widget, so the first window must really be active again before the field can have the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(gui.WindowWidget(window), 5000));
    W<QLineEdit>(edit)->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(clicks(), (std::vector<Event>{accepted}));
}

TEST_F(QtGuiTest, EnterInAnEditFieldIsReportedBeforeTheDefaultButton) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {10, 10, 100, 20}, "7", EditStyle::digitsOnly, FieldContent::text);
    const ControlId shown =
        gui.CreateEdit(window, {10, 35, 100, 20}, "x", EditStyle::readOnly, FieldContent::text);
    const ControlId accept = gui.CreateButton(window, {10, 130, 80, 25}, "OK");
    gui.SetDefaultButton(window, accept);
    W<QLineEdit>(edit)->setFocus();
    Drain();
    PressKey(Qt::Key_Return);
    W<QLineEdit>(shown)->setFocus();
    PressKey(Qt::Key_Return);  // a read-only field takes no value
    // Traced: Enter in the editable field gives entered and then the default button's click, so
    // the program can take over the value before it acts on the button. Moving on gives focusLost.
    // Enter in the read-only field gives the click alone.
    const Event clicked = ControlEvent(window, accept, ControlEventType::clicked);
    EXPECT_EQ(
        DrainControlEvents(),
        (std::vector<Event>{ControlEvent(window, edit, ControlEventType::entered), clicked,
                            ControlEvent(window, edit, ControlEventType::focusLost), clicked}));
}

// Logging out sends SIGTERM: the program is asked to end, as by its close box, and is not killed.
TEST_F(QtGuiTest, SigtermIsAnEndRequest) {
    const WindowId window = OpenWindow();
    Drain();
    // By default this signal ends the process, so the test can go on only because the fixture's
    // QtGui has taken it over.
    ASSERT_EQ(::raise(SIGTERM), 0);
    Event event;
    // The request may arrive after other events or after some turns of the event loop, so up to 20
    // waits of 50 ms are allowed, one second at most. Any other event met on the way is skipped.
    for (int wait = 0; wait < 20 && event.kind != EventKind::endRequest; ++wait) {
        event = gui.WaitEvent(50);
    }
    EXPECT_EQ(event.kind, EventKind::endRequest);
    // Window 0 marks the request as meant for the program as a whole, unlike a closeRequest, which
    // names its window.
    EXPECT_EQ(event.window, 0);
    (void)window;
}

TEST_F(QtGuiTest, TabMovesTheFocusThroughTheControlsInCreationOrder) {
    const WindowId window = OpenWindow();
    // Holds the controls that must be tab stops, in the order they are made. The static text and
    // the frame are created between them but not added, so a stop at either would shift the
    // visited list and fail the comparison.
    std::vector<ControlId> order;
    order.push_back(
        gui.CreateEdit(window, {10, 10, 100, 20}, "", EditStyle::readOnly, FieldContent::text));
    (void)gui.CreateStaticText(window, {120, 10, 50, 20}, "Pfad:", TextAlign::left);
    (void)gui.CreateFrame(window, {5, 30, 290, 60}, "Modus");
    order.push_back(gui.CreateOptionButton(window, {10, 45, 100, 20}, "relativ", 0));
    order.push_back(gui.CreateOptionButton(window, {10, 65, 100, 20}, "absolut", 0));
    order.push_back(gui.CreateDropDown(window, {150, 45, 100, 80}));
    order.push_back(gui.CreateTrackBar(window, {10, 95, 200, 20}, 0, 10));
    order.push_back(gui.CreateSpinBox(window, {220, 95, 40, 20}, 0, 10, 0));
    order.push_back(gui.CreateListView(window, {10, 120, 200, 40}, {{"Titel", 100}}));
    order.push_back(gui.CreateButton(window, {10, 165, 80, 25}, "OK"));
    order.push_back(gui.CreateButton(window, {100, 165, 80, 25}, "Abbrechen"));
    // Index 2 is the button \"absolut\". Qt's own handling of an exclusive group lets Tab stop at
    // the checked button only; here both option buttons are expected as stops, whichever is
    // checked.
    gui.SetChecked(order[2], true);
    // Starting at the last control makes the first Tab wrap round to the first one. Nine presses
    // for nine controls then end where they began, so the visited list must equal the creation
    // order.
    gui.WidgetOf(order.back())->setFocus();
    Drain();
    std::vector<ControlId> visited;
    for (std::size_t i = 0; i < order.size(); ++i) {
        PressKey(Qt::Key_Tab);
        // The focus may sit on a widget inside the control rather than on the control's own one,
        // so ancestors count as well. A stop that belongs to none of the listed controls is noted
        // as 0, which no created control has, and so shows in the comparison.
        const auto found = std::ranges::find_if(order, [this](ControlId c) {
            return gui.WidgetOf(c) == QApplication::focusWidget() ||
                   gui.WidgetOf(c)->isAncestorOf(QApplication::focusWidget());
        });
        visited.push_back(found == order.end() ? 0 : *found);
    }
    EXPECT_EQ(visited, order);
}

TEST_F(QtGuiTest, EveryWindowShowsTheProgramsIcon) {
    const WindowId window = OpenWindow();
    const QIcon icon = gui.WindowWidget(window)->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The count is that of the sizes built into the program's icon; adding or removing one means
    // changing it here. The 48 pixel picture must come out at exactly that size.
    EXPECT_EQ(icon.availableSizes().size(), 7);
    EXPECT_EQ(icon.pixmap(48).size(), QSize(48, 48));
}

TEST_F(QtGuiTest, EditFieldsReportTypingAndLostFocus) {
    const WindowId window = OpenWindow();
    const ControlId name =
        gui.CreateEdit(window, {10, 10, 200, 20}, "", EditStyle::plain, FieldContent::text);
    const ControlId number =
        gui.CreateEdit(window, {10, 40, 80, 20}, "", EditStyle::digitsOnly, FieldContent::text);
    W<QLineEdit>(name)->setFocus();
    Drain();

    QTest::keyClicks(W<QLineEdit>(name), "ab");
    QTest::keyClick(W<QLineEdit>(name), Qt::Key_Tab);  // focus moves on in creation order
    QTest::keyClicks(W<QLineEdit>(number), "4x2");
    const Event changedName = ControlEvent(window, name, ControlEventType::changed);
    const Event changedNumber = ControlEvent(window, number, ControlEventType::changed);
    // Traced: \"a\" and \"b\" give one change each, Tab gives the lost focus, and of \"4x2\" the 4
    // and the 2 give a change each. The refused x must stay silent, since a changed event would
    // announce a change that did not happen.
    EXPECT_EQ(DrainControlEvents(),
              (std::vector<Event>{changedName, changedName,
                                  ControlEvent(window, name, ControlEventType::focusLost),
                                  changedNumber, changedNumber}));
    EXPECT_EQ(gui.GetText(name), "ab");
    EXPECT_EQ(gui.GetText(number), "42") << "a typed letter is refused";

    // Pasted text is not checked in a digits-only field.
    W<QLineEdit>(number)->insert(QStringLiteral("-7"));
    EXPECT_EQ(gui.GetText(number), "42-7");
}

TEST_F(QtGuiTest, TextFieldsRefuseWhatWindows1252CannotHold) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {10, 10, 200, 20}, "", EditStyle::plain, FieldContent::text);
    auto* field = W<QLineEdit>(edit);
    field->setFocus();
    for (const QString& typed :
         {QStringLiteral("ä"), QStringLiteral("Ł"), QStringLiteral("€"), QStringLiteral("😀")}) {
        // A line edit inserts the text that a key event carries, whatever its key code is.
        // Building the event by hand allows characters that no key constant stands for, such as
        // the euro sign or one outside the basic plane.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(field, &press);
    }
    field->insert(QStringLiteral("Łódź"));  // pasted: refused whole
    field->insert(QStringLiteral("a\nb"));  // a line break would be shown as a blank
    // Of the four typed characters only ä and the euro sign exist in Windows-1252, as E4 and 80.
    // The pasted word holds ó, which would fit, but also Ł and ź, which do not, and is refused as
    // a whole rather than in part.
    EXPECT_EQ(gui.GetText(edit), "\xE4\x80");
}

TEST_F(QtGuiTest, OptionButtonsOfAGroupExcludeEachOther) {
    const WindowId window = OpenWindow();
    const ControlId modes[] = {
        gui.CreateOptionButton(window, {10, 10, 200, 20}, "relativ", 0),
        gui.CreateOptionButton(window, {10, 30, 200, 20}, "absolut", 0),
        gui.CreateOptionButton(window, {10, 50, 200, 20}, "gleich", 0),
    };
    const ControlId other = gui.CreateOptionButton(window, {10, 70, 200, 20}, "andere", 1);
    // The last argument of CreateOptionButton is the group: 0 for the three modes and 1 for this
    // button. It is checked first, so that checking a mode afterwards would clear it if the groups
    // were not kept apart.
    gui.SetChecked(other, true);
    gui.SetChecked(modes[0], true);
    Drain();

    // Qt takes a click on an option button only on its circle and its text, not on the whole 200
    // pixel width. The centre of the button may lie to the right of a short text, so the clicks
    // aim at the circle.
    const QPoint onIndicator(6, 10);
    QTest::mouseClick(W<QRadioButton>(modes[1]), Qt::LeftButton, {}, onIndicator);
    // Already checked: reported again.
    QTest::mouseClick(W<QRadioButton>(modes[1]), Qt::LeftButton, {}, onIndicator);
    const Event clicked = ControlEvent(window, modes[1], ControlEventType::clicked);
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{clicked, clicked}));
    EXPECT_FALSE(gui.IsChecked(modes[0]));
    EXPECT_TRUE(gui.IsChecked(modes[1]));
    EXPECT_TRUE(gui.IsChecked(other)) << "another group is not touched";

    // Qt itself refuses to uncheck the checked button of an exclusive group. SetChecked must get
    // round this, so that a program can show that no choice has been made.
    gui.SetChecked(modes[1], false);
    EXPECT_FALSE(gui.IsChecked(modes[1])) << "the program may leave a group without a choice";
}

TEST_F(QtGuiTest, ACheckBoxTurnsOverAtEveryClickAndSpaceAndReportsIt) {
    const WindowId window = OpenWindow();
    const ControlId box = gui.CreateCheckBox(window, {10, 10, 280, 20}, "Interpreten trennen");
    EXPECT_FALSE(gui.IsChecked(box));
    EXPECT_EQ(W<QAbstractButton>(box)->text(), QStringLiteral("Interpreten trennen"));
    EXPECT_EQ(W<QWidget>(box)->geometry(), QRect(10, 10, 280, 20));
    gui.SetChecked(box, true);
    EXPECT_TRUE(gui.IsChecked(box));
    // Qt reads a single ampersand in a button's text as the mark of a shortcut letter. The text
    // must come back from GetText just as it was set, without a doubled or a missing ampersand.
    gui.SetText(box, "A & B");
    EXPECT_EQ(gui.GetText(box), "A & B");
    EXPECT_TRUE(DrainControlEvents().empty()) << "the program's changes are no clicks";

    // The box was checked by the program above, so the click turns it off and the space bar turns
    // it on again, with one event for each. The point lies on the box itself, as for the option
    // buttons.
    QTest::mouseClick(W<QAbstractButton>(box), Qt::LeftButton, {}, QPoint(6, 10));
    const Event clicked = ControlEvent(window, box, ControlEventType::clicked);
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{clicked}));
    EXPECT_FALSE(gui.IsChecked(box));
    W<QWidget>(box)->setFocus();
    QTest::keyClick(W<QWidget>(box), Qt::Key_Space);
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{clicked}));
    EXPECT_TRUE(gui.IsChecked(box));
}

// Ctrl+Left reaches the window whatever control has the focus, and the control does not act on
// it; a window without the shortcut, and the key without Ctrl, go on as ever.
TEST_F(QtGuiTest, AKeyShortcutIsTheWindowsWhateverControlHasTheFocus) {
    const WindowId window = OpenWindow();
    const ControlId bar = gui.CreateTrackBar(window, {10, 10, 200, 20}, 0, 200);
    const ControlId spin = gui.CreateSpinBox(window, {10, 40, 60, 20}, 0, 100, 50);
    const ControlId edit = gui.CreateEdit(window, {10, 70, 200, 20}, "zwei Worte", EditStyle::plain,
                                          FieldContent::text);
    const ControlId button = gui.CreateButton(window, {10, 100, 60, 25}, "x");
    gui.SetValue(bar, 100);
    gui.AddKeyShortcut(window, KeyShortcut::controlLeft);
    Drain();

    // Shortcut events name the window and no control, since they do not depend on the focus. The
    // shortcut member has to be set for the comparison to match.
    Event pressed{EventKind::keyShortcut, window};
    pressed.shortcut = KeyShortcut::controlLeft;
    for (const ControlId control : {bar, spin, edit, button}) {
        SCOPED_TRACE(control);
        QWidget* widget = gui.WidgetOf(control);
        widget->setFocus();
        if (control == edit) {
            // Position 10 is the end of \"zwei Worte\". A line edit that acted on Ctrl+Left would
            // jump to the start of the second word, at 5, so the later check for 10 shows that the
            // key never got to it.
            W<QLineEdit>(edit)->setCursorPosition(10);
        }
        // Drained once more inside the loop, because moving the focus away from the edit field
        // reports a focusLost that belongs to the setup. The comparison after the key uses Drain,
        // so that events of every other kind would be noticed too.
        Drain();
        QTest::keyClick(widget, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(Drain(), (std::vector<Event>{pressed}));
        EXPECT_EQ(gui.LastInputWindow(), window);
    }
    EXPECT_EQ(gui.GetValue(bar), 100);
    EXPECT_EQ(gui.GetValue(spin), 50);
    EXPECT_EQ(W<QLineEdit>(edit)->cursorPosition(), 10);

    // Held down, every repetition is a press.
    QTest::keyPress(W<QWidget>(button), Qt::Key_Left, Qt::ControlModifier);
    // The last argument marks the press as an automatic repetition, as sent while a key is held
    // down. The first press and this one give two events; the release gives none.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(W<QWidget>(button), &repeated);
    QTest::keyRelease(W<QWidget>(button), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Drain(), (std::vector<Event>{pressed, pressed}));

    // Left alone still moves the bar; another window has no shortcut.
    W<QWidget>(bar)->setFocus();
    QTest::keyClick(W<QWidget>(bar), Qt::Key_Left);
    // One step down from 100: the shortcut needs Ctrl, so the plain key still belongs to the
    // control with the focus.
    EXPECT_EQ(gui.GetValue(bar), 99);
    const WindowId other = OpenWindow();
    const ControlId otherBar = gui.CreateTrackBar(other, {10, 10, 200, 20}, 0, 200);
    gui.SetValue(otherBar, 100);
    W<QWidget>(otherBar)->setFocus();
    Drain();
    QTest::keyClick(W<QWidget>(otherBar), Qt::Key_Left, Qt::ControlModifier);
    // Only the shortcut is ruled out here. The bar in this window is free to act on the key itself
    // and to report its own change.
    EXPECT_FALSE(HasKind(Drain(), EventKind::keyShortcut));
}

TEST_F(QtGuiTest, DropDownReportsTheUsersChoiceAndHasTheListHeightAskedFor) {
    const WindowId window = OpenWindow();
    const ControlId list = gui.CreateDropDown(window, {10, 8, 280, 70});
    gui.SetItems(list, {"Titelliste ausw\xE4hlen oder 'Neu' dr\xFC"
                        "cken",
                        "Rock", "Pop"});
    EXPECT_EQ(gui.SelectedItem(list), -1) << "new items leave none selected";
    gui.SelectItem(list, 0);
    auto* combo = W<QComboBox>(list);
    // The height of 70 covers the closed box and its open list together. The widget on the window
    // is just the 21 pixel box, while Geometry gives back the full rectangle that was asked for.
    EXPECT_EQ(combo->geometry(), QRect(10, 8, 280, 21)) << "the closed box";
    EXPECT_EQ(gui.Geometry(list), (Rect{10, 8, 280, 70}));
    // The list gets what is left below the box, 70 - 21 = 49 pixels, and each row takes the font's
    // height plus 2. With a font 15 pixels high this makes 49 / 17 = 2 whole rows.
    EXPECT_EQ(combo->maxVisibleItems(), (70 - 21) / (combo->fontMetrics().height() + 2));
    combo->setFocus();
    Drain();

    QTest::keyClick(combo, Qt::Key_Down);
    // The choice moves from item 0 to item 1, \"Rock\", and is reported once. SelectItem(list, 0)
    // during the setup does not appear here, as the queue was drained after it.
    EXPECT_EQ(DrainControlEvents(),
              (std::vector<Event>{ControlEvent(window, list, ControlEventType::selection)}));
    EXPECT_EQ(gui.SelectedItem(list), 1);
    EXPECT_EQ(gui.GetText(list), "Rock");
    EXPECT_EQ(gui.ItemCount(list), 3);
    // An index past the last of the three items clears the selection; it is not clamped to the
    // last item.
    gui.SelectItem(list, 7);
    EXPECT_EQ(gui.SelectedItem(list), -1);
}

TEST_F(QtGuiTest, TrackBarAndSpinBoxKeepTheirRangesAndReportUserSteps) {
    const WindowId window = OpenWindow();
    const ControlId bar = gui.CreateTrackBar(window, {78, 50, 230, 20}, 0, 200);
    const ControlId spin = gui.CreateSpinBox(window, {308, 50, 40, 20}, 0, 100, 0);
    EXPECT_EQ(gui.GetValue(bar), 0);
    // Values outside the range are brought to its nearest end: 250 becomes 200 and -3 becomes 0.
    // Narrowing the range to 120 takes the stored 200 down with it, so a later reading never lies
    // outside.
    gui.SetValue(bar, 250);
    EXPECT_EQ(gui.GetValue(bar), 200);
    gui.SetRange(bar, 0, 120);
    EXPECT_EQ(gui.GetValue(bar), 120) << "a new range clamps the value";
    gui.SetValue(spin, -3);
    EXPECT_EQ(gui.GetValue(spin), 0);
    gui.SetValue(spin, 100);
    Drain();

    auto* slider = W<QSlider>(bar);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    auto* box = W<QSpinBox>(spin);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);  // at the maximum already: nothing
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClicks(box, "7");  // the number itself is read-only
    // Traced: Left takes the bar from 120 to 119 and gives changed and then released. Up at 100
    // gives nothing, Down gives 99 and one change, and the typed 7 is ignored. A spin box has no
    // released event, as a bar does.
    EXPECT_EQ(DrainControlEvents(),
              (std::vector<Event>{ControlEvent(window, bar, ControlEventType::changed),
                                  ControlEvent(window, bar, ControlEventType::released),
                                  ControlEvent(window, spin, ControlEventType::changed)}));
    EXPECT_EQ(gui.GetValue(bar), 119);
    EXPECT_EQ(gui.GetValue(spin), 99);
}

TEST_F(QtGuiTest, ListViewStyleColoursAndSelection) {
    const WindowId window = OpenWindow(400, 300);
    const ControlId view = gui.CreateListView(
        window, {20, 20, 360, 210}, {{"Name", 100}, {"Priorit\xE4t", 60}, {"Pos.", 40}, {"", 70}});
    auto* table = W<QTableView>(view);
    EXPECT_TRUE(table->showGrid());
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Priorität"));
    EXPECT_EQ(table->horizontalHeader()->sectionSize(2), 40);
    // Many styles draw the selection paler when the list has lost the focus. Equal colours in both
    // groups keep the chosen row just as visible while the user works in another control.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        EXPECT_EQ(table->palette().color(QPalette::Inactive, role),
                  table->palette().color(QPalette::Active, role))
            << "selection shown alike without the focus";
    }

    const Rgb red{200, 0, 0};
    gui.AddRow(view, {"Eins", "5", "0"}, std::nullopt);
    // This row brings five cells for four columns and the next one only one. Cells beyond the
    // columns are dropped and missing ones read as empty, so callers need not match the count
    // exactly.
    gui.AddRow(view, {"Zwei", "3", "7", "x", "ignored"}, red);
    gui.AddRow(view, {"Drei"}, std::nullopt);
    EXPECT_EQ(gui.RowCount(view), 3);
    EXPECT_EQ(gui.CellText(view, 1, 2), "7");
    EXPECT_EQ(gui.CellText(view, 2, 1), "");
    EXPECT_EQ(gui.RowTextColour(view, 0), std::nullopt);
    EXPECT_EQ(gui.RowTextColour(view, 1), red);
    // Column 3 is the last one, without a heading. That its cell carries the colour as well shows
    // that it is stored for the row and not for the first cell.
    EXPECT_EQ(table->model()->index(1, 3).data(Qt::ForegroundRole).value<QColor>(),
              QColor(200, 0, 0))
        << "whole row";
    EXPECT_EQ(table->model()->index(1, 1).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(gui.SelectedRow(view), -1);
    gui.SelectRow(view, 2);
    EXPECT_EQ(gui.SelectedRow(view), 2);
    gui.SelectRow(view, 3);
    EXPECT_EQ(gui.SelectedRow(view), -1) << "a row beyond the list selects nothing";
    Drain();

    // visualRect gives its result in coordinates of the viewport, the inner widget that draws the
    // rows and takes the mouse, so the click has to go there. Sent to the table itself, it would
    // be off by the header's height.
    const auto clickRow = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 1)).center());
    };
    clickRow(1);
    clickRow(1);  // the selected row again: reported too
    QTest::keyClick(table, Qt::Key_Down);
    const Event selection = ControlEvent(window, view, ControlEventType::selection);
    // Row 1 is clicked twice and Down moves to row 2: three events, although the second click
    // changed nothing. A program can thus act on a repeated click. The four selected indexes are
    // the four columns of that one row.
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{selection, selection, selection}));
    EXPECT_EQ(gui.SelectedRow(view), 2);
    EXPECT_EQ(table->selectionModel()->selectedIndexes().size(), 4) << "the whole row";

    // Below the rows: nothing to report, so nothing may change either.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      QPoint(10, table->viewport()->height() - 5));
    // With three rows in a list 210 pixels high, a point 5 pixels above the bottom is empty
    // ground. Qt would normally clear the selection on such a click, which would leave the program
    // with an outdated choice and no event to tell it.
    EXPECT_TRUE(DrainControlEvents().empty());
    EXPECT_EQ(gui.SelectedRow(view), 2);

    gui.ClearRows(view);
    EXPECT_EQ(gui.RowCount(view), 0);
    EXPECT_EQ(gui.SelectedRow(view), -1);
}

// A long list costs what is on screen: drawing a million rows asks the source for the visible
// ones only, while every row stays readable by number.
TEST_F(QtGuiTest, ARowSourceIsAskedOnlyForTheRowsThatAreDrawnOrRead) {
    const WindowId window = OpenWindow(400, 300);
    const ControlId view =
        gui.CreateListView(window, {0, 0, 400, 300}, {{"Pos.", 40}, {"Name", 100}});
    // The source keeps a reference to this set, and the fixture's gui lives longer than the test
    // body. ClearRows further down takes the list off the source before the set goes out of scope;
    // a test that leaves that call out must not capture locals by reference.
    std::set<int> asked;
    gui.SetRowSource(view, 1'000'000, [&asked](int row) {
        // Records which rows are asked for, each number once. Even rows have no colour and odd
        // ones are greyed, hence none for row 4 and grey for row 5 below; the third cell is one
        // more than the list has columns.
        asked.insert(row);
        return SourcedRow{{std::to_string(row), "Titel " + std::to_string(row), "x"},
                          row % 2 == 0 ? std::nullopt : std::optional<Rgb>(kGreyedRowText)};
    });
    // A list that has a source takes no single rows: this call must leave the count at a million.
    gui.AddRow(view, {"ignored"}, std::nullopt);
    (void)gui.WindowWidget(window)->grab();
    EXPECT_EQ(gui.RowCount(view), 1'000'000);
    EXPECT_FALSE(asked.empty());
    // The grab draws the window at once, without waiting for the event loop. A list 300 pixels
    // high shows far fewer than 100 rows, so the bound leaves room for other fonts and still fails
    // if the list walks through its rows.
    EXPECT_LT(asked.size(), 100u) << "only the rows on screen";
    EXPECT_EQ(gui.CellText(view, 999'999, 1), "Titel 999999");
    EXPECT_EQ(gui.CellText(view, 999'999, 2), "") << "extra cells are dropped";
    EXPECT_EQ(gui.RowTextColour(view, 4), std::nullopt);
    EXPECT_EQ(gui.RowTextColour(view, 5), kGreyedRowText) << "the source's colour";
    gui.SelectRow(view, 500'000);
    EXPECT_EQ(gui.SelectedRow(view), 500'000);
    EXPECT_TRUE(DrainControlEvents().empty());

    // Clearing ends the link to the source as well as emptying the list. If the source stayed, the
    // row added next would be ignored like the one above.
    gui.ClearRows(view);
    EXPECT_EQ(gui.RowCount(view), 0);
    gui.AddRow(view, {"wieder"}, std::nullopt);
    EXPECT_EQ(gui.CellText(view, 0, 0), "wieder") << "rows of its own again after a clear";
}

// The components of a QColor lie between 0 and 255, so narrowing them to bytes loses nothing.
// Opacity is dropped, since Rgb has no place for it.
Rgb RgbOf(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

// A palette with the text colours of a theme, the rest Qt's.
QPalette Theme(QColor base, QColor text, QColor disabledText) {
    QPalette theme = QApplication::palette();
    theme.setColor(QPalette::Base, base);
    theme.setColor(QPalette::Text, text);
    // This must come after the line above: setColor without a group sets the colour for all
    // groups, the disabled one included, and would overwrite the grey if it ran last.
    theme.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    return theme;
}

TEST_F(QtGuiTest, GreyedRowsTakeTheThemesDisabledTextReadably) {
    // The palette belongs to the application and not to the fixture, so it is kept here and set
    // again at the end, lest later tests draw with the last theme of the table.
    const QPalette before = QApplication::palette();
    const struct {
        const char* what;
        QPalette theme;
        // Says whether the theme's disabled text already stands out enough from the list's
        // background. If so it must be used unchanged; if not, the list has to strengthen it until
        // the contrast reaches 3.0.
        bool disabledTextReadable;
    } cases[] = {
        {"Qt's own palette", before, false},
        {"light, the grey of old", Theme(Qt::white, Qt::black, QColor(191, 191, 191)), false},
        {"dark", Theme(QColor(42, 42, 42), QColor(230, 230, 230), QColor(90, 90, 90)), false},
        {"dark, readable already",
         Theme(QColor(30, 30, 30), QColor(240, 240, 240), QColor(150, 150, 150)), true},
    };
    const WindowId window = OpenWindow(300, 200);
    const ControlId view = gui.CreateListView(window, {10, 10, 280, 180}, {{"Titel", 200}});
    gui.AddRow(view, {"fehlt"}, kGreyedRowText);
    gui.AddRow(view, {"da"}, std::nullopt);
    auto* table = W<QTableView>(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As a theme changes at run time: the list follows.
        QApplication::setPalette(c.theme);
        // The new palette reaches the widgets by way of events, so they are handled before any
        // colour is read. The ASSERT further down makes sure that the table really has the theme's
        // background, without which the contrasts would be measured against the wrong colour.
        QCoreApplication::processEvents();
        const QColor shown = table->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>();
        const QColor base = table->palette().color(QPalette::Active, QPalette::Base);
        const QColor disabled = table->palette().color(QPalette::Disabled, QPalette::Text);
        ASSERT_EQ(base, c.theme.color(QPalette::Active, QPalette::Base));
        EXPECT_GE(ContrastRatio(RgbOf(shown), RgbOf(base)), 3.0);
        // For the grey of 191 on white the flag is false, so the shown colour must end up with a
        // contrast from 3.0 to just under 3.2: readable, but hardly more. For the grey of 150 on
        // 30 it is true, and that very grey must be shown.
        if (c.disabledTextReadable) {
            EXPECT_EQ(shown, disabled) << "the theme's own colour";
        } else {
            EXPECT_LT(ContrastRatio(RgbOf(shown), RgbOf(base)), 3.2) << "no stronger than needed";
        }
        EXPECT_LT(ContrastRatio(RgbOf(shown), RgbOf(base)),
                  ContrastRatio(RgbOf(table->palette().color(QPalette::Text)), RgbOf(base)))
            << "still set apart from the other rows";
        // The adaptation concerns the drawing alone. The program reads back the constant it passed
        // in, so it can still recognise its greyed rows under any theme. A row without a colour
        // gives the view no colour at all and is drawn in the palette's normal text.
        EXPECT_EQ(gui.RowTextColour(view, 0), kGreyedRowText);
        EXPECT_FALSE(table->model()->index(1, 0).data(Qt::ForegroundRole).isValid());
    }
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
}

TEST_F(QtGuiTest, ProgrammaticChangesProduceNoEvents) {
    const WindowId window = OpenWindow(400, 300);
    const ControlId edit =
        gui.CreateEdit(window, {10, 10, 100, 20}, "", EditStyle::plain, FieldContent::text);
    const ControlId path =
        gui.CreateEdit(window, {10, 40, 100, 20}, "", EditStyle::readOnly, FieldContent::path);
    const ControlId option = gui.CreateOptionButton(window, {10, 70, 100, 20}, "a", 0);
    const ControlId list = gui.CreateDropDown(window, {10, 100, 100, 60});
    const ControlId view = gui.CreateListView(window, {120, 10, 200, 100}, {{"A", 50}});
    const ControlId bar = gui.CreateTrackBar(window, {120, 120, 200, 20}, 0, 200);
    const ControlId spin = gui.CreateSpinBox(window, {120, 150, 60, 20}, 0, 100, 5);
    const ControlId button = gui.CreateButton(window, {120, 180, 60, 25}, "x");
    const ControlId box = gui.CreateCheckBox(window, {200, 180, 100, 20}, "b");
    // The field has the focus while its text is changed, the case closest to typing; the event
    // must depend on who makes the change and not on where the focus is.
    W<QLineEdit>(edit)->setFocus();
    Drain();

    // The order counts, because the steps build on each other: items before the choice of one, a
    // row before its selection. The narrower ranges come after the values on purpose: the bar
    // falls from 150 to 100 and the spin box from 60 to 50, and these changes caused by clamping
    // must be silent too.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"edit text", [&] { gui.SetText(edit, "neu"); }},
        {"path text", [&] { gui.SetText(path, "/a/b.dat"); }},
        {"check", [&] { gui.SetChecked(option, true); }},
        {"check box", [&] { gui.SetChecked(box, true); }},
        {"check box text", [&] { gui.SetText(box, "c"); }},
        {"items",
         [&] {
             gui.SetItems(list, {"a", "b"});
         }},
        {"item", [&] { gui.SelectItem(list, 1); }},
        {"rows", [&] { gui.AddRow(view, {"r"}, std::nullopt); }},
        {"row", [&] { gui.SelectRow(view, 0); }},
        {"clear rows", [&] { gui.ClearRows(view); }},
        {"bar value", [&] { gui.SetValue(bar, 150); }},
        {"bar range", [&] { gui.SetRange(bar, 0, 100); }},
        {"spin value", [&] { gui.SetValue(spin, 60); }},
        {"spin range", [&] { gui.SetRange(spin, 0, 50); }},
        {"enable", [&] { gui.SetEnabled(button, false); }},
        {"tooltip", [&] { gui.SetToolTip(button, "Hilfe"); }},
        {"font",
         [&] {
             gui.SetFont(button, {"Arial", 12, true});
         }},
        {"geometry",
         [&] {
             gui.SetGeometry(button, {150, 180, 60, 25});
         }},
    };
    // The queue is emptied after every single step, so a failure names the call that made the
    // event, and an event of one step is not counted against the next.
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(DrainControlEvents().empty()) << what;
    }
}

TEST_F(QtGuiTest, WaitEventReturnsOneEventAsSoonAsItArrivesOrNoneAfterTheTimeout) {
    const WindowId window = OpenWindow();
    const ControlId button = gui.CreateButton(window, {10, 10, 80, 25}, "OK");
    Drain();
    EXPECT_EQ(gui.WaitEvent(20).kind, EventKind::none);

    // A click during a long wait ends the wait with that event.
    QTimer::singleShot(10, [&] {
        // Both clicks happen in one timer call and so before the running wait can return. One of
        // them has to end the wait and the other must stay in the queue.
        QTest::mouseClick(gui.WidgetOf(button), Qt::LeftButton);
        QTest::mouseClick(gui.WidgetOf(button), Qt::LeftButton);
    });
    const Event clicked = ControlEvent(window, button, ControlEventType::clicked);
    // The ten seconds are only an upper limit; the timer fires after about 10 ms. The second call
    // gets the click already waiting, without any delay, and the third finds the queue empty.
    EXPECT_EQ(gui.WaitEvent(10000), clicked);
    EXPECT_EQ(gui.WaitEvent(0), clicked) << "the second click is kept, not merged";
    EXPECT_EQ(gui.WaitEvent(0).kind, EventKind::none);
}

TEST_F(QtGuiTest, ABarIsReleasedWhereverTheButtonGoesUpAndAfterEachKeyOrWheelTurn) {
    const WindowId window = OpenWindow();
    const ControlId bar = gui.CreateTrackBar(window, {10, 10, 230, 20}, 0, 10);
    const ControlId button = gui.CreateButton(window, {10, 60, 80, 25}, "OK");
    Drain();
    auto* slider = W<QSlider>(bar);
    const Event changed = ControlEvent(window, bar, ControlEventType::changed);
    const Event released = ControlEvent(window, bar, ControlEventType::released);
    // At value 0 the handle is at the left end. For a width of 230 the centre is at 114 and 230 /
    // 2 - 4 = 111 is taken off, which gives x = 3, a point on the handle. A press beside it would
    // not start a drag.
    const QPoint handle = slider->rect().center() - QPoint(slider->width() / 2 - 4, 0);

    // Pressed on the handle at 0 and dragged; the button goes up over another control.
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    // Dragging reports the new value while the button is still down, but not the release. A
    // program can thus follow the movement and put off costly work until the user lets go.
    QTest::mouseMove(slider, slider->rect().center());
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{changed})) << "held";
    // The release is delivered to the other button, so the slider itself never sees it. QtGui has
    // to notice it wherever it lands, or the bar would count as held for ever.
    QTest::mouseRelease(gui.WidgetOf(button), Qt::LeftButton);
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{released}));

    // A press that moves nothing, then the keys and the wheel.
    QTest::mouseClick(slider, Qt::LeftButton, {}, slider->rect().center());
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{}));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_End);
    // An angle of -120 is one notch of a usual mouse wheel, turned towards the user. The event is
    // built by hand to give exactly that amount, without phases as a touchpad would send them.
    QWheelEvent wheel(slider->rect().center(), slider->mapToGlobal(slider->rect().center()), {},
                      {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(DrainControlEvents(),
              (std::vector<Event>{changed, released, changed, released, changed, released}));
    // End had put the bar at 10, and one notch down takes off three: 10 - 3 = 7. Right, End and
    // the wheel have no button to let go of, so each is followed by its own released event.
    EXPECT_EQ(gui.GetValue(bar), 7) << "a wheel notch is three steps";
    // Besides checking that it is silent, this puts the handle back at the left end, where the
    // point computed above expects it for the next drag.
    gui.SetValue(bar, 0);
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{})) << "the program's own change";

    // Another window came in front during a drag: its release will not come.
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QTest::mouseMove(slider, slider->rect().center());
    // The event is sent by hand, since no other window really comes to the front here. It must
    // finish the drag with one released event, and the mouse release that follows later must not
    // add a second.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(gui.WindowWidget(window), &deactivate);
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{changed, released}));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->rect().center());
    EXPECT_EQ(DrainControlEvents(), (std::vector<Event>{}));
}

// --- Texts, fonts and measurement ----------------------------------------------------------------

TEST_F(QtGuiTest, TextsCrossAsWindows1252AndAreShownLiterally) {
    const WindowId window = OpenWindow();
    const ControlId label = gui.CreateStaticText(window, {0, 4, 360, 22},
                                                 "<b>Simon & Garfunkel</b>", TextAlign::centred);
    const ControlId button = gui.CreateButton(window, {10, 90, 70, 25}, "L\xF6schen & mehr");
    const ControlId edit = gui.CreateEdit(window, {10, 40, 200, 20}, "Priorit\xE4t \x80",
                                          EditStyle::plain, FieldContent::text);
    auto* text = W<QLabel>(label);
    // With Qt's automatic format the tags would be taken as markup and the title shown in bold
    // without them. Titles come from outside the program and must appear letter by letter.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_FALSE(text->wordWrap());
    EXPECT_TRUE(text->alignment().testFlag(Qt::AlignHCenter));
    // In the widget the ampersand is doubled, because Qt would otherwise swallow it and underline
    // the next character. GetText undoes this, so the program sees a single one again.
    EXPECT_EQ(W<QPushButton>(button)->text(), QStringLiteral("Löschen && mehr"));
    EXPECT_EQ(gui.GetText(button), "L\xF6schen & mehr");
    EXPECT_EQ(W<QLineEdit>(edit)->text(), QStringLiteral("Priorität €"));
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1. A conversion
    // through Latin-1 would pass the letters with umlauts and fail on this one.
    EXPECT_EQ(gui.GetText(edit), "Priorit\xE4t \x80");
    gui.SetToolTip(button,
                   "\xF6"
                   "ffnet");
    EXPECT_EQ(gui.WidgetOf(button)->toolTip(), QStringLiteral("öffnet"));
    // Qt shows tooltips in the active window only, unless the window has this attribute. With it,
    // a help text also appears while another of the program's windows is in front.
    EXPECT_TRUE(gui.WindowWidget(window)->testAttribute(Qt::WA_AlwaysShowToolTips));
    gui.SetToolTip(button, "");
    EXPECT_TRUE(gui.WidgetOf(button)->toolTip().isEmpty());
}

TEST_F(QtGuiTest, PathFieldsKeepTheFileSystemBytes) {
    const WindowId window = OpenWindow();
    const ControlId field =
        gui.CreateEdit(window, {80, 54, 172, 20}, "", EditStyle::plain, FieldContent::path);
    // The two paths differ in bytes but look the same on screen: ö is C3 B6 in the first and F6 in
    // the second. Since the shown text cannot tell them apart, the field has to remember the bytes
    // it was given, or the second file could no longer be opened by the path read back.
    const std::string utf8 = "/musik/Bj\xC3\xB6rk.mp3";
    const std::string latin = "/musik/Bj\xF6rk.mp3";  // not UTF-8: shown through Windows-1252
    for (const std::string& path : {utf8, latin}) {
        gui.SetText(field, path);
        EXPECT_EQ(W<QLineEdit>(field)->text(), QStringLiteral("/musik/Björk.mp3"));
        EXPECT_EQ(gui.GetText(field), path);
        // The tooltip of a path field goes the same way as its text, and it too has to give back
        // the exact bytes.
        gui.SetToolTip(field, path);
        EXPECT_EQ(gui.GetToolTip(field), path);
    }
    // What the user types is stored as UTF-8, also characters beyond Windows-1252.
    W<QLineEdit>(field)->end(false);
    // The field still holds the second path, with F6 for ö. Once the user edits it the kept bytes
    // no longer apply and the whole text is written as UTF-8: ö becomes C3 B6 and the Ł appended
    // here becomes C5 81. The line break inserted next is refused.
    W<QLineEdit>(field)->insert(QStringLiteral("Ł"));
    W<QLineEdit>(field)->insert(QStringLiteral("\r\n"));
    EXPECT_EQ(gui.GetText(field), "/musik/Bj\xC3\xB6rk.mp3\xC5\x81");
}

TEST_F(QtGuiTest, FontsResolveToMetricCompatibleFacesAt96Dpi) {
    const WindowId window = OpenWindow();
    const ControlId plain = gui.CreateStaticText(window, {0, 4, 360, 22}, "", TextAlign::left);
    const ControlId large = gui.CreateStaticText(window, {0, 25, 360, 22}, "", TextAlign::left);
    gui.SetFont(large, {"Arial", 12, true});
    const QFont font = gui.WidgetOf(large)->font();
    // Font sizes are given in points, and at the fixed 96 dpi 12 points are 12 * 96 / 72 = 16
    // pixels. The screen's own resolution must not enter into it, since the windows are laid out
    // in fixed pixels.
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_TRUE(font.bold());
    // Liberation Sans has the same character widths as Arial, so texts laid out for Arial keep
    // fitting. The check needs that font on the machine; with another substitute the name differs
    // and the test fails. The control without a font of its own must use the same face.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(gui.WidgetOf(plain)->font()).family(), QStringLiteral("Liberation Sans"));

    const std::string text = "Die \xC4rzte";
    // The width is measured in the control's own font, which is why the same text is wider in the
    // large bold label than in the plain one.
    EXPECT_EQ(gui.TextWidth(large, text),
              QFontMetrics(font).horizontalAdvance(QStringLiteral("Die Ärzte")));
    EXPECT_GT(gui.TextWidth(large, text), gui.TextWidth(plain, text));
    EXPECT_EQ(gui.TextWidth(plain, ""), 0);
    // The full width of the screen is meant here, not the area left beside panels that centring
    // uses.
    EXPECT_EQ(gui.FirstDisplayWidth(), QGuiApplication::primaryScreen()->geometry().width());
}

TEST_F(QtGuiTest, CompactPathFitsTheVisibleTextOfTheField) {
    const WindowId window = OpenWindow();
    const ControlId field =
        gui.CreateEdit(window, {40, 35, 210, 20}, "", EditStyle::readOnly, FieldContent::path);
    const std::string shortPath = "/home/a/Liste.dat";
    // A path that fits comes back unchanged, without dots. For one that does not, the middle is
    // cut out, while the start and the complete file name stay readable.
    EXPECT_EQ(gui.CompactPath(field, shortPath), shortPath);

    const std::string longPath = "/home/anna/Musik/Sammlungen/Achtziger/Lieblingslieder.dat";
    const std::string compact = gui.CompactPath(field, longPath);
    EXPECT_NE(compact, longPath);
    EXPECT_TRUE(compact.ends_with(".../Lieblingslieder.dat")) << compact;
    EXPECT_TRUE(compact.starts_with("/home/")) << compact;
    gui.SetText(field, compact);
    auto* edit = W<QLineEdit>(field);
    edit->setCursorPosition(0);
    // The field is 210 pixels wide and 6 of them are kept for its frame and margins, so the text
    // may take 204. A longer one would scroll, and part of the path would be out of sight.
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), 210 - 6)
        << "fits inside the frame";
}

// --- Requesters and the desktop -------------------------------------------------------------

TEST_F(QtGuiTest, InputTextReturnsTheTypedTextOrEmptyWhenDismissed) {
    (void)OpenWindow();
    // The answer has to be arranged before InputText is called, as that call does not return until
    // the requester is closed. The function given here runs while the requester is open.
    AnswerRequester([this](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(gui.ForegroundWindow(), 0) << "a requester is no program window";
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tonvaro"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Bitte gewünschten Namen eingeben:"));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("Alt"));
        auto* field = dialog->findChild<QLineEdit*>();
        field->selectAll();
        // The x alone would be allowed, but Ł does not exist in Windows-1252, so nothing of this
        // text is taken. The selected \"Alt\" is then replaced by the next insertion, whose umlaut
        // and sharp s come back as the bytes FC and DF.
        field->insert(QStringLiteral("Łx"));  // refused whole
        field->insert(QStringLiteral("Grüße"));
        dialog->accept();
    });
    EXPECT_EQ(gui.InputText("Tonvaro", "Bitte gew\xFCnschten Namen eingeben:", "Alt"),
              "Gr\xFC\xDF"
              "e");

    // Dismissing must give an empty text and not the proposed \"Alt\", or the caller would take
    // the proposal for an answer.
    AnswerRequester([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(gui.InputText("Tonvaro", "Name:", "Alt"), "");
}

TEST_F(QtGuiTest, FocusThatTheProgramMovesIsNoUserAction) {
    const WindowId window = OpenWindow();
    const ControlId edit =
        gui.CreateEdit(window, {10, 10, 100, 20}, "", EditStyle::plain, FieldContent::text);
    (void)gui.CreateButton(window, {10, 40, 60, 25}, "x");
    W<QLineEdit>(edit)->setFocus();
    Drain();

    // Qt takes the focus away from a widget that is disabled. To the field this looks just like
    // the user leaving it, yet no focusLost may be reported, because a program would then act on
    // an entry that nobody finished.
    gui.SetEnabled(edit, false);
    EXPECT_TRUE(DrainControlEvents().empty()) << "disabling the focused field";

    gui.SetEnabled(edit, true);
    // Enabling the field again does not give the focus back, so it is set by hand. Without it the
    // requester would open over a field that has no focus to lose, and the second half would test
    // nothing.
    W<QLineEdit>(edit)->setFocus();
    Drain();
    AnswerRequester([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    (void)gui.InputText("Tonvaro", "Name:", "");
    EXPECT_TRUE(DrainControlEvents().empty()) << "a requester over the focused field";
}

TEST_F(QtGuiTest, OpenFileNameAcceptsANewFileInAnExistingFolder) {
    (void)OpenWindow();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A file requester can change the working directory while the user browses, which would turn
    // every relative path of the program into another one. It is noted here and compared
    // afterwards.
    const std::string cwd = QDir::currentPath().toStdString();
    AnswerRequester([&folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(),
                  QStringLiteral("Tonvaro - Titelliste auswählen/ erstellen"));
        EXPECT_EQ(dialog->directory().absolutePath(), folder.path());
        // The filter is built as the caption followed by the pattern in brackets, so a caption
        // that already ends in the pattern shows it twice. Qt takes the last brackets as the
        // pattern, and the option checked next hides them from the user.
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Titelliste (*.dat) (*.dat)")});
        EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
        // Finds the name field by the object name Qt gives it inside its own file dialog. A native
        // dialog of the desktop has no such child, so this works only as long as QtGui uses Qt's.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("alt.dat")) << "the proposed name";
        // No such file exists and the name has no ending. It must still be accepted, and it comes
        // back as \"neu\" without \".dat\": adding the ending is left to the caller.
        name->setText(QStringLiteral("neu"));
        // QFileDialog makes accept protected, while QDialog has it public, hence the cast. The
        // function is virtual, so the file dialog's own checks of the name still run.
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::string chosen =
        gui.OpenFileName({"Tonvaro - Titelliste ausw\xE4hlen/ erstellen",
                          {{"Titelliste (*.dat)", "*.dat"}},
                          QDir(folder.path()).filePath(QStringLiteral("alt.dat")).toStdString()});
    EXPECT_EQ(chosen, QDir(folder.path()).filePath(QStringLiteral("neu")).toStdString());
    EXPECT_EQ(QDir::currentPath().toStdString(), cwd) << "the working directory stays";

    AnswerRequester([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // An empty start path must be accepted too, and as with InputText a dismissed requester gives
    // an empty text.
    EXPECT_EQ(gui.OpenFileName({"x", {{"Alle Dateien", "*.*"}}, ""}), "");
}

TEST_F(QtGuiTest, ShowMessageShowsCaptionTextAndIcon) {
    // No window has been opened here, so the message must also appear without a parent, as it has
    // to when a program fails before its first window.
    AnswerRequester([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("fmod.dll"));
        EXPECT_EQ(box->text(), QStringLiteral("Can't load dynamic link library!"));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->accept();
    });
    gui.ShowMessage("fmod.dll", "Can't load dynamic link library!", MessageIcon::error);
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

// xdg-open stand-ins on PATH: one that records its arguments and succeeds, and one that fails as
// xdg-open does without a browser, after writing to the terminal.
class BrowserStandIn {
  public:
    // Writes a small shell script called xdg-open into a folder of its own. The working kind
    // appends each of its arguments as one line to the file \"opened\" there, so one address split
    // into two arguments would show as two lines. The old PATH is kept first, since the end of the
    // constructor changes it.
    explicit BrowserStandIn(bool present) : path_(qgetenv("PATH")) {
        const QString script = present ? QStringLiteral("printf '%s\\n' \"$@\" >>'%1'\necho opened")
                                             .arg(dir_.filePath(QStringLiteral("opened")))
                                       : QStringLiteral("echo 'no method available' >&2\nexit 3");
        QFile file(dir_.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + script + "\n").toUtf8());
        file.close();
        // The file must be closed and executable before anything runs it; without the execute
        // right the search along PATH would pass it over and might find the real xdg-open.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder goes in front, so that its script is found first, and the old folders stay
        // behind it for whatever else is started.
        qputenv("PATH", dir_.path().toUtf8() + ":" + path_);
    }
    // PATH is put back in the destructor's body, before the members go and the folder is deleted,
    // so it never names a folder that is gone. Copying is ruled out below because two objects
    // would each restore the variable.
    ~BrowserStandIn() { qputenv("PATH", path_); }
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;

    // A missing file means that the script never ran, and gives an empty list. Empty parts are
    // skipped because the last line's end would otherwise add one.
    QStringList Opened() const {
        QFile file(dir_.filePath(QStringLiteral("opened")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

  private:
    QTemporaryDir dir_;
    QByteArray path_;
};

TEST_F(QtGuiTest, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    const BrowserStandIn browser(true);
    // The blank must become %20, while the question mark and the ampersand stay as they are. The
    // ampersand also shows that the address does not pass through a shell, which would end the
    // command there.
    EXPECT_EQ(gui.OpenWebAddress("https://www.example.org/watch?v=a b&c"),
              WebAddressOpening::opened);
    // The address comes in Windows-1252, where E4 is ä. It is encoded as UTF-8 before it is
    // escaped and so becomes %C3%A4, not %E4.
    EXPECT_EQ(gui.OpenWebAddress("http://example.org/\xE4"), WebAddressOpening::opened);
    // The scheme decides: a local file, a script and a text that xdg-open would read as an option
    // are turned away before any program is started.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "--version"}) {
        EXPECT_EQ(gui.OpenWebAddress(refused), WebAddressOpening::refused) << refused;
    }
    // Exactly two lines prove both halves: the allowed addresses arrived whole and in order, and
    // none of the refused ones reached the script. The file is read straight after the calls, so
    // they must not return before the script has written its line.
    EXPECT_EQ(browser.Opened(),
              (QStringList{QStringLiteral("https://www.example.org/watch?v=a%20b&c"),
                           QStringLiteral("http://example.org/%C3%A4")}));
}

TEST_F(QtGuiTest, WithoutABrowserTheAddressIsNotOpened) {
    const BrowserStandIn browser(false);
    // The script starts without trouble and fails only by its exit status. QtGui must wait for
    // that status, because a successful start alone would look like an opened address.
    EXPECT_EQ(gui.OpenWebAddress("https://www.example.org/"), WebAddressOpening::noBrowser);
}

TEST_F(QtGuiTest, TickCountNeverGoesBack) {
    const std::int64_t first = gui.TickCount();
    // Equal values are allowed, as two calls in a row may fall into the same tick.
    EXPECT_GE(gui.TickCount(), first);
}

// Linux keeps the nice value per thread: a thread that runs before the call (as the sound
// library's do) must be raised too, and never below what RLIMIT_NICE allows.
TEST_F(QtGuiTest, RaisingThePriorityReachesEveryThreadWithinTheNiceLimit) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &saved), 0);
    // The kernel counts this limit backwards: the lowest nice value allowed is 20 minus the limit,
    // so 25 gives -5. The hard limit is kept if it is already higher. Raising it needs privileges,
    // so the call may fail, and the limit is then read again to learn what really applies.
    rlimit wider{25, std::max<rlim_t>(25, saved.rlim_max)};  // nice -5 at best
    const bool widened = setrlimit(RLIMIT_NICE, &wider) == 0;
    rlimit now{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &now), 0);
    const int before = getpriority(PRIO_PROCESS, 0);
    // The aim is -10, held back by the limit, and a process that is already at a better value is
    // left there. From 0 with a limit of 25: max(-10, -5) = -5 and min(0, -5) = -5. With a limit
    // of 0: max(-10, 20) = 20 and min(0, 20) = 0, so nothing changes.
    const int expected = std::min(before, std::max(-10, 20 - static_cast<int>(now.rlim_cur)));

    std::atomic<pid_t> otherTid{0};
    std::atomic<bool> done{false};
    std::thread other([&] {
        // getpriority wants the kernel's thread number, which std::thread does not offer, so the
        // thread asks for it itself and passes it on through the atomic.
        otherTid = static_cast<pid_t>(syscall(SYS_gettid));
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The thread must be running before the priority is raised. One started later would inherit
    // the new value from its creator, and the test would pass without showing that existing
    // threads are reached.
    while (otherTid == 0) {
        std::this_thread::yield();
    }
    gui.RaiseProcessPriority();
    const int mainNice = getpriority(PRIO_PROCESS, 0);
    // Read while the other thread is still alive: once it has ended, its number is no longer valid
    // and the call fails. Only after this may done be set.
    const int otherNice = getpriority(PRIO_PROCESS, static_cast<id_t>(otherTid.load()));
    done = true;
    other.join();

    (void)setpriority(PRIO_PROCESS, 0, before);
    if (widened) {
        (void)setrlimit(RLIMIT_NICE, &saved);
    }
    // Compared after the thread has been joined and the old priority and limit have been asked for
    // again, so a failed check does not leave the rest of the test run at a raised priority.
    EXPECT_EQ(mainNice, expected);
    EXPECT_EQ(otherNice, expected);
}

}  // namespace
}  // namespace tonvaro
