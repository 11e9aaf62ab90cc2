// One small scenario run on QtGui (offscreen, the user played by QTest) and on FakeGui (the user
// played by its own actions): both must report the same events and end in the same state, so that
// what the window tests find with FakeGui holds for the program.

#include "gui/qt/qt_gui.h"
#include "qt_probe_window.h"
#include "support/fake_gui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tonvaro {
namespace {

// The user's side of the scenario, on one of the two layers.
class User {
  public:
    virtual ~User() = default;
    // Returns when the shown window is the active one.
    virtual void WaitUntilActive(WindowId window) = 0;
    virtual void Type(ControlId edit, std::string_view text) = 0;
    virtual void Click(ControlId button) = 0;
    virtual void ChooseItem(ControlId dropDown, int index) = 0;
    virtual void ClickRow(ControlId list, int row) = 0;
    virtual void PressTab(ControlId edit) = 0;
    virtual void ClickCloseBox(WindowId window) = 0;
    virtual void ClickOption(ControlId option) = 0;
    virtual void StepSpinBoxUp(ControlId spinBox) = 0;
    // Presses the left button on the bar's handle and drags it to the value; the button stays
    // down until ReleaseBar.
    virtual void DragBar(ControlId bar, int value) = 0;
    virtual void ReleaseBar(ControlId bar) = 0;
    // The right arrow key on the bar, which has the focus.
    virtual void PressRightOnBar(ControlId bar) = 0;
    // Keys pressed in the active window.
    virtual void PressEnter(WindowId window) = 0;
    virtual void PressEscape(WindowId window) = 0;
    virtual void PressSpace(WindowId window) = 0;
    virtual void PressTabIn(WindowId window) = 0;
    virtual void PressControlLeft(WindowId window) = 0;
    // Drops files onto the control (0: a place of the window where no control is).
    virtual void DropFiles(WindowId window, ControlId control,
                           const std::vector<std::string>& paths) = 0;
};

class FakeUser final : public User {
  public:
    explicit FakeUser(FakeGui& gui) : gui_(gui) {}
    void WaitUntilActive(WindowId) override {}
    void Type(ControlId edit, std::string_view text) override { gui_.Type(edit, text); }
    void Click(ControlId button) override { gui_.Click(button); }
    void ChooseItem(ControlId dropDown, int index) override { gui_.ChooseItem(dropDown, index); }
    void ClickRow(ControlId list, int row) override { gui_.ClickRow(list, row); }
    void PressTab(ControlId edit) override { gui_.LeaveField(edit); }
    void ClickCloseBox(WindowId window) override { gui_.ClickCloseBox(window); }
    void ClickOption(ControlId option) override { gui_.Click(option); }
    void StepSpinBoxUp(ControlId spinBox) override { gui_.StepSpinBox(spinBox, 1); }
    void DragBar(ControlId bar, int value) override { gui_.DragBar(bar, value); }
    void ReleaseBar(ControlId) override { gui_.ReleaseLeftButton(); }
    void PressRightOnBar(ControlId bar) override { gui_.StepBarWithKeys(bar, 1); }
    void PressEnter(WindowId window) override { gui_.PressEnter(window); }
    void PressEscape(WindowId window) override { gui_.PressEscape(window); }
    void PressSpace(WindowId window) override { gui_.PressSpace(window); }
    void PressTabIn(WindowId window) override { gui_.PressTab(window); }
    void PressControlLeft(WindowId window) override {
        gui_.PressKeyShortcut(window, KeyShortcut::controlLeft);
    }
    void DropFiles(WindowId window, ControlId control,
                   const std::vector<std::string>& paths) override {
        gui_.DropFiles(window, control, paths);
    }

  private:
    FakeGui& gui_;
};

class QtUser final : public User {
  public:
    explicit QtUser(qt::QtGui& gui) : gui_(gui) {}

    void WaitUntilActive(WindowId window) override {
        EXPECT_TRUE(QTest::qWaitForWindowActive(gui_.WindowWidget(window), 5000));
    }

