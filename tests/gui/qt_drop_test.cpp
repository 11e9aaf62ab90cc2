// QtGui's file drops and progress requester on the offscreen platform, where only QtGui can be
// asked: drags that carry no local file, and the requester's dialog. Drops of files onto a
// window's controls are a scenario of gui_parity_test.

#include "gui/qt/qt_gui.h"
#include "qt_probe_window.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvaro {
namespace {

using qt::QtGui;

class QtDropTest : public testing::Test {
  protected:
    WindowId OpenWindow() { return OpenProbeWindow(gui); }
    std::vector<Event> Drain() {
        std::vector<Event> events = DrainEvents(gui);
        std::erase_if(events, [](const Event& e) { return e.kind == EventKind::other; });
        return events;
    }

    QtGui gui;
};

TEST_F(QtDropTest, DragsWithoutLocalFilesAndWindowsWithoutDropsGetNoEvent) {
    const WindowId window = OpenWindow();
    const ControlId field =
        gui.CreateEdit(window, {10, 50, 200, 20}, "", EditStyle::plain, FieldContent::path);
    Drain();
    EXPECT_FALSE(DragFiles(gui.WindowWidget(window), {40, 20}, {FileUrl("/musik/a.mp3")}));
    gui.AcceptFileDrops(window, true);
    EXPECT_FALSE(
        DragFiles(gui.WidgetOf(field), {5, 5}, {QUrl(QStringLiteral("https://example.org/"))}));
    gui.AcceptFileDrops(window, false);
    EXPECT_FALSE(DragFiles(gui.WindowWidget(window), {40, 20}, {FileUrl("/musik/a.mp3")}));
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(gui.DroppedPaths().empty());
}

// Searches hidden windows too, since the requester exists before it is shown. A null result
// therefore also proves that EndProgress removed it.
QProgressDialog* OpenProgressDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget)) {
            return dialog;
        }
    }
    return nullptr;
}

TEST_F(QtDropTest, TheProgressRequesterShowsForLongWorkAndCanBeCancelled) {
    const WindowId window = OpenWindow();
    const ControlId field =
        gui.CreateEdit(window, {10, 50, 200, 20}, "", EditStyle::plain, FieldContent::text);
    // Gives the field the focus, so that a requester taking it away would show up as a focusLost
    // event at the end.
    QTest::mouseClick(gui.WidgetOf(field), Qt::LeftButton);
    Drain();

    gui.BeginProgress("Tonvaro", "Musik wird aufgenommen", 100);
    QProgressDialog* dialog = OpenProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Musik wird aufgenommen"));
    EXPECT_EQ(dialog->maximum(), 100);
    EXPECT_FALSE(dialog->isVisible());  // short work shows nothing
    EXPECT_EQ(gui.ForegroundWindow(), 0);
    EXPECT_FALSE(gui.StepProgress(10));
    // Long enough to pass the delay before the dialog shows.
    QTest::qWait(600);
    EXPECT_FALSE(gui.StepProgress(20));
    EXPECT_TRUE(dialog->isVisible());
    // Steps are absolute amounts: 10 and then 20 give 20, not 30.
    EXPECT_EQ(dialog->value(), 20);
    dialog->cancel();
    // Cancelling is learnt from the next step's result; the caller still has to call EndProgress.
    EXPECT_TRUE(gui.StepProgress(30));
    gui.EndProgress();
    EXPECT_EQ(OpenProgressDialog(), nullptr);
    // Opening and closing it moved the focus; that is no user's action.
    EXPECT_TRUE(Drain().empty());
    EXPECT_FALSE(gui.StepProgress(40));  // none open
}

// One long step (a file that takes long to read): the same count again and again. The requester
// still appears after the delay, and its cancel button still acts.
TEST_F(QtDropTest, TheRequesterStaysLiveThroughOneLongStep) {
    (void)OpenWindow();
    gui.BeginProgress("Tonvaro", "3 Dateien werden in die Titelliste aufgenommen...", 3);
    QProgressDialog* dialog = OpenProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(gui.StepProgress(1));
    QTest::qWait(600);
    EXPECT_FALSE(gui.StepProgress(1));
    EXPECT_TRUE(dialog->isVisible());
    // The button pressed meanwhile: its click waits among the pending events.
    QMetaObject::invokeMethod(dialog, &QProgressDialog::cancel, Qt::QueuedConnection);
    QTest::qSleep(40);  // past the requester's own pace
    EXPECT_TRUE(gui.StepProgress(1));
    gui.EndProgress();
}

// Work of unknown amount (the walk over dropped folders): a busy bar, shown after the same delay,
// whose cancel button works, and which takes the text and the total when they are known.
TEST_F(QtDropTest, ABusyRequesterShowsForLongWorkAndTakesItsTotalLater) {
    (void)OpenWindow();
    gui.BeginProgress("Tonvaro", "Die Musik wird gesucht...", 0);
    QProgressDialog* dialog = OpenProgressDialog();
    ASSERT_NE(dialog, nullptr);
    // A maximum of 0 is what makes Qt draw a busy bar.
    EXPECT_EQ(dialog->maximum(), 0);
    EXPECT_FALSE(gui.StepProgress(0));
    EXPECT_FALSE(dialog->isVisible());
    QTest::qWait(600);
    EXPECT_FALSE(gui.StepProgress(0));
    EXPECT_TRUE(dialog->isVisible());

    gui.ChangeProgress("3 Dateien werden in die Titelliste aufgenommen...", 3);
    EXPECT_EQ(dialog->labelText(),
              QStringLiteral("3 Dateien werden in die Titelliste aufgenommen..."));
    EXPECT_EQ(dialog->maximum(), 3);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(gui.StepProgress(3));
    // By default QProgressDialog resets itself on reaching the maximum; the value 3 shows that
    // this one stays as it is.
    EXPECT_EQ(dialog->value(), 3);
    gui.EndProgress();

    gui.BeginProgress("Tonvaro", "Die Musik wird gesucht...", 0);
    // The earlier pointer died with EndProgress, so the dialog is looked up again. This one is
    // cancelled while still hidden.
    dialog = OpenProgressDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->cancel();
    EXPECT_TRUE(gui.StepProgress(0));
    gui.EndProgress();
    EXPECT_EQ(OpenProgressDialog(), nullptr);
    EXPECT_TRUE(Drain().empty());
}

}  // namespace
}  // namespace tonvaro
