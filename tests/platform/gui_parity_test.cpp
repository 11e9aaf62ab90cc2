// One small scenario run on QtGui (offscreen, the user played by QTest) and on FakeGui (the user
// played by its own actions): both must report the same events and end in the same state, so that
// what the window tests find with FakeGui holds for the program.

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_gui.h"
#include "support/fake_gui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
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
        auto* table = static_cast<QTableWidget*>(gui_.WidgetOf(list));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 0)).center());
    }

    void PressTab(ControlId edit) override { QTest::keyClick(gui_.WidgetOf(edit), Qt::Key_Tab); }

    // The window manager's close command: what the close box sends.
    void ClickCloseBox(WindowId window) override { gui_.WindowWidget(window)->close(); }

  private:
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
        }
    }
    void Forget() { events_.clear(); }
    void Note(std::string line) { events_.push_back(std::move(line)); }
    [[nodiscard]] const std::vector<std::string>& Events() const { return events_; }

  private:
    std::string Describe(const Event& e) const {
        constexpr const char* kKinds[] = {"none", "close request", "moved", "control", "other"};
        constexpr const char* kTypes[] = {"", " clicked", " changed", " selection", " focusLost"};
        std::string text =
            std::string(kKinds[static_cast<int>(e.kind)]) + " of " + NameOf(windows_, e.window);
        if (e.kind == EventKind::control) {
            text += ": " + NameOf(controls_, e.control) + kTypes[static_cast<int>(e.type)];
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

// What the first scenario left behind besides its events.
struct FormState {
    std::string editText;
    std::string dropDownText;
    int selectedItem = -1;
    int selectedRow = -1;
    std::vector<std::string> rows;
    bool greyRow = false;
    std::string toolTip;
    bool stillOpen = false;
    bool lastInputIsForm = false;
    bool foregroundIsForm = false;
    bool leftButtonNoticed = false;    // the clicks are seen by the next query ...
    bool leftButtonStillDown = false;  // ... and only by that one
};

constexpr const char* kAccept =
    "\xDC"
    "bernehmen";

// The program fills a form; the user types, clicks, chooses, leaves the field and closes it.
FormState RunFormScenario(Gui& gui, User& user, Recorder& recorder) {
    const WindowId window = recorder.Name(gui.CreateWindow(ProbeWindow("Form", {50, 50})), "form");
    const ControlId edit = recorder.NameControl(
        gui.CreateEdit(window, {10, 10, 200, 20}, "", EditStyle::plain, FieldContent::text),
        "edit");
    const ControlId button =
        recorder.NameControl(gui.CreateButton(window, {220, 8, 70, 25}, kAccept), "button");
    const ControlId dropDown =
        recorder.NameControl(gui.CreateDropDown(window, {10, 40, 200, 90}), "dropDown");
    const ControlId list = recorder.NameControl(
        gui.CreateListView(window, {10, 70, 280, 120}, {{"Name", 100}, {"Pos.", 40}}), "list");
    gui.ShowWindow(window);
    user.WaitUntilActive(window);
    recorder.Drain();
    recorder.Forget();  // the activation of the new window; its timing is the system's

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

    FormState state;
    state.editText = gui.GetText(edit);
    state.dropDownText = gui.GetText(dropDown);
    state.selectedItem = gui.SelectedItem(dropDown);
    state.selectedRow = gui.SelectedRow(list);
    for (int row = 0; row < gui.RowCount(list); ++row) {
        state.rows.push_back(gui.CellText(list, row, 0) + "|" + gui.CellText(list, row, 1));
    }
    state.greyRow = gui.RowTextColour(list, 1) == Rgb{191, 191, 191};
    state.toolTip = gui.GetToolTip(button);
    state.stillOpen = gui.GetText(button) == kAccept;
    state.lastInputIsForm = gui.LastInputWindow() == window;
    state.foregroundIsForm = gui.ForegroundWindow() == window;
    state.leftButtonNoticed = gui.IsLeftButtonDown();
    state.leftButtonStillDown = gui.IsLeftButtonDown();
    gui.CloseWindow(window);
    return state;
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
    };
    const auto check = [&expected](Gui& gui, User& user) {
        Recorder recorder(gui);
        const FormState state = RunFormScenario(gui, user, recorder);
        EXPECT_EQ(recorder.Events(), expected);
        EXPECT_EQ(state.editText, "altabc");
        EXPECT_EQ(state.dropDownText, "Pop");
        EXPECT_EQ(state.selectedItem, 2);
        EXPECT_EQ(state.selectedRow, 1);
        EXPECT_EQ(state.rows, (std::vector<std::string>{"eins|3", "zwei|0"}));
        EXPECT_TRUE(state.greyRow);
        EXPECT_EQ(state.toolTip, "eine neue Titelliste hinzuf\xFCgen");
        EXPECT_TRUE(state.stillOpen) << "a close request leaves the window open";
        EXPECT_TRUE(state.lastInputIsForm);
        EXPECT_TRUE(state.foregroundIsForm);
        EXPECT_TRUE(state.leftButtonNoticed);
        EXPECT_FALSE(state.leftButtonStillDown);
    };
    {
        SCOPED_TRACE("QtGui");
        qt::QtGui gui;
        QtUser user(gui);
        check(gui, user);
    }
    {
        SCOPED_TRACE("FakeGui");
        FakeGui gui;
        FakeUser user(gui);
        check(gui, user);
    }
}

// The program moves the activation between two windows while an edit field has the focus: the
// field reports its lost focus after the other window's activation, and again when the user
// leaves it after its window came back.
std::vector<std::string> RunActivationScenario(Gui& gui, User& user) {
    Recorder recorder(gui);
    const WindowId first = recorder.Name(gui.CreateWindow(ProbeWindow("A", {50, 50})), "A");
    const ControlId edit = recorder.NameControl(
        gui.CreateEdit(first, {10, 10, 200, 20}, "", EditStyle::digitsOnly, FieldContent::text),
        "edit");
    const ControlId button =
        recorder.NameControl(gui.CreateButton(first, {220, 8, 70, 25}, "OK"), "button");
    const WindowId second = recorder.Name(gui.CreateWindow(ProbeWindow("B", {400, 50})), "B");
    gui.ShowWindow(first);
    user.WaitUntilActive(first);
    recorder.Drain();
    recorder.Forget();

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
    {
        SCOPED_TRACE("QtGui");
        qt::QtGui gui;
        QtUser user(gui);
        EXPECT_EQ(RunActivationScenario(gui, user), expected);
    }
    {
        SCOPED_TRACE("FakeGui");
        FakeGui gui;
        FakeUser user(gui);
        EXPECT_EQ(RunActivationScenario(gui, user), expected);
    }
}

}  // namespace
}  // namespace tonvaro

int main(int argc, char** argv) {
    // CMake sets the offscreen platform; a run by hand must not open windows on the desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing::InitGoogleTest(&argc, argv);
    const auto application = tonvaro::qt::CreateQtApplication(argc, argv);
    return RUN_ALL_TESTS();
}