    // Clicks behind the end of the text, so the typing goes to its end.
    void Type(ControlId edit, std::string_view text) override {
        auto* field = static_cast<QLineEdit*>(gui_.WidgetOf(edit));
        QTest::mouseClick(field, Qt::LeftButton, {},
                          QPoint(field->width() - 5, field->height() / 2));
        QTest::keyClicks(field,
                         QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }

    void Click(ControlId button) override {
        QTest::mouseClick(gui_.WidgetOf(button), Qt::LeftButton);
    }

    // Opens the list and clicks the item in it.
    void ChooseItem(ControlId dropDown, int index) override {
        auto* combo = static_cast<QComboBox*>(gui_.WidgetOf(dropDown));
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* view = combo->view();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window(), 5000));
        // The list takes a release this soon after it opened for the end of the opening click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(index, 0)).center());
    }

    void ClickRow(ControlId list, int row) override {
        auto* table = static_cast<QTableView*>(gui_.WidgetOf(list));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 0)).center());
    }

    void PressTab(ControlId edit) override { QTest::keyClick(gui_.WidgetOf(edit), Qt::Key_Tab); }

    // The window manager's close command: what the close box sends.
    void ClickCloseBox(WindowId window) override { gui_.WindowWidget(window)->close(); }

    void ClickOption(ControlId option) override {
        QWidget* button = gui_.WidgetOf(option);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // The up arrow sits in the top right corner.
    void StepSpinBoxUp(ControlId spinBox) override {
        QWidget* box = gui_.WidgetOf(spinBox);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 4));
    }

    void DragBar(ControlId bar, int value) override {
        auto* slider = static_cast<QSlider*>(gui_.WidgetOf(bar));
        QTest::mousePress(slider, Qt::LeftButton, {}, HandleCentre(*slider, slider->value()));
        QTest::mouseMove(slider, HandleCentre(*slider, value));
    }

    void ReleaseBar(ControlId bar) override {
        auto* slider = static_cast<QSlider*>(gui_.WidgetOf(bar));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, HandleCentre(*slider, slider->value()));
    }

    void PressRightOnBar(ControlId bar) override {
        QWidget* slider = gui_.WidgetOf(bar);
        EXPECT_EQ(QApplication::focusWidget(), slider);
        QTest::keyClick(slider, Qt::Key_Right);
    }

    void PressEnter(WindowId window) override { PressKey(window, Qt::Key_Return); }
    void PressEscape(WindowId window) override { PressKey(window, Qt::Key_Escape); }
    void PressSpace(WindowId window) override { PressKey(window, Qt::Key_Space); }
    void PressTabIn(WindowId window) override { PressKey(window, Qt::Key_Tab); }
    void PressControlLeft(WindowId window) override {
        PressKey(window, Qt::Key_Left, Qt::ControlModifier);
    }

    // As the window system delivers a drag: to the widget under the cursor when it takes drops
    // (an edit field), otherwise to its nearest ancestor that does.
    void DropFiles(WindowId window, ControlId control,
                   const std::vector<std::string>& paths) override {
        QWidget* top = gui_.WindowWidget(window);
        const QPoint point = control == 0 ? QPoint(top->width() - 5, top->height() - 5)
                                          : gui_.WidgetOf(control)->geometry().center();
        QWidget* receiver = top->childAt(point);
        while (receiver != nullptr && receiver != top && !receiver->acceptDrops()) {
            receiver = receiver->parentWidget();
        }
        if (receiver == nullptr) {
            receiver = top;
        }
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.append(FileUrl(path));
        }
        (void)DragFiles(receiver, receiver->mapFrom(top, point), urls);
    }

  private:
    // To the control with the keyboard focus, which passes on what it does not take.
    void PressKey(WindowId window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->window(), gui_.WindowWidget(window));
        QTest::keyClick(focus, key, modifiers);
    }

    static QPoint HandleCentre(const QSlider& slider, int value) {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = value;
        option.sliderValue = value;
        const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option,
                                                            QStyle::SC_SliderHandle, &slider);
        return handle.center();
    }

    qt::QtGui& gui_;
};

// Events written with the names a scenario gave its windows and controls, so that the two layers'
// different ids compare.
class Recorder {
  public:
    explicit Recorder(Gui& gui) : gui_(gui) {}

