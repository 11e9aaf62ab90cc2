// Renders sample windows to PNG files (to look at them) and checks the rendered client size.

#include "platform/qt/qt_gui.h"
#include "sample_windows.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tonvaro {
namespace {

struct Snapshot {
    const char* name;
    std::function<WindowId(Gui&)> build;
    // Width and height are in device-independent pixels; the test scales them before comparing.
    int width;
    int height;
};

TEST(QtSnapshot, SampleWindowsRenderAtTheirClientSize) {
    const std::filesystem::path folder = TONVARO_SNAPSHOT_DIR;
    // An existing folder is no error, so repeated runs can use the same one.
    std::filesystem::create_directories(folder);
    const Snapshot snapshots[] = {
        {"main_window", sample::BuildMainWindow, 360, 125},
        {"management_window", sample::BuildManagementWindow, 400, 615},
        {"chooser", sample::BuildChooser, 300, 90},
    };
    for (const Snapshot& s : snapshots) {
        qt::QtGui gui;
        const WindowId window = s.build(gui);
        gui.ShowWindow(window);
        // A window not exposed within five seconds ends the whole test, so the samples after it
        // are not rendered.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.WindowWidget(window), 5000)) << s.name;
        const std::string file = (folder / (std::string(s.name) + ".png")).string();
        ASSERT_TRUE(gui.SaveWindowImage(window, file)) << s.name;
        // A file that cannot be read gives a null image of width 0, which fails the size checks
        // below.
        const QImage image(QString::fromStdString(file));
        // At a ratio of 1.5 the 360 by 125 sample must give 540 by 187: the cast drops the half of
        // 187.5.
        const qreal scale = gui.WindowWidget(window)->devicePixelRatioF();
        EXPECT_EQ(image.width(), static_cast<int>(s.width * scale)) << s.name;
        EXPECT_EQ(image.height(), static_cast<int>(s.height * scale)) << s.name;
    }
}

}  // namespace
}  // namespace tonvaro
