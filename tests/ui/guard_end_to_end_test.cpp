// The dialog guard on QtGui (offscreen) and FakeSound: a click into the management window's
// titles list while the title dialog is open is undone, whether the window system delivers the
// window's activation before the click or after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

#include "core/title_list_file.h"
#include "gui/qt/qt_gui.h"
#include "qt_find_widget.h"
#include "support/fake_sound.h"
#include "ui/application.h"

namespace tonvaro {
namespace {

void ClickRow(QTableView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
}

// QWindow::isActive holds for the owner of the active dialog too: this is the window itself.
bool WaitUntilActive(QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Passes of the main loop until the condition holds, at most a few seconds of them.
bool PassUntil(Application& app, const std::function<bool()>& done) {
    for (int pass = 0; pass < 15 && !done(); ++pass) {
        app.Pass();
    }
    return done();
}

class GuardOnQt : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        TitleList list;
        Artist& artist = list.AddArtist();
        artist.Name = "A";
        for (const char* name : {"eins", "zwei", "drei", "vier", "fuenf", "sechs"}) {
            list.AddTitle(artist).Titel = name;
        }
        ASSERT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
        ProgramData data;
        data.KnownLists = {{"Liste", "liste.dat"}};
        ASSERT_EQ(WriteProgramData(data), SaveResult::saved);

        ASSERT_TRUE(app_.Start());
        QTest::keyClick(Find<QComboBox>(gui_, Windows().chooser.id), Qt::Key_Down);
        app_.Pass();
        QTest::mouseClick(
            Find<QPushButton>(gui_, Windows().chooser.id, QStringLiteral("Übernehmen")),
            Qt::LeftButton);
        ASSERT_TRUE(PassUntil(app_, [this] { return Windows().mainWindow.id != 0; }));
        QTest::mouseClick(
            Find<QPushButton>(gui_, Windows().mainWindow.id, QStringLiteral("Verwalten")),
            Qt::LeftButton);
        ASSERT_TRUE(PassUntil(app_, [this] { return Windows().management.id != 0; }));
        ASSERT_TRUE(WaitUntilActive(Management()));
        titles_ = Find<QTableView>(gui_, Windows().management.id);
        ClickRow(titles_, 3);
        ASSERT_TRUE(PassUntil(app_, [this] { return app_.RememberedTitleRow() == 3; }));
        // The title frame's "Hinzufügen", after the artist frame's.
        QTest::mouseClick(
            Find<QPushButton>(gui_, Windows().management.id, QStringLiteral("Hinzufügen"), 1),
            Qt::LeftButton);
        ASSERT_TRUE(PassUntil(app_, [this] { return Windows().titleDialog.id != 0; }));
        ASSERT_TRUE(WaitUntilActive(Dialog()));
    }

    void TearDown() override {
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    WindowTable Windows() const { return app_.Windows(); }
    QWidget* Management() { return gui_.WindowWidget(Windows().management.id); }
    QWidget* Dialog() { return gui_.WindowWidget(Windows().titleDialog.id); }
    bool DialogInFront() {
        return gui_.ForegroundWindow() == Windows().titleDialog.id &&
               QApplication::activeWindow() == Dialog();
    }
    int SelectedTitle() const {
        const QModelIndexList rows = titles_->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("tonvaro-guard-" + std::to_string(::getpid()));
    qt::QtGui gui_;
    FakeSound sound_;
    Application app_{gui_, sound_.Table(), [](std::uint32_t) { return 0u; }};
    QTableView* titles_ = nullptr;
};

TEST_F(GuardOnQt, TheActivationComesFirstAndTheClickWhileTheDialogIsInFrontAgain) {
    Management()->activateWindow();
    ASSERT_TRUE(WaitUntilActive(Management()));
    // The guard answers the activation by bringing the dialog forward.
    ASSERT_TRUE(PassUntil(app_, [this] { return DialogInFront(); }));
    ClickRow(titles_, 5);
    EXPECT_TRUE(PassUntil(app_, [this] { return SelectedTitle() == 3; }));
    EXPECT_EQ(app_.RememberedTitleRow(), 3);
    EXPECT_TRUE(DialogInFront());
}

TEST_F(GuardOnQt, TheClickComesFirstAndTheActivationAfterIt) {
    ClickRow(titles_, 5);
    EXPECT_TRUE(PassUntil(app_, [this] { return SelectedTitle() == 3; }));
    Management()->activateWindow();
    ASSERT_TRUE(WaitUntilActive(Management()));
    EXPECT_TRUE(PassUntil(app_, [this] { return DialogInFront(); }));
    EXPECT_EQ(SelectedTitle(), 3);
    EXPECT_EQ(app_.RememberedTitleRow(), 3);
}

// The dialog holds the management window: its option buttons, check box and list change nothing,
// on screen or in the program, and the guard still answers with the dialog in front.
TEST_F(GuardOnQt, ClicksOnTheHeldWindowChangeNoControl) {
    const VolumeMode mode = app_.List().Options.VolumeMode;
    const bool apart = app_.List().Options.KeepArtistsApart;
    auto* lastMode = Find<QRadioButton>(
        gui_, Windows().management.id,
        QStringLiteral("Lautstärke gilt für jeden Titel gleich, Titellautstärke wird ignoriert"));
    auto* apartBox = Find<QCheckBox>(gui_, Windows().management.id);
    const bool lastModeChecked = lastMode->isChecked();
    const bool apartChecked = apartBox->isChecked();
    QTest::mouseClick(lastMode, Qt::LeftButton);
    QTest::mouseClick(apartBox, Qt::LeftButton);
    ClickRow(titles_, 5);
    EXPECT_EQ(lastMode->isChecked(), lastModeChecked);
    EXPECT_EQ(apartBox->isChecked(), apartChecked);
    EXPECT_EQ(SelectedTitle(), 3);
    EXPECT_TRUE(PassUntil(app_, [this] { return DialogInFront(); }));
    EXPECT_EQ(app_.List().Options.VolumeMode, mode);
    EXPECT_EQ(app_.List().Options.KeepArtistsApart, apart);
}

}  // namespace
}  // namespace tonvaro