    WindowId Name(WindowId window, std::string name) {
        windows_[window] = std::move(name);
        return window;
    }
    ControlId NameControl(ControlId control, std::string name) {
        controls_[control] = std::move(name);
        return control;
    }

    // Takes every queued event, one per wait.
    void Drain() {
        for (Event e = gui_.WaitEvent(0); e.kind != EventKind::none; e = gui_.WaitEvent(0)) {
            events_.push_back(Describe(e));
            if (gui_.LastInputWindow() != e.window) {
                events_.back() += " (last input " + NameOf(windows_, gui_.LastInputWindow()) + ")";
            }
        }
    }
    void Forget() { events_.clear(); }
    void Note(std::string line) { events_.push_back(std::move(line)); }
    [[nodiscard]] const std::vector<std::string>& Events() const { return events_; }

  private:
    std::string Describe(const Event& e) const {
        constexpr const char* kKinds[] = {"none",          "close request", "moved",
                                          "control",       "other",         "media request",
                                          "files dropped", "key shortcut",  "end request"};
        constexpr const char* kTypes[] = {"",           " clicked",  " changed", " selection",
                                          " focusLost", " released", " entered"};
        std::string text =
            std::string(kKinds[static_cast<int>(e.kind)]) + " of " + NameOf(windows_, e.window);
        if (e.kind == EventKind::control) {
            text += ": " + NameOf(controls_, e.control) + kTypes[static_cast<int>(e.type)];
        }
        if (e.kind == EventKind::filesDropped) {
            text += " onto " +
                    (e.control == 0 ? std::string("the window") : NameOf(controls_, e.control)) +
                    ":";
            for (const std::string& path : gui_.DroppedPaths()) {
                text += " " + path;
            }
        }
        return text;
    }
    static std::string NameOf(const std::map<int, std::string>& names, int id) {
        const auto found = names.find(id);
        return found != names.end() ? found->second : "unknown " + std::to_string(id);
    }

    Gui& gui_;
    std::map<int, std::string> windows_;
    std::map<int, std::string> controls_;
    std::vector<std::string> events_;
};

WindowSpec ProbeWindow(std::string title, Point position) {
    return {std::move(title),    300,     200, WindowFrame::closeAndMinimise,
            WindowPlacement::at, position};
}

ControlId AddEdit(Gui& gui, Recorder& recorder, WindowId window, Rect rect, EditStyle style,
                  std::string name) {
    return recorder.NameControl(gui.CreateEdit(window, rect, "", style, FieldContent::text),
                                std::move(name));
}

// Shows a window the scenario has built and forgets its activation, whose timing is the
// system's.
void ShowAndSettle(Gui& gui, User& user, Recorder& recorder, WindowId window) {
    gui.ShowWindow(window);
    user.WaitUntilActive(window);
    recorder.Drain();
    recorder.Forget();
}

constexpr const char* kAccept =
    "\xDC"
    "bernehmen";

