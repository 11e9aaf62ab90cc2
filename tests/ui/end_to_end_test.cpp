// The program on its real parts: QtGui on Qt's offscreen platform and libtonvaro-sound.so on
// SDL's dummy driver, with generated audio files. A title ends by itself, the next one plays and
// the rotation is in the file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/title_list_file.h"
#include "gui/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "qt_find_widget.h"
#include "ui/application.h"

namespace tonvaro {
namespace {

TEST(EndToEnd, ATitleEndsByItselfAndTheNextOnePlaysWithTheRotationSaved) {
    const char* fixtures = std::getenv("TONVARO_SOUND_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tonvaro-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    TitleList list;
    list.Options.WindowX = -65535;
    list.Options.WindowY = -65535;
    list.Options.MaxPos = 5;
    Artist& artist = list.AddArtist();
    artist.Name = "Generator";
    for (const char* name : {"tone.wav", "click.ogg"}) {
        Title& title = list.AddTitle(artist);
        title.Titel = name;
        title.Path = std::string(fixtures) + "/" + name;
    }
    ASSERT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
    ProgramData data;
    data.KnownLists = {{"Liste", "liste.dat"}};
    ASSERT_EQ(WriteProgramData(data), SaveResult::saved);

    SoundOutput output;
    ASSERT_EQ(output.Load(TONVARO_SOUND_LIBRARY_DIR).status, SoundLoadStatus::loaded);
    {
        qt::QtGui gui;
        // The first title drawn is tone.wav, then click.ogg.
        Application app(gui, output.Table(), [](std::uint32_t) { return 0u; });
        ASSERT_TRUE(app.Start());
        QComboBox* choice = Find<QComboBox>(gui, app.Windows().chooser.id);
        QTest::keyClick(choice, Qt::Key_Down);
        app.Pass();
        QTest::mouseClick(
            Find<QPushButton>(gui, app.Windows().chooser.id, QStringLiteral("Übernehmen")),
            Qt::LeftButton);
        app.Pass();
        ASSERT_NE(app.Windows().mainWindow.id, 0);
        QTest::mouseClick(Find<QPushButton>(gui, app.Windows().mainWindow.id, QStringLiteral(">")),
                          Qt::LeftButton);
        app.Pass();
        ASSERT_NE(app.list().currentTitle(), nullptr);
        EXPECT_EQ(app.list().currentTitle()->Titel, "tone.wav");
        EXPECT_NE(app.player().State(), PlayState::idle);

        // The 4 s title ends by itself within a few passes of its end.
        QElapsedTimer clock;
        clock.start();
        while (app.list().currentTitle()->Titel == "tone.wav" && clock.elapsed() < 15'000) {
            app.Pass();
        }
        EXPECT_EQ(app.list().currentTitle()->Titel, "click.ogg");
        EXPECT_NE(app.player().State(), PlayState::idle);
        EXPECT_EQ(output.Table().FSOUND_IsPlaying(0), 1);
        app.EndWithSaving();
        EXPECT_TRUE(app.Ended());
    }
    output.Unload();

    TitleList saved;
    ASSERT_EQ(LoadTitleList(saved, "liste.dat"), LoadResult::loaded);
    // tone.wav went back to one less than the number of titles.
    EXPECT_EQ(saved.Titles().front()->Position, 1);
    EXPECT_EQ(saved.Titles().back()->Position, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tonvaro
