// FakeGui's file drops and progress requester, where only FakeGui can be asked: what it refuses
// from a test and how it scripts the requester. Drops onto a window's controls are a scenario of
// gui_parity_test.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fake_gui.h"

namespace tonvaro {
namespace {

// GoogleTest builds a new fixture object for each test, so the windows, queued events and progress
// records of one test cannot reach the next.
class FakeGuiDropTest : public ::testing::Test {
  protected:
    // Takes the activation that ShowWindow queues, so that a later count of queued events starts
    // at zero. The check has to be an EXPECT: a failing ASSERT returns without a value, which does
    // not compile in a function that returns a WindowId.
    WindowId OpenWindow() {
        const WindowId window = gui.CreateWindow(
            {"Fenster", 300, 200, WindowFrame::closeAndMinimise, WindowPlacement::centred, {}});
        gui.ShowWindow(window);
        EXPECT_EQ(gui.WaitEvent(0).kind, EventKind::other);
        return window;
    }

    FakeGui gui;
};

TEST_F(FakeGuiDropTest, AWindowThatTakesNoDropsGetsNothing) {
    const WindowId window = OpenWindow();
    gui.DropFiles(window, 0, {"/musik/a.mp3"});
    gui.AcceptFileDrops(window, true);
    // Drops are allowed here, so it is the empty list alone that keeps this call from queuing an
    // event.
    gui.DropFiles(window, 0, {});
    gui.AcceptFileDrops(window, false);
    gui.DropFiles(window, 0, {"/musik/a.mp3"});
    EXPECT_EQ(gui.QueuedEvents(), 0u);
}

TEST_F(FakeGuiDropTest, TheControlMustBeOfThatWindow) {
    const WindowId window = OpenWindow();
    const WindowId other = OpenWindow();
    const ControlId button = gui.CreateButton(other, {0, 0, 50, 20}, "b");
    gui.AcceptFileDrops(window, true);
    // Drops are on for window, which leaves the button of the other window as the reason for the
    // refusal.
    EXPECT_NONFATAL_FAILURE(gui.DropFiles(window, button, {"/a.mp3"}), "is not in window");
    gui.Minimise(window);
    EXPECT_NONFATAL_FAILURE(gui.DropFiles(window, 0, {"/a.mp3"}), "is minimised");
}

TEST_F(FakeGuiDropTest, TheProgressRequesterIsRecordedAndCancelledAsScripted) {
    gui.CancelProgressAt(3);
    gui.BeginProgress("Titel", "Text", 5);
    EXPECT_FALSE(gui.StepProgress(1));
    EXPECT_FALSE(gui.StepProgress(2));
    // The scripted step 3 is skipped, and 4, the first step past it, brings the cancel. The answer
    // then stays true for 5.
    EXPECT_TRUE(gui.StepProgress(4));
    EXPECT_TRUE(gui.StepProgress(5));
    gui.EndProgress();
    gui.BeginProgress("Zweiter", "", 2);  // the cancel was used up
    EXPECT_FALSE(gui.StepProgress(2));
    gui.EndProgress();

    ASSERT_EQ(gui.Progresses().size(), 2u);
    const ProgressRecord& first = gui.Progresses()[0];
    EXPECT_EQ(first.title, "Titel");
    EXPECT_EQ(first.text, "Text");
    EXPECT_EQ(first.total, 5);
    EXPECT_EQ(first.steps, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_TRUE(first.cancelled);
    EXPECT_FALSE(first.open);
    EXPECT_FALSE(gui.Progresses()[1].cancelled);
}

TEST_F(FakeGuiDropTest, AChangedRequesterKeepsWhatItShowedBefore) {
    gui.BeginProgress("Titel", "Suche", 0);
    EXPECT_FALSE(gui.StepProgress(0));
    EXPECT_FALSE(gui.StepProgress(0));
    // The change moves the old text, total and steps {0, 0} into earlier and starts an empty list
    // of steps, so 1 is the sole step under the new text.
    gui.ChangeProgress("Aufnahme", 2);
    EXPECT_FALSE(gui.StepProgress(1));
    gui.EndProgress();
    EXPECT_NONFATAL_FAILURE(gui.ChangeProgress("zu", 1), "without an open progress requester");

    ASSERT_EQ(gui.Progresses().size(), 1u);
    const ProgressRecord& progress = gui.Progresses()[0];
    EXPECT_EQ(progress.text, "Aufnahme");
    EXPECT_EQ(progress.total, 2);
    EXPECT_EQ(progress.steps, std::vector<int>{1});
    ASSERT_EQ(progress.earlier.size(), 1u);
    EXPECT_EQ(progress.earlier[0].text, "Suche");
    EXPECT_EQ(progress.earlier[0].total, 0);
    EXPECT_EQ(progress.earlier[0].steps, (std::vector<int>{0, 0}));
}

TEST_F(FakeGuiDropTest, TheProgressRequesterIsUsedInOrder) {
    EXPECT_NONFATAL_FAILURE((void)gui.StepProgress(1), "without an open progress requester");
    EXPECT_NONFATAL_FAILURE(gui.EndProgress(), "without an open progress requester");
    gui.BeginProgress("a", "", 1);
    EXPECT_NONFATAL_FAILURE(gui.BeginProgress("b", "", 1), "is still open");
    // The inner block ends the life of unused within the checked statement. The failure comes when
    // that FakeGui is destroyed with its cancel still waiting, as no step was taken.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeGui unused;
            unused.CancelProgressAt(1);
        },
        "was not reached");
}

}  // namespace
}  // namespace tonvaro