// The program fills a form; the user types, clicks, chooses, leaves the field and closes it.
std::vector<std::string> RunFormScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId window = recorder.Name(gui.CreateWindow(ProbeWindow("Form", {50, 50})), "form");
    const ControlId edit =
        AddEdit(gui, recorder, window, {10, 10, 200, 20}, EditStyle::plain, "edit");
    const ControlId button =
        recorder.NameControl(gui.CreateButton(window, {220, 8, 70, 25}, kAccept), "button");
    const ControlId dropDown =
        recorder.NameControl(gui.CreateDropDown(window, {10, 40, 200, 90}), "dropDown");
    const ControlId list = recorder.NameControl(
        gui.CreateListView(window, {10, 70, 280, 120}, {{"Name", 100}, {"Pos.", 40}}), "list");
    ShowAndSettle(gui, user, recorder, window);

    gui.SetText(edit, "alt");
    gui.SetToolTip(button, "eine neue Titelliste hinzuf\xFCgen");
    gui.SetItems(dropDown, {"Titelliste ausw\xE4hlen", "Rock", "Pop"});
    gui.SelectItem(dropDown, 0);
    gui.AddRow(list, {"eins", "3"}, std::nullopt);
    gui.AddRow(list, {"zwei", "0"}, Rgb{191, 191, 191});
    gui.SelectRow(list, 0);
    recorder.Drain();
    recorder.Note("-- the program's changes above, the user's below");

    user.Click(button);  // the field took the focus when the window came up, and loses it
    user.Type(edit, "ab");
    user.Click(button);
    user.ChooseItem(dropDown, 2);
    user.ClickRow(list, 1);
    user.Type(edit, "c");
    user.PressTab(edit);
    user.ClickCloseBox(window);
    recorder.Drain();

    recorder.Note("edit " + gui.GetText(edit));
    recorder.Note("dropDown " + std::to_string(gui.SelectedItem(dropDown)) + " " +
                  gui.GetText(dropDown));
    recorder.Note("list row " + std::to_string(gui.SelectedRow(list)) + " of " +
                  std::to_string(gui.RowCount(list)) + ", " + gui.CellText(list, 1, 0) + "|" +
                  gui.CellText(list, 1, 1) +
                  (gui.RowTextColour(list, 1) == Rgb{191, 191, 191} ? " grey" : " not grey"));
    recorder.Note("tooltip " + gui.GetToolTip(button));
    recorder.Note(gui.GetText(button) == kAccept ? "still open" : "closed");
    recorder.Note(gui.LastInputWindow() == window ? "last input form" : "last input elsewhere");
    recorder.Note(gui.ForegroundWindow() == window ? "form in front" : "form not in front");
    gui.CloseWindow(window);
    return recorder.Events();
}

// Runs the scenario on both layers and expects the same lines from each.
void ExpectOnBothLayers(std::vector<std::string> (*scenario)(Gui&, User&),
                        const std::vector<std::string>& expected) {
    {
        SCOPED_TRACE("QtGui");
        qt::QtGui gui;
        QtUser user(gui);
        EXPECT_EQ(scenario(gui, user), expected);
    }
    {
        SCOPED_TRACE("FakeGui");
        FakeGui gui;
        FakeUser user(gui);
        EXPECT_EQ(scenario(gui, user), expected);
    }
}

TEST(GuiParity, AFormFilledByTheProgramAndUsedByTheUser) {
    const std::vector<std::string> expected = {
        "-- the program's changes above, the user's below",
        "control of form: edit focusLost",
        "control of form: button clicked",
        "control of form: edit changed",
        "control of form: edit changed",
        "control of form: edit focusLost",
        "control of form: button clicked",
        "control of form: dropDown selection",
        "control of form: list selection",
        "control of form: edit changed",
        "control of form: edit focusLost",
        "close request of form",
        "edit altabc",
        "dropDown 2 Pop",
        "list row 1 of 2, zwei|0 grey",
        "tooltip eine neue Titelliste hinzuf\xFCgen",
        "still open",
        "last input form",
        "form in front",
    };
    ExpectOnBothLayers(RunFormScenario, expected);
}

// The program moves the activation between two windows while an edit field has the focus: the
// field reports its lost focus after the other window's activation, and again when the user
// leaves it after its window came back.
std::vector<std::string> RunActivationScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId first = recorder.Name(gui.CreateWindow(ProbeWindow("A", {50, 50})), "A");
    const ControlId edit =
        AddEdit(gui, recorder, first, {10, 10, 200, 20}, EditStyle::digitsOnly, "edit");
    const ControlId button =
        recorder.NameControl(gui.CreateButton(first, {220, 8, 70, 25}, "OK"), "button");
    const WindowId second = recorder.Name(gui.CreateWindow(ProbeWindow("B", {400, 50})), "B");
    ShowAndSettle(gui, user, recorder, first);

    user.Type(edit, "1x2");
    gui.ShowWindow(second);
    user.WaitUntilActive(second);
    recorder.Drain();
    recorder.Note(gui.ForegroundWindow() == second ? "B in front" : "B not in front");
    gui.ActivateWindow(first);
    user.WaitUntilActive(first);
    recorder.Drain();
    recorder.Note(gui.ForegroundWindow() == first ? "A in front" : "A not in front");
    user.Click(button);
    recorder.Drain();
    recorder.Note("edit holds " + gui.GetText(edit));
    return recorder.Events();
}

