// Where the windows open: the main window at its stored place as long as the user can reach it
// there, the dialogs over the window they belong to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// Sends a window place through a list file and back: StoredAt puts it into the list's options,
// loading the list opens the main window there or at a corrected place, and closing the window
// writes the place to "liste.dat", which is read again. The screens and the window system's
// abilities are set on the fake before loading, since the opening place depends on them. The last
// test compares a dialog's centre with its owner's instead.
ListSpec StoredAt(std::int32_t x, std::int32_t y) {
    ListSpec plan;
    plan.options.WindowX = x;
    plan.options.WindowY = y;
    plan.artists = {{"A", {{"a1"}}}};
    return plan;
}

TEST(WindowPlacement, TheMainWindowOpensOnAScreenWhereverItsPlaceWasStored) {
    // The monitor covers x from 1366 to 3286, so a stored x of 2500 is valid with it and out of
    // reach without it.
    const std::vector<Rect> laptopAndMonitor = {{0, 0, 1366, 740}, {1366, 0, 1920, 1080}};
    struct Case {
        const char* what;
        std::vector<Rect> screens;
        Point stored;
        Point opened;
    };
    // A place out of reach moves just far enough to show the whole window: with a client width of
    // 360, x becomes 1920 - 360 = 1560, or 1366 - 360 = 1006 on the laptop alone. The coordinate
    // that was in range stays.
    const Case cases[] = {
        {"on the screen", {{0, 0, 1920, 1080}}, {300, 200}, {300, 200}},
        {"35 pixels visible", {{0, 0, 1920, 1080}}, {2500, 200}, {1560, 200}},
        {"title bar above the screen", {{0, 0, 1920, 1080}}, {-3, -30}, {0, 0}},
        {"stored at scale 1.5", {{0, 0, 1920, 1080}}, {400, 1500}, {400, 925}},
        {"on the monitor", laptopAndMonitor, {2500, 200}, {2500, 200}},
        {"the monitor gone", {{0, 0, 1366, 740}}, {2500, 200}, {1006, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        h.gui.SetScreenAreas(c.screens);
        LoadList(h, StoredAt(c.stored.x, c.stored.y));
        EXPECT_EQ(h.gui.WindowPosition(h.MainWindow()), c.opened);
        h.gui.ClickCloseBox(h.MainWindow());
        h.Settle();
        TitleList saved;
        h.ReadList("liste.dat", saved);
        // Nobody dragged the window, yet the corrected place replaces the stored one.
        EXPECT_EQ(saved.Options.WindowX, c.opened.x) << "the place it opened at is stored";
        EXPECT_EQ(saved.Options.WindowY, c.opened.y);
    }
}

// On Wayland the program cannot know where its window stands: the place stored stays.
TEST(WindowPlacement, WhereTheWindowSystemKeepsPlacesTheStoredOneStays) {
    // The second pair lies far outside any screen and must come back unchanged too.
    for (const Point stored : {Point{300, 200}, Point{-65535, -65535}}) {
        AppHarness h;
        h.gui.SetKnowsWindowPositions(false);
        LoadList(h, StoredAt(stored.x, stored.y));
        // A program that trusted the reported position would store 700, 500 on closing.
        h.gui.DragWindow(h.MainWindow(), {700, 500});
        h.Settle();
        h.gui.ClickCloseBox(h.MainWindow());
        h.Settle();
        TitleList saved;
        h.ReadList("liste.dat", saved);
        EXPECT_EQ(saved.Options.WindowX, stored.x);
        EXPECT_EQ(saved.Options.WindowY, stored.y);
    }
}

TEST(WindowPlacement, TheManagementWindowsDialogsOpenCentredOverIt) {
    ListSpec plan = StoredAt(-65535, -65535);
    AppHarness h;
    LoadList(h, plan);
    OpenManagement(h);
    const WindowId management = h.app.Windows().management.id;
    // Moved away from where it opened, so a dialog placed by the screen or by the owner's earlier
    // position would fail.
    h.gui.DragWindow(management, {50, 40});
    h.Settle();
    SelectInManagement(h, 0, 0);
    ClickAndSettle(h, ManagementControls(h).changeTitleButton);
    const FakeWindow& owner = h.gui.Window(management);
    const FakeWindow& dialog = h.gui.Window(h.app.Windows().titleDialog.id);
    // With client widths of 400 and 290, the owner's centre is 50 + 200 = 250, so the dialog
    // belongs at x = 250 - 145 = 105.
    EXPECT_EQ(dialog.position.x + dialog.clientWidth / 2, owner.position.x + owner.clientWidth / 2);
    EXPECT_EQ(dialog.position.y + dialog.clientHeight / 2,
              owner.position.y + owner.clientHeight / 2);
}

}  // namespace
}  // namespace tonvaro::testing
