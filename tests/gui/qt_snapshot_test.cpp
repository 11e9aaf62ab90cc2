// Renders sample windows to PNG files (to look at them) and checks the rendered client size.

#include "gui/qt/qt_gui.h"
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

// `name` serves as both the failure trace and the stem of the PNG file, so it must be unique among
// the samples. A `width` of 0 means that no fixed width is expected.
struct Snapshot {
    const char* name;
    std::function<WindowId(Gui&)> build;
    int width;
    int height;
};

TEST(QtSnapshot, SampleWindowsRenderAtTheirClientSize) {
    const std::filesystem::path folder = TONVARO_SNAPSHOT_DIR;
    std::filesystem::create_directories(folder);
    const Snapshot snapshots[] = {
        {"main_window", sample::BuildMainWindow, 360, 125},
        {"management_window", sample::BuildManagementWindow, 400, 615},
        {"chooser", sample::BuildChooser, 300, 90},
        {"title_dialog", sample::BuildTitleDialog, 290, 202},
        {"confirmation", sample::BuildConfirmation, 0, 65},  // width: sized to its question
    };
    for (const Snapshot& s : snapshots) {
        SCOPED_TRACE(s.name);
        // A fresh Gui for each sample keeps windows of earlier rounds out of the picture.
        qt::QtGui gui;
        const WindowId window = s.build(gui);
        gui.ShowWindow(window);
        // A failed ASSERT leaves the whole test, so the samples after it are not rendered.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.WindowWidget(window), 5000));
        const std::string file = (folder / (std::string(s.name) + ".png")).string();
        ASSERT_TRUE(gui.SaveWindowImage(window, file));
        const QImage image(QString::fromStdString(file));
        QWidget* widget = gui.WindowWidget(window);
        // The table holds logical pixels and the image device pixels: at a scale of 1.5 the
        // chooser's 300 x 90 must give 450 x 135.
        const qreal scale = widget->devicePixelRatioF();
        const int width = s.width != 0 ? s.width : widget->width();
        EXPECT_EQ(image.width(), static_cast<int>(width * scale));
        EXPECT_EQ(image.height(), static_cast<int>(s.height * scale));
    }
}

}  // namespace
}  // namespace tonvaro