TEST(GuiParity, ActivationsMoveTheFocusAlike) {
    const std::vector<std::string> expected = {
        "control of A: edit changed",
        "control of A: edit changed",
        "other of B",
        "control of A: edit focusLost",
        "B in front",
        "other of A",
        "A in front",
        "control of A: edit focusLost",
        "control of A: button clicked",
        "edit holds 12",
    };
    ExpectOnBothLayers(RunActivationScenario, expected);
}

// A field with the focus and the other controls that take it when they are used, as in the
// management window: each use of another control makes the field report its lost focus first.
std::vector<std::string> RunControlsScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId window = recorder.Name(gui.CreateWindow(ProbeWindow("W", {50, 50})), "W");
    const ControlId edit =
        AddEdit(gui, recorder, window, {10, 10, 80, 20}, EditStyle::digitsOnly, "edit");
    (void)recorder.NameControl(gui.CreateOptionButton(window, {10, 40, 200, 20}, "Modus 0", 1),
                               "mode 0");
    const ControlId mode1 = recorder.NameControl(
        gui.CreateOptionButton(window, {10, 60, 200, 20}, "Modus 1", 1), "mode 1");
    const ControlId spin =
        recorder.NameControl(gui.CreateSpinBox(window, {10, 90, 60, 20}, 0, 3, 2), "spin");
    const ControlId bar =
        recorder.NameControl(gui.CreateTrackBar(window, {10, 120, 230, 20}, 0, 10), "bar");
    ShowAndSettle(gui, user, recorder, window);

    user.Type(edit, "1");
    user.ClickOption(mode1);
    user.Type(edit, "2");
    user.StepSpinBoxUp(spin);
    user.StepSpinBoxUp(spin);  // at the end of the range: nothing
    user.Type(edit, "3");
    user.DragBar(bar, 4);
    recorder.Drain();
    recorder.Note("-- let go");
    user.ReleaseBar(bar);
    user.PressRightOnBar(bar);
    recorder.Drain();
    recorder.Note("edit " + gui.GetText(edit) + ", spin " + std::to_string(gui.GetValue(spin)) +
                  ", bar " + std::to_string(gui.GetValue(bar)) +
                  (gui.IsChecked(mode1) ? ", mode 1" : ", no mode"));
    return recorder.Events();
}

TEST(GuiParity, UsingOtherControlsTakesTheFocusFromTheField) {
    const std::vector<std::string> expected = {
        "control of W: edit changed",   "control of W: edit focusLost",
        "control of W: mode 1 clicked", "control of W: edit changed",
        "control of W: edit focusLost", "control of W: spin changed",
        "control of W: edit changed",   "control of W: edit focusLost",
        "control of W: bar changed",    "-- let go",
        "control of W: bar released",   "control of W: bar changed",
        "control of W: bar released",   "edit 123, spin 3, bar 5, mode 1",
    };
    ExpectOnBothLayers(RunControlsScenario, expected);
}

// The program disables the field that has the focus: the focus moves on to the next field
// without an event, and that field reports its loss when the user clicks elsewhere.
std::vector<std::string> RunDisableScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId window = recorder.Name(gui.CreateWindow(ProbeWindow("W", {50, 50})), "W");
    const ControlId first =
        AddEdit(gui, recorder, window, {10, 10, 80, 20}, EditStyle::plain, "first");
    (void)AddEdit(gui, recorder, window, {10, 40, 80, 20}, EditStyle::plain, "second");
    const ControlId button =
        recorder.NameControl(gui.CreateButton(window, {10, 70, 80, 25}, "OK"), "button");
    ShowAndSettle(gui, user, recorder, window);

    user.Type(first, "a");
    gui.SetEnabled(first, false);
    recorder.Drain();
    recorder.Note("-- disabled");
    user.Click(button);
    recorder.Drain();
    return recorder.Events();
}

