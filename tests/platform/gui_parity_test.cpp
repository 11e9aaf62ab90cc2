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

#include <string>
#include <string_view>
#include <vector>

namespace tonvaro {
namespace {

struct Probe {
    WindowId window = 0;
    ControlId edit = 0;
    ControlId button = 0;
    ControlId dropDown = 0;
    ControlId list = 0;
};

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

// What the scenario saw, with ids replaced by the names of the probe's parts.
struct Observed {
    std::vector<std::string> events;
    std::string editText;
    std::string dropDownText;
    int selectedItem = -1;
    int selectedRow = -1;
    std::vector<std::string> rows;
    bool greyRow = false;
    std::string toolTip;
    bool buttonEnabled = false;
    bool stillOpen = false;
    bool lastInputIsProbe = false;
    bool foregroundIsProbe = false;
};

std::string Describe(const Event& event, const Probe& probe) {
    const auto part = [&probe](ControlId control) -> std::string {
        if (control == probe.edit)
            return "edit";
        if (control == probe.button)
            return "button";
        if (control == probe.dropDown)
            return "dropDown";
        if (control == probe.list)
            return "list";
        return "control " + std::to_string(control);
    };
    constexpr const char* kKinds[] = {"none", "closeRequest", "windowMoved", "control", "other"};
    constexpr const char* kTypes[] = {"", " clicked", " changed", " selection", " focusLost"};
    std::string text = kKinds[static_cast<int>(event.kind)];
    text += event.window == probe.window ? " of the probe" : " of another window";
    if (event.kind == EventKind::control) {
        text += ": " + part(event.control) + kTypes[static_cast<int>(event.type)];
    }
    return text;
}

void Drain(Gui& gui, const Probe& probe, Observed& seen) {
    for (Event event = gui.WaitEvent(0); event.kind != EventKind::none; event = gui.WaitEvent(0)) {
        seen.events.push_back(Describe(event, probe));
    }
}

Observed RunScenario(Gui& gui, User& user) {
    Probe probe;
    probe.window = gui.CreateWindow(
        {"Tonvaro - Probe", 300, 200, WindowFrame::closeAndMinimise, WindowPlacement::centred, {}});
    probe.edit =
        gui.CreateEdit(probe.window, {10, 10, 200, 20}, "", EditStyle::plain, FieldContent::text);
    probe.button = gui.CreateButton(probe.window, {220, 8, 70, 25},
                                    "\xDC"
                                    "bernehmen");
    probe.dropDown = gui.CreateDropDown(probe.window, {10, 40, 200, 90});
    probe.list =
        gui.CreateListView(probe.window, {10, 70, 280, 120}, {{"Name", 100}, {"Pos.", 40}});
    gui.ShowWindow(probe.window);
    user.WaitUntilActive(probe.window);
    Observed seen;
    Drain(gui, probe, seen);
    seen.events.clear();  // the activation of the new window; its timing is the system's

    // The program fills the window: none of this is an event.
    gui.SetText(probe.edit, "alt");
    gui.SetToolTip(probe.button, "eine neue Titelliste hinzuf\xFCgen");
    gui.SetItems(probe.dropDown, {"Titelliste ausw\xE4hlen", "Rock", "Pop"});
    gui.SelectItem(probe.dropDown, 0);
    gui.AddRow(probe.list, {"eins", "3"}, std::nullopt);
    gui.AddRow(probe.list, {"zwei", "0"}, Rgb{191, 191, 191});
    gui.SelectRow(probe.list, 0);
    Drain(gui, probe, seen);
    seen.events.push_back("-- the program's changes above, the user's below");

    user.Type(probe.edit, "ab");
    user.Click(probe.button);  // the field loses the focus first
    user.ChooseItem(probe.dropDown, 2);
    user.ClickRow(probe.list, 1);
    user.Type(probe.edit, "c");
    user.PressTab(probe.edit);
    user.ClickCloseBox(probe.window);
    Drain(gui, probe, seen);

    seen.editText = gui.GetText(probe.edit);
    seen.dropDownText = gui.GetText(probe.dropDown);
    seen.selectedItem = gui.SelectedItem(probe.dropDown);
    seen.selectedRow = gui.SelectedRow(probe.list);
    for (int row = 0; row < gui.RowCount(probe.list); ++row) {
        seen.rows.push_back(gui.CellText(probe.list, row, 0) + "|" +
                            gui.CellText(probe.list, row, 1));
    }
    seen.greyRow = gui.RowTextColour(probe.list, 1) == Rgb{191, 191, 191};
    seen.toolTip = gui.GetToolTip(probe.button);
    seen.buttonEnabled = gui.IsEnabled(probe.button);
    seen.stillOpen = gui.GetText(probe.button) ==
                     "\xDC"
                     "bernehmen";
    seen.lastInputIsProbe = gui.LastInputWindow() == probe.window;
    seen.foregroundIsProbe = gui.ForegroundWindow() == probe.window;
    gui.CloseWindow(probe.window);
    return seen;
}

TEST(GuiParity, QtGuiAndFakeGuiSeeTheSameScenarioAlike) {
    qt::QtGui qtGui;
    QtUser qtUser(qtGui);
    const Observed onQt = RunScenario(qtGui, qtUser);

    FakeGui fakeGui;
    FakeUser fakeUser(fakeGui);
    const Observed onFake = RunScenario(fakeGui, fakeUser);

    const std::vector<std::string> expectedEvents = {
        "-- the program's changes above, the user's below",
        "control of the probe: edit changed",
        "control of the probe: edit changed",
        "control of the probe: edit focusLost",
        "control of the probe: button clicked",
        "control of the probe: dropDown selection",
        "control of the probe: list selection",
        "control of the probe: edit changed",
        "control of the probe: edit focusLost",
        "closeRequest of the probe",
    };
    EXPECT_EQ(onQt.events, expectedEvents);
    EXPECT_EQ(onFake.events, expectedEvents);
    for (const Observed* seen : {&onQt, &onFake}) {
        SCOPED_TRACE(seen == &onQt ? "QtGui" : "FakeGui");
        EXPECT_EQ(seen->editText, "altabc");
        EXPECT_EQ(seen->dropDownText, "Pop");
        EXPECT_EQ(seen->selectedItem, 2);
        EXPECT_EQ(seen->selectedRow, 1);
        EXPECT_EQ(seen->rows, (std::vector<std::string>{"eins|3", "zwei|0"}));
        EXPECT_TRUE(seen->greyRow);
        EXPECT_EQ(seen->toolTip, "eine neue Titelliste hinzuf\xFCgen");
        EXPECT_TRUE(seen->buttonEnabled);
        EXPECT_TRUE(seen->stillOpen) << "a close request leaves the window open";
        EXPECT_TRUE(seen->lastInputIsProbe);
        EXPECT_TRUE(seen->foregroundIsProbe);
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
