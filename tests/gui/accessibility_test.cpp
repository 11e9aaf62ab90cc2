// What an accessibility reader (AT-SPI, through Qt's accessibility interfaces) finds in QtGui's
// windows: the roles of windows, dialogs and controls, and every control's name, which FakeGui
// gives the window tests alike.

#include "gui/qt/qt_gui.h"
#include "support/fake_gui.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "gui/qt/qt_text.h"

namespace tonvaro {
namespace {

// One row of the expectation table that both naming tests walk: a created control with the name
// and role a reader should find. The Qt test checks name and role, the FakeGui test the name; the
// first member only labels a failure.
struct NamedControl {
    const char* what;
    ControlId control = 0;
    std::string name;  // expected, Windows-1252
    QAccessible::Role role = QAccessible::NoRole;
};

// Builds the spec the window tests vary: a fixed client size of 400 by 300, with title, frame and
// owner chosen by the caller. An owner of 0 means that the window has none. Other members keep the
// defaults of WindowSpec.
WindowSpec Layout(std::string title, WindowFrame frame = WindowFrame::closeAndMinimise,
                  WindowId owner = 0) {
    WindowSpec layout;
    layout.title = std::move(title);
    layout.clientWidth = 400;
    layout.clientHeight = 300;
    layout.frame = frame;
    layout.owner = owner;
    return layout;
}

// One control of each kind, named and labelled as the windows do it.
std::vector<NamedControl> BuildNamedControls(Gui& gui, WindowId window) {
    const ControlId nameLabel =
        gui.CreateStaticText(window, {10, 13, 40, 17}, "Name:", TextAlign::left);
    const ControlId nameField =
        gui.CreateEdit(window, {50, 10, 200, 20}, "Rock", EditStyle::plain, FieldContent::text);
    gui.SetLabelFor(nameLabel, nameField);
    const ControlId volumeLabel =
        gui.CreateStaticText(window, {10, 40, 100, 17}, "Lautst\xE4rke", TextAlign::left);
    // The last three numbers are minimum, maximum and starting value, so the box shows 80 in a
    // range of 0 to 100. That number must not turn up as its name.
    const ControlId volume = gui.CreateSpinBox(window, {110, 38, 50, 20}, 0, 100, 80);
    gui.SetLabelFor(volumeLabel, volume);
    // The name follows the label's text.
    gui.SetText(volumeLabel, "Standardlautst\xE4rke:");
    // The frame's text has no colon while the label inside it has one, so a mix-up between the
    // frame's name and the drop-down list's shows in the comparison.
    const ControlId frame = gui.CreateFrame(window, {5, 65, 390, 120}, "Interpret");
    const ControlId artistLabel =
        gui.CreateStaticText(window, {10, 80, 60, 17}, "Interpret:", TextAlign::left);
    const ControlId artists = gui.CreateDropDown(window, {70, 78, 200, 100});
    gui.SetItems(artists, {"Die \xC4rzte", "Queen"});
    // An item is chosen so that the list has a text of its own. "Queen" must not be taken for the
    // name, which is expected to be "Interpret:".
    gui.SelectItem(artists, 1);
    gui.SetLabelFor(artistLabel, artists);
    const ControlId lists = gui.CreateDropDown(window, {280, 78, 100, 100});
    gui.SetItems(lists, {"Rock"});
    gui.SelectItem(lists, 0);
    gui.SetAccessibleName(lists, "Titelliste");
    const ControlId titlesLabel =
        gui.CreateStaticText(window, {10, 105, 60, 17}, "Titel:", TextAlign::left);
    const ControlId titles = gui.CreateListView(window, {70, 105, 300, 70}, {{"Titel", 100}});
    gui.SetLabelFor(titlesLabel, titles);
    const ControlId pause = gui.CreateButton(window, {10, 190, 30, 25}, "||");
    gui.SetAccessibleName(pause, "Pause");
    // The literal is split because a hexadecimal escape takes in each hex digit that follows.
    // Unsplit, the b and e of "bernehmen" would become part of the escape.
    const ControlId accept = gui.CreateButton(window, {50, 190, 80, 25},
                                              "\xDC"
                                              "bernehmen");
    const ControlId option = gui.CreateOptionButton(window, {140, 190, 80, 20}, "Modus 1", 1);
    const ControlId bar = gui.CreateTrackBar(window, {10, 220, 300, 25}, 0, 300);
    gui.SetAccessibleName(bar, "Position im Titel");
    // A name set and taken back again leaves the label's.
    const ControlId pathLabel =
        gui.CreateStaticText(window, {10, 253, 40, 17}, "Pfad:", TextAlign::left);
    const ControlId path =
        gui.CreateEdit(window, {50, 250, 300, 20}, "", EditStyle::readOnly, FieldContent::path);
    gui.SetLabelFor(pathLabel, path);
    gui.SetAccessibleName(path, "Datei");
    // The order is the point here: label, then own name, then the name withdrawn. The table
    // expects "Pfad:" and not "Datei", so an own name hides the label's without destroying it.
    gui.SetAccessibleName(path, "");
    // A label given to another control names only that one.
    const ControlId unlabelled =
        gui.CreateEdit(window, {50, 275, 100, 20}, "", EditStyle::digitsOnly, FieldContent::text);
    const ControlId taken =
        gui.CreateEdit(window, {160, 275, 100, 20}, "", EditStyle::digitsOnly, FieldContent::text);
    const ControlId positionLabel =
        gui.CreateStaticText(window, {260, 278, 40, 17}, "MaxPos", TextAlign::left);
    gui.SetLabelFor(positionLabel, unlabelled);
    // The second call moves the label. Afterwards "MaxPos" names the second field, and the first
    // is expected to have an empty name, not a stale one.
    gui.SetLabelFor(positionLabel, taken);
    // The order of the first two rows matters: the Qt test picks the label as element 0 and its
    // field as element 1 to check their relation. Add new rows after them.
    return {
        {"label", nameLabel, "Name:", QAccessible::StaticText},
        {"field", nameField, "Name:", QAccessible::EditableText},
        {"spin box", volume, "Standardlautst\xE4rke:", QAccessible::SpinBox},
        {"frame", frame, "Interpret", QAccessible::Grouping},
        {"drop-down list", artists, "Interpret:", QAccessible::ComboBox},
        {"drop-down list without label", lists, "Titelliste", QAccessible::ComboBox},
        {"list view", titles, "Titel:", QAccessible::Table},
        {"symbol button", pause, "Pause", QAccessible::Button},
        {"button", accept,
         "\xDC"
         "bernehmen",
         QAccessible::Button},
        {"option button", option, "Modus 1", QAccessible::RadioButton},
        {"track bar", bar, "Position im Titel", QAccessible::Slider},
        {"path field", path, "Pfad:", QAccessible::EditableText},
        {"field that lost its label", unlabelled, "", QAccessible::EditableText},
        {"field that took it", taken, "MaxPos", QAccessible::EditableText},
    };
}

// Returns the interface Qt keeps for a widget; Qt's accessibility cache owns it, so nothing here
// deletes it. A fatal assertion cannot be used in a function that returns a value, so a null
// result is recorded as a failure and handed back to the caller.
QAccessibleInterface* Accessible(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(accessible, nullptr);
    return accessible;
}

// The name as a reader finds it: on Linux Qt's name of a drop-down list is its chosen item,
// and readers take its name from the label it is related to.
std::string ReaderName(QAccessibleInterface& accessible) {
    if (accessible.role() == QAccessible::ComboBox) {
        const auto labels = accessible.relations(QAccessible::Label);
        // A count other than one is a failure, yet the function goes on, so the empty case is
        // caught before front() is called. With several labels the first one gives the name.
        EXPECT_EQ(labels.size(), 1);
        return labels.empty() ? std::string()
                              : qt::ToWindows1252(labels.front().first->text(QAccessible::Name));
    }
    return qt::ToWindows1252(accessible.text(QAccessible::Name));
}

TEST(Accessibility, QtGuiNamesEveryControlAndGivesWindowsTheirRoles) {
    qt::QtGui gui;
    const WindowId window = gui.CreateWindow(Layout("Tonvaro - Liste verwalten"));
    // This window and the next reach the dialog role by different ways: one has an owner and a
    // full frame, the other has no owner and a title-only frame. Neither is shown in this test;
    // role and name are read while they are hidden.
    const WindowId dialog =
        gui.CreateWindow(Layout("neuer Titel", WindowFrame::closeAndMinimise, window));
    const WindowId question =
        gui.CreateWindow(Layout("Tonvaro - Titel l\xF6schen", WindowFrame::titleOnly));
    const std::vector<NamedControl> controls = BuildNamedControls(gui, window);
    gui.ShowWindow(window);

    // The braces deduce the same type for all three tuples, since the string literals decay to
    // const char*. The list in the loop needs one common element type.
    for (const auto& [id, role, name] :
         {std::tuple{window, QAccessible::Window, "Tonvaro - Liste verwalten"},
          std::tuple{dialog, QAccessible::Dialog, "neuer Titel"},
          std::tuple{question, QAccessible::Dialog, "Tonvaro - Titel l\xF6schen"}}) {
        QAccessibleInterface* accessible = Accessible(gui.WindowWidget(id));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), role) << name;
        EXPECT_EQ(qt::ToWindows1252(accessible->text(QAccessible::Name)), name);
    }
    for (const NamedControl& c : controls) {
        // The trace also covers failures raised inside the two helpers, which do not know which
        // control they were given.
        SCOPED_TRACE(c.what);
        QAccessibleInterface* accessible = Accessible(gui.WidgetOf(c.control));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), c.role);
        EXPECT_EQ(ReaderName(*accessible), c.name);
    }

    // The reader learns which label belongs to a field.
    QAccessibleInterface* field = Accessible(gui.WidgetOf(controls[1].control));
    const auto labels = field->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    // Compares the related object itself, not its text, so another label with the same words would
    // not pass.
    EXPECT_EQ(labels.front().first->object(), gui.WidgetOf(controls[0].control));
}