TEST(GuiParity, DisablingTheFocusedFieldPassesTheFocusOnQuietly) {
    const std::vector<std::string> expected = {
        "control of W: first changed",
        "-- disabled",
        "control of W: second focusLost",
        "control of W: button clicked",
    };
    ExpectOnBothLayers(RunDisableScenario, expected);
}

// The program limits a field: its text is cut, also when the program sets a longer one, and the
// user's typing stops there, without events.
std::vector<std::string> RunMaxLengthScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId window = recorder.Name(gui.CreateWindow(ProbeWindow("W", {50, 50})), "W");
    const ControlId field =
        AddEdit(gui, recorder, window, {10, 10, 80, 20}, EditStyle::plain, "field");
    gui.SetText(field, "\xC4rzte");
    ShowAndSettle(gui, user, recorder, window);
    gui.SetMaxLength(field, 3);
    recorder.Note("cut to " + gui.GetText(field));
    gui.SetText(field, "abcdef");
    recorder.Note("set to " + gui.GetText(field));
    user.Type(field, "xy");
    recorder.Drain();
    recorder.Note("typed to " + gui.GetText(field));
    return recorder.Events();
}

TEST(GuiParity, AFieldWithAMaximumCutsItsTextAndStopsTyping) {
    const std::vector<std::string> expected = {
        "cut to \xC4rz",
        "set to abc",
        "typed to abc",
    };
    ExpectOnBothLayers(RunMaxLengthScenario, expected);
}

// A dialog used with the keyboard only: Enter and Escape press the default and the cancel
// button wherever the focus is, except on a button, which Enter presses itself; Tab walks the
// controls in creation order; Space presses what has the focus.
std::vector<std::string> RunKeyboardScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId window =
        recorder.Name(gui.CreateWindow(ProbeWindow("Dialog", {50, 50})), "dialog");
    const ControlId edit =
        AddEdit(gui, recorder, window, {10, 10, 200, 20}, EditStyle::plain, "edit");
    const ControlId first =
        recorder.NameControl(gui.CreateOptionButton(window, {10, 40, 100, 20}, "eins", 1), "first");
    (void)recorder.NameControl(gui.CreateOptionButton(window, {10, 60, 100, 20}, "zwei", 1),
                               "second");
    const ControlId accept =
        recorder.NameControl(gui.CreateButton(window, {10, 90, 80, 25}, kAccept), "accept");
    const ControlId cancel =
        recorder.NameControl(gui.CreateButton(window, {100, 90, 80, 25}, "Abbrechen"), "cancel");
    gui.SetDefaultButton(window, accept);
    gui.SetCancelButton(window, cancel);
    ShowAndSettle(gui, user, recorder, window);

    user.Type(edit, "a");
    user.PressEnter(window);
    user.PressEscape(window);
    recorder.Drain();
    recorder.Note("-- Tab");
    user.PressTabIn(window);  // to the first option button
    user.PressSpace(window);
    user.PressTabIn(window);  // the second
    user.PressEnter(window);
    user.PressTabIn(window);  // the accept button
    user.PressSpace(window);
    user.PressTabIn(window);  // the cancel button
    user.PressEnter(window);
    user.PressTabIn(window);  // round to the field
    user.PressEnter(window);
    recorder.Drain();
    recorder.Note(gui.IsChecked(first) ? "first checked" : "first not checked");
    recorder.Note("edit " + gui.GetText(edit));
    recorder.Note(gui.LastInputWindow() == window ? "last input dialog" : "last input elsewhere");
    gui.CloseWindow(window);
    return recorder.Events();
}

TEST(GuiParity, TheKeyboardPressesDefaultCancelAndFocusedButtons) {
    const std::vector<std::string> expected = {
        "control of dialog: edit changed",
        "control of dialog: edit entered",
        "control of dialog: accept clicked",
        "control of dialog: cancel clicked",
        "-- Tab",
        "control of dialog: edit focusLost",
        "control of dialog: first clicked",
        "control of dialog: accept clicked",
        "control of dialog: accept clicked",
        "control of dialog: cancel clicked",
        "control of dialog: edit entered",
        "control of dialog: accept clicked",
        "first checked",
        "edit a",
        "last input dialog",
    };
    ExpectOnBothLayers(RunKeyboardScenario, expected);
}

