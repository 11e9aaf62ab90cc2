// The program on its real parts: QtGui on Qt's offscreen platform and libtonvaro-sound.so on
// SDL's dummy driver, with generated audio files. A title ends by itself, the next one plays and
// the rotation is in the file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/title_list_file.h"
#include "gui/qt/qt_gui.h"
#include "playback/sound_output.h"
#include "qt_find_widget.h"
#include "ui/application.h"

namespace tonvaro {
namespace {

// A fresh working folder of the test's own, the current directory from now on.
std::filesystem::path EnterFolder(const std::string& name) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    return folder;
}

// The list registered as "Liste", in "liste.dat".
void Register(TitleList& list) {
    ASSERT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
    ProgramData data;
    data.KnownLists = {{"Liste", "liste.dat"}};
    ASSERT_EQ(WriteProgramData(data), SaveResult::saved);
}

// Chooses the first known list in the chooser, loads it and presses '>'.
void LoadAndPlay(qt::QtGui& gui, Application& app) {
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
    ASSERT_NE(app.List().CurrentTitle(), nullptr);
}

TEST(EndToEnd, ATitleEndsByItselfAndTheNextOnePlaysWithTheRotationSaved) {
    const char* fixtures = std::getenv("TONVARO_SOUND_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const std::filesystem::path folder = EnterFolder("tonvaro-e2e");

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
    ASSERT_NO_FATAL_FAILURE(Register(list));

    SoundOutput output;
    ASSERT_EQ(output.Load(TONVARO_SOUND_LIBRARY_DIR).status, SoundLoadStatus::loaded);
    {
        qt::QtGui gui;
        // The first title drawn is tone.wav, then click.ogg.
        Application app(gui, output.Table(), [](std::uint32_t) { return 0u; });
        ASSERT_TRUE(app.Start());
        ASSERT_NO_FATAL_FAILURE(LoadAndPlay(gui, app));
        EXPECT_EQ(app.List().CurrentTitle()->Titel, "tone.wav");
        EXPECT_NE(app.Player().State(), PlayState::idle);

        // The 4 s title ends by itself within a few passes of its end.
        QElapsedTimer clock;
        clock.start();
        while (app.List().CurrentTitle()->Titel == "tone.wav" && clock.elapsed() < 15'000) {
            app.Pass();
        }
        EXPECT_EQ(app.List().CurrentTitle()->Titel, "click.ogg");
        EXPECT_NE(app.Player().State(), PlayState::idle);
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

// The program's own generator over a list of 20 artists, with "Interpreten nicht direkt
// nacheinander" on: over 200 presses of "Wechseln", the artist line never shows the same artist
// twice in a row.
TEST(EndToEnd, WithArtistsKeptApartNoArtistFollowsItselfOver200Changes) {
    const char* fixtures = std::getenv("TONVARO_SOUND_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const std::filesystem::path folder = EnterFolder("tonvaro-e2e-apart");
    TitleList list;
    list.Options = {-65535, -65535, 1000, 0, 50, VolumeMode::oneForAll, true};
    const char* files[] = {"click.ogg", "click.flac", "click.wav", "click.cbr.mp3"};
    for (int a = 0; a < 20; ++a) {
        Artist& artist = list.AddArtist();
        artist.Name = "Interpret " + std::to_string(a);
        for (int t = 0; t <= a % 3; ++t) {
            Title& title = list.AddTitle(artist);
            title.Titel = "Titel " + std::to_string(t);
            title.Path = std::string(fixtures) + "/" + files[(a + t) % 4];
        }
    }
    ASSERT_NO_FATAL_FAILURE(Register(list));

    SoundOutput output;
    ASSERT_EQ(output.Load(TONVARO_SOUND_LIBRARY_DIR).status, SoundLoadStatus::loaded);
    std::vector<std::string> shown;
    {
        qt::QtGui gui;
        Application app(gui, output.Table());
        ASSERT_TRUE(app.Start());
        ASSERT_NO_FATAL_FAILURE(LoadAndPlay(gui, app));
        const ControlId artistLabel = app.Windows().mainWindow.controls.artistLabel;
        QPushButton* skip =
            Find<QPushButton>(gui, app.Windows().mainWindow.id, QStringLiteral("Wechseln"));
        shown.push_back(gui.GetText(artistLabel));
        for (int change = 0; change < 200; ++change) {
            QTest::mouseClick(skip, Qt::LeftButton);
            app.Pass();
            ASSERT_NE(app.Player().State(), PlayState::idle) << "change " << change;
            shown.push_back(gui.GetText(artistLabel));
            ASSERT_NE(shown.back(), shown[shown.size() - 2]) << "change " << change;
        }
        app.EndWithSaving();
    }
    output.Unload();
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_GT(shown.size(), 15u) << "the draws went round the artists";
    TitleList saved;
    ASSERT_EQ(LoadTitleList(saved, "liste.dat"), LoadResult::loaded);
    EXPECT_TRUE(saved.Options.KeepArtistsApart);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tonvaro