// Runs the same builder against the double. This ties the names that window tests look up in
// FakeGui to those a reader gets from Qt, so a naming rule changed on one side fails here or in
// the Qt test.
TEST(Accessibility, FakeGuiNamesTheControlsAsQtGuiDoes) {
    FakeGui gui;
    const WindowId window = gui.CreateWindow(Layout("Tonvaro - Liste verwalten"));
    for (const NamedControl& c : BuildNamedControls(gui, window)) {
        EXPECT_EQ(gui.AccessibleName(c.control), c.name) << c.what;
    }
}

TEST(Accessibility, ADialogStaysOverItsOwnerWithoutMinimiseBoxOrTaskBarEntry) {
    qt::QtGui gui;
    const WindowId owner = gui.CreateWindow(Layout("Tonvaro - Liste verwalten"));
    // The owner is shown first because a widget has its native window handle only once that window
    // is created. The owned cases compare their transient parent with this handle.
    gui.ShowWindow(owner);
    // Expected results per layout. An owner or a title-only frame makes a dialog, while a
    // transient parent needs an owner. The first row asks for a minimise box and must still come
    // out without one, because it is owned.
    const struct {
        const char* what;
        WindowSpec layout;
        bool dialog;
        bool owned;
    } cases[] = {
        {"owned, with close and minimise box",
         Layout("neuer Interpret", WindowFrame::closeAndMinimise, owner), true, true},
        {"owned, title only", Layout("Tonvaro - Titel l\xF6schen", WindowFrame::titleOnly, owner),
         true, true},
        {"title only, no owner", Layout("Tonvaro - Frage", WindowFrame::titleOnly), true, false},
        {"plain window", Layout("Tonvaro - Titel ausw\xE4hlen"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowId window = gui.CreateWindow(c.layout);
        gui.ShowWindow(window);
        QWidget* widget = gui.WindowWidget(window);
        // A dialog type keeps it off the task bar; the window manager minimises it with its
        // owner and keeps it over it.
        EXPECT_EQ(widget->windowType(), c.dialog ? Qt::Dialog : Qt::Window);
        EXPECT_EQ(widget->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), !c.dialog);
        ASSERT_NE(widget->windowHandle(), nullptr);
        EXPECT_EQ(widget->windowHandle()->transientParent(),
                  c.owned ? gui.WindowWidget(owner)->windowHandle() : nullptr);
        // Qt deletes child widgets together with their parent. The link to the owner is therefore
        // made between the native windows, and the widget keeps no parent.
        EXPECT_EQ(widget->parentWidget(), nullptr) << "each window stays the program's to close";
    }
    // Closing the owner first leaves the dialog open and unharmed.
    const WindowId dialog =
        gui.CreateWindow(Layout("neuer Titel", WindowFrame::closeAndMinimise, owner));
    gui.ShowWindow(dialog);
    // The owner goes while the dialog is still open. The dialog must lose its transient parent,
    // and it is then resized and closed to show that it can still be used.
    gui.CloseWindow(owner);
    ASSERT_NE(gui.WindowWidget(dialog), nullptr);
    EXPECT_EQ(gui.WindowWidget(dialog)->windowHandle()->transientParent(), nullptr);
    gui.SetClientSize(dialog, 200, 85);
    gui.CloseWindow(dialog);
}

TEST(Accessibility, FakeGuiRecordsTheOwnerAndHasNoMinimiseBoxForADialog) {
    FakeGui gui;
    const WindowId owner = gui.CreateWindow(Layout("Tonvaro - Liste verwalten"));
    const WindowId dialog =
        gui.CreateWindow(Layout("neuer Interpret", WindowFrame::closeAndMinimise, owner));
    // Opened and closed again to get an id that was once valid but belongs to no open window.
    const WindowId closedOwner = gui.CreateWindow(Layout("weg"));
    gui.CloseWindow(closedOwner);
    const WindowId orphan =
        gui.CreateWindow(Layout("Tonvaro - Frage", WindowFrame::closeAndMinimise, closedOwner));
    gui.ShowWindow(owner);
    gui.ShowWindow(dialog);
    gui.ShowWindow(orphan);
    EXPECT_EQ(gui.Window(dialog).owner, owner);
    EXPECT_EQ(gui.Window(orphan).owner, 0) << "an owner that is not open is none";
    // The macro passes when the statement raises exactly one non-fatal failure containing this
    // text. The dialog was laid out with a minimise box, so the refusal comes from its owner.
    EXPECT_NONFATAL_FAILURE(gui.Minimise(dialog), "has no minimise box");
    // Same frame as the dialog, but its owner was dropped as closed, so it counts as a plain
    // window and can be minimised.
    gui.Minimise(orphan);
    EXPECT_TRUE(gui.Window(orphan).minimised);
}

}  // namespace
}  // namespace tonvaro
