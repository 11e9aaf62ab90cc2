// Windows on a screen too small for them: QtGui under the offscreen platform with one screen of
// 1920 x 1080 pixels at scale 2 (small_screen.json, QT_SCALE_FACTOR=2 from CMake), so 960 x 540
// logical pixels. A window that does not fit is shown at the screen's size and scrolls over its
// fixed layout; every control can be brought into view and used there. A window that fits is
// shown as ever.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <string>

#include "core/title_list_file.h"
#include "gui/qt/qt_gui.h"
#include "gui/qt_probe_window.h"
#include "support/fake_sound.h"
#include "ui/application.h"
#include "working_folder.h"

namespace tonvaro {
namespace {

const QRect kAvailable(0, 0, 960, 540);

QScrollArea* ScrollerOf(QWidget* window) {
    return window->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

int ScrollBarExtent() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

class SmallScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->availableGeometry(), kAvailable)
            << "run by ctest: it gives the offscreen platform its small screen";
    }

    QWidget* Shown(WindowId window) {
        QWidget* widget = gui_.WindowWidget(window);
        EXPECT_NE(widget, nullptr);
        EXPECT_TRUE(widget != nullptr && QTest::qWaitForWindowExposed(widget, 5000));
        return widget;
    }

    // The room a window has on the screen: the available area less the frame that the platform
    // puts around the window shown.
    static QSize RoomBeside(const QWidget& shown) {
        const QRect frame = shown.frameGeometry();
        const QRect client = shown.geometry();
        return kAvailable.size().shrunkBy({client.left() - frame.left(), client.top() - frame.top(),
                                           frame.right() - client.right(),
                                           frame.bottom() - client.bottom()});
    }

    qt::QtGui gui_;
};

// Sizes of a window shown on that screen, the scroll bars it shows over its content, and whether
// it lies wholly on the screen.
TEST_F(SmallScreen, AWindowLargerThanTheScreenIsShownAtItsSizeWithScrollBars) {
    // A window shown first tells the frame, as the main window does in the program.
    const QSize room = RoomBeside(*Shown(OpenProbeWindow(gui_)));
    const int bar = ScrollBarExtent();
    const int w = room.width();
    const int h = room.height();
    const struct {
        const char* what;
        QSize client;
        QSize shown;
        bool vertical;
        bool horizontal;
    } cases[] = {
        {"fits", {400, 300}, {400, 300}, false, false},
        {"fits exactly", {w, h}, {w, h}, false, false},
        {"too tall", {400, h + 1}, {400 + bar, h}, true, false},
        {"too wide", {w + 1, 300}, {w, 300 + bar}, false, true},
        {"both", {1200, 700}, {w, h}, true, true},
        // Too tall, and then the vertical bar leaves too little width.
        {"too tall and the bar too wide", {w - bar + 1, h + 1}, {w, h}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSpec layout;
        layout.title = "Probe";
        layout.clientWidth = c.client.width();
        layout.clientHeight = c.client.height();
        const WindowId window = gui_.CreateWindow(layout);
        const ControlId last =
            gui_.CreateButton(window, {c.client.width() - 60, c.client.height() - 25, 60, 25}, "X");
        gui_.ShowWindow(window);
        QWidget* widget = Shown(window);
        EXPECT_EQ(widget->size(), c.shown);
        QScrollArea* scroller = ScrollerOf(widget);
        EXPECT_EQ(scroller != nullptr, c.vertical || c.horizontal);
        if (scroller != nullptr) {
            EXPECT_TRUE(kAvailable.contains(widget->frameGeometry())) << "on the screen";
            EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), c.vertical);
            EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), c.horizontal);
            // The layout stays as it is, in the content.
            EXPECT_EQ(scroller->widget()->size(), c.client);
            EXPECT_EQ(gui_.WidgetOf(last)->parentWidget(), scroller->widget());
        }
        EXPECT_EQ(gui_.WidgetOf(last)->geometry(),
                  QRect(c.client.width() - 60, c.client.height() - 25, 60, 25));
        gui_.CloseWindow(window);
    }
}

// A window made larger than the screen after its controls: they move into the scrolled content
// in their places and order, and the focus stays where it was, without a focus event.
TEST_F(SmallScreen, AWindowThatGrowsPastTheScreenScrollsWithItsControls) {
    WindowSpec layout;
    layout.title = "Probe";
    layout.clientWidth = 300;
    layout.clientHeight = 200;
    const WindowId window = gui_.CreateWindow(layout);
    const ControlId first =
        gui_.CreateEdit(window, {10, 10, 100, 20}, "eins", EditStyle::plain, FieldContent::text);
    const ControlId second =
        gui_.CreateEdit(window, {10, 40, 100, 20}, "zwei", EditStyle::plain, FieldContent::text);
    gui_.ShowWindow(window);
    QWidget* widget = Shown(window);
    gui_.SetFocus(first);
    (void)DrainEvents(gui_);
    gui_.SetClientSize(window, 300, 800);
    EXPECT_EQ(widget->size(), QSize(300 + ScrollBarExtent(), RoomBeside(*widget).height()));
    QScrollArea* scroller = ScrollerOf(widget);
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(gui_.WidgetOf(first)->parentWidget(), scroller->widget());
    EXPECT_EQ(gui_.WidgetOf(second)->geometry(), QRect(10, 40, 100, 20));
    EXPECT_EQ(gui_.WidgetOf(first)->nextInFocusChain(), gui_.WidgetOf(second));
    EXPECT_TRUE(gui_.WidgetOf(first)->isVisible());
    EXPECT_EQ(widget->focusWidget(), gui_.WidgetOf(first));
    EXPECT_TRUE(DrainEvents(gui_).empty());
}

