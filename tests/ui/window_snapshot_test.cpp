// The program's own windows on QtGui under the offscreen platform, as a user brings them up: each
// is written to a PNG file (to look at) and must render at its client size.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/title_list_file.h"
#include "gui/qt/qt_gui.h"
#include "support/fake_sound.h"
#include "ui/application.h"
#include "working_folder.h"

namespace tonvaro {
namespace {

// A list of two titles whose files exist (FakeSound plays them), registered in "Data.dat" with
// a portal, in a fresh working folder.
class WindowSnapshot : public ::testing::Test {
  protected:
    WorkingFolder folder_{"tonvaro-snapshot"};  // first: the files below are written into it
    WindowSnapshot() {
        TitleList list;
        list.Options = {-65535, -65535, 5, 0, 50, VolumeMode::relativeToStandard};
        const struct {
            const char* artist;
            const char* title;
            int lengthMs;
        } titles[] = {{"Die \xC4rzte", "Schrei nach Liebe", 239'000},
                      {"Wir sind Helden", "Denkmal", 211'000}};
        for (const auto& t : titles) {
            Artist& artist = list.AddArtist();
            artist.Name = t.artist;
            Title& title = list.AddTitle(artist);
            title.Titel = t.title;
            title.Path = std::string(t.title) + ".mp3";
            title.Lautstaerke = 80;
            title.ID = "v1";
            title.VideoSharingID = 1;
            std::ofstream(title.Path) << "audio";
            sound_.AddFile(title.Path, t.lengthMs);
        }
        EXPECT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
        ProgramData data;
        data.KnownLists = {{"Lieblingslieder", "liste.dat"}};
        data.Portals = {{"Portal", "https://video.example/watch?v=[ID]", 1}};
        EXPECT_EQ(WriteProgramData(data), SaveResult::saved);
    }

    // Writes the window's image and checks its size against the client size it was made with.
    void Check(const qt::QtGui& gui, const char* name, WindowId window, int width, int height) {
        SCOPED_TRACE(name);
        ASSERT_NE(window, 0);
        QWidget* widget = gui.WindowWidget(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, 5000));
        const std::filesystem::path snapshots = TONVARO_SNAPSHOT_DIR;
        std::filesystem::create_directories(snapshots);
        const std::string file = (snapshots / (std::string(name) + ".png")).string();
        ASSERT_TRUE(gui.SaveWindowImage(window, file));
        const QImage image(QString::fromStdString(file));
        const qreal scale = widget->devicePixelRatioF();
        EXPECT_EQ(image.width(), static_cast<int>((width != 0 ? width : widget->width()) * scale));
        EXPECT_EQ(image.height(), static_cast<int>(height * scale));
    }

    FakeSound sound_;
};

TEST_F(WindowSnapshot, TheProgramsWindowsRenderAtTheirClientSize) {
    qt::QtGui gui;
    // The first draw takes the first candidate: "Schrei nach Liebe", then "Denkmal" is next.
    Application app(gui, sound_.Table(), [](std::uint32_t) { return 0u; });
    ASSERT_TRUE(app.Start());
    Check(gui, "chooser_at_start", app.Windows().chooser.id, 300, 90);

    app.LoadList(0);
    app.Player().TogglePause();
    sound_.Advance(65'000);
    app.Player().PlaybackTick();
    Check(gui, "main_window", app.Windows().mainWindow.id, 360, 125);

    app.OpenManagement();
    const WindowTable windows = app.Windows();
    Check(gui, "management_window", windows.management.id, 400, 665);
    // "Löschen" of the titles: the confirmation sizes itself to its question.
    QTest::mouseClick(
        static_cast<QPushButton*>(gui.WidgetOf(windows.management.controls.deleteTitleButton)),
        Qt::LeftButton);
    for (int pass = 0; pass < 10 && app.Windows().confirmation.id == 0; ++pass) {
        app.Pass();
    }
    Check(gui, "confirmation", app.Windows().confirmation.id, 0, 65);

    Artist& artist = *app.List().Artists().front();
    app.OpenTitleDialog(artist, artist.FirstTitle());
    Check(gui, "title_dialog", app.Windows().titleDialog.id, 290, 202);
    app.OpenArtistDialog(&artist);
    Check(gui, "artist_dialog", app.Windows().artistDialog.id, 200, 85);

    app.OpenChooser();
    Check(gui, "chooser", app.Windows().chooser.id, 300, 90);
    app.OpenTitlePicker();
    Check(gui, "title_picker", app.Windows().titlePicker.id, 290, 305);
    app.OpenOverview();
    Check(gui, "overview", app.Windows().overview.id, 460, 525);
}

}  // namespace
}  // namespace tonvaro