// A window that takes Ctrl+Left, as the main window does, with a field and a check box: the
// shortcut leaves the focus where it is, the check box takes it as a button does.
std::vector<std::string> RunShortcutAndCheckBoxScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId window = recorder.Name(gui.CreateWindow(ProbeWindow("W", {50, 50})), "W");
    const ControlId edit =
        AddEdit(gui, recorder, window, {10, 10, 80, 20}, EditStyle::plain, "edit");
    const ControlId box = recorder.NameControl(
        gui.CreateCheckBox(window, {10, 40, 200, 20}, "Interpreten trennen"), "box");
    gui.AddKeyShortcut(window, KeyShortcut::controlLeft);
    ShowAndSettle(gui, user, recorder, window);

    user.Type(edit, "ab");
    user.PressControlLeft(window);
    user.Type(edit, "c");
    user.ClickOption(box);
    user.PressControlLeft(window);
    user.PressSpace(window);
    recorder.Drain();
    recorder.Note(gui.IsChecked(box) ? "box checked" : "box not checked");
    recorder.Note("edit " + gui.GetText(edit));
    recorder.Note(gui.LastInputWindow() == window ? "last input W" : "last input elsewhere");
    gui.CloseWindow(window);
    return recorder.Events();
}

TEST(GuiParity, AKeyShortcutLeavesTheFocusAndACheckBoxTakesIt) {
    const std::vector<std::string> expected = {
        "control of W: edit changed",
        "control of W: edit changed",
        "key shortcut of W",
        "control of W: edit changed",
        "control of W: edit focusLost",
        "control of W: box clicked",
        "key shortcut of W",
        "control of W: box clicked",
        "box not checked",
        "edit abc",
        "last input W",
    };
    ExpectOnBothLayers(RunShortcutAndCheckBoxScenario, expected);
}

// Files dropped onto a window that takes them: one event for each drop, naming the control under
// it and keeping the paths' bytes; an edit field's own drop handling does not apply. A window
// that takes no drops gets nothing.
std::vector<std::string> RunDropScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId window = recorder.Name(gui.CreateWindow(ProbeWindow("W", {50, 50})), "W");
    const ControlId button =
        recorder.NameControl(gui.CreateButton(window, {10, 10, 80, 25}, "Knopf"), "button");
    const ControlId field = recorder.NameControl(
        gui.CreateEdit(window, {10, 50, 200, 20}, "alt", EditStyle::plain, FieldContent::path),
        "field");
    const ControlId list = recorder.NameControl(
        gui.CreateListView(window, {10, 80, 200, 60}, {{"Name", 100}}), "list");
    gui.AddRow(list, {"Zeile"}, std::nullopt);
    gui.AcceptFileDrops(window, true);
    ShowAndSettle(gui, user, recorder, window);

    user.DropFiles(window, list, {"/musik/a.mp3"});
    recorder.Drain();
    user.DropFiles(window, button, {"/musik/M\xC3\xA4use.mp3", "/musik"});
    recorder.Drain();
    user.DropFiles(window, field, {"/musik/b.ogg"});
    user.DropFiles(window, 0, {"/musik/c.ogg"});
    recorder.Drain();
    gui.AcceptFileDrops(window, false);
    user.DropFiles(window, 0, {"/musik/d.ogg"});
    recorder.Drain();
    recorder.Note("field " + gui.GetText(field));
    gui.CloseWindow(window);
    return recorder.Events();
}

TEST(GuiParity, FilesDroppedOntoControlsAreOneEventEach) {
    const std::vector<std::string> expected = {
        "files dropped of W onto list: /musik/a.mp3",
        "files dropped of W onto button: /musik/M\xC3\xA4use.mp3 /musik",
        "files dropped of W onto field: /musik/b.ogg",
        "files dropped of W onto the window: /musik/c.ogg",
        "field alt",
    };
    ExpectOnBothLayers(RunDropScenario, expected);
}

}  // namespace
}  // namespace tonvaro