// The confirmation dialog sizes itself to its question and then is placed by the program: with
// a question wider than the screen, it stays on the screen and scrolls to its buttons.
TEST_F(SmallScreen, AConfirmationWiderThanTheScreenStaysOnItAndScrollsToItsButtons) {
    WorkingFolder folder{"tonvaro-small-confirmation"};
    FakeSound sound;
    ProgramData data;
    data.KnownLists = {{"Liste", "liste.dat"}};
    ASSERT_EQ(WriteProgramData(data), SaveResult::saved);
    TitleList list;
    ASSERT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
    Application app(gui_, sound.Table());
    ASSERT_TRUE(app.Start());
    app.LoadList(0);
    (void)Shown(app.Windows().mainWindow.id);
    app.AskToDelete(
        {0, -1}, "Interpret l\xF6schen",
        "Soll der Interpret '" + std::string(400, 'W') + "' wirklich gel\xF6scht werden?");
    const WindowEntry<ConfirmationDialog> confirmation = app.Windows().confirmation;
    QWidget* window = Shown(confirmation.id);
    EXPECT_TRUE(kAvailable.contains(window->frameGeometry())) << "on the screen";
    QScrollArea* scroller = ScrollerOf(window);
    ASSERT_NE(scroller, nullptr);
    QWidget* no = gui_.WidgetOf(confirmation.controls.noButton);
    no->setFocus(Qt::TabFocusReason);
    scroller->ensureWidgetVisible(no);
    const QRect viewport(scroller->viewport()->mapToGlobal(QPoint(0, 0)),
                         scroller->viewport()->size());
    EXPECT_TRUE(viewport.contains(no->mapToGlobal(no->rect().center())));
}

// The management window (400 x 665) in the program, on that screen: it scrolls, and a control at
// its bottom, once scrolled into view, is where a click finds it and does what it does there.
TEST_F(SmallScreen, TheManagementWindowScrollsAndItsLowestButtonsWork) {
    WorkingFolder folder{"tonvaro-small-screen"};
    TitleList list;
    Artist& artist = list.AddArtist();
    artist.Name = "A";
    Title& title = list.AddTitle(artist);
    title.Titel = "eins";
    title.Path = "eins.mp3";
    std::ofstream(title.Path) << "audio";
    FakeSound sound;
    sound.AddFile(title.Path, 180'000);
    ASSERT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
    ProgramData data;
    data.KnownLists = {{"Liste", "liste.dat"}};
    ASSERT_EQ(WriteProgramData(data), SaveResult::saved);
    Application app(gui_, sound.Table());
    ASSERT_TRUE(app.Start());
    app.LoadList(0);

    // Windows that fit are as they always were.
    QWidget* main = Shown(app.Windows().mainWindow.id);
    EXPECT_EQ(main->size(), QSize(360, 125));
    EXPECT_EQ(ScrollerOf(main), nullptr);

    app.OpenManagement();
    const WindowEntry<ManagementWindow> management = app.Windows().management;
    QWidget* window = Shown(management.id);
    EXPECT_EQ(window->size(), QSize(400 + ScrollBarExtent(), RoomBeside(*window).height()));
    EXPECT_TRUE(kAvailable.contains(window->frameGeometry()));
    QScrollArea* scroller = ScrollerOf(window);
    ASSERT_NE(scroller, nullptr);
    auto* close = static_cast<QPushButton*>(gui_.WidgetOf(management.controls.closeButton));
    EXPECT_EQ(close->geometry(), QRect(268, 580, 123, 25));

    const auto visibleCentre = [&](QWidget* control) {
        return control->mapToGlobal(control->rect().center());
    };
    const QRect viewport(scroller->viewport()->mapToGlobal(QPoint(0, 0)),
                         scroller->viewport()->size());
    EXPECT_FALSE(viewport.contains(visibleCentre(close))) << "below the screen at first";
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    EXPECT_TRUE(
        viewport.contains(visibleCentre(gui_.WidgetOf(management.controls.matchLoudnessBox))));
    ASSERT_TRUE(viewport.contains(visibleCentre(close)));
    QWidget* found = QApplication::widgetAt(visibleCentre(close));
    ASSERT_EQ(found, close);
    QTest::mouseClick(found, Qt::LeftButton);
    for (int pass = 0; pass < 20 && app.Windows().management.id != 0; ++pass) {
        app.Pass();
    }
    EXPECT_EQ(app.Windows().management.id, 0) << "Schließen closed it";
}

}  // namespace
}  // namespace tonvaro
