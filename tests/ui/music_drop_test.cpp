// Music brought into the loaded list: the import with its progress requester, the save at once,
// the message about what was left out.
#include "ui/music_drop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/app_harness.h"

namespace tonvaro::testing {
namespace {

std::string Fixture(std::string_view name) {
    const char* folder = std::getenv("TONVARO_IMPORT_FIXTURES");
    EXPECT_NE(folder, nullptr) << "TONVARO_IMPORT_FIXTURES is not set (run the tests with ctest)";
    return std::string(folder == nullptr ? "." : folder) + "/" + std::string(name);
}

class MusicDropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ListSpec spec;
        spec.artists = {{"Zeta", {{"z"}}}};
        h.WriteList("liste.dat", spec);
        h.WriteProgramData({{"Liste", "liste.dat"}});
        std::filesystem::create_directories(h.File("musik/Nena"));
        for (const auto& [fixture, name] : {std::pair{"artist_only.mp3", "musik/Nena/1.mp3"},
                                            {"umlauts.flac", "musik/2.flac"},
                                            {"text_renamed.mp3", "musik/kein Ton.mp3"}}) {
            std::filesystem::copy_file(Fixture(fixture), h.File(name));
        }
    }

    std::vector<std::string> SavedArtists() {
        TitleList saved;
        h.ReadList("liste.dat", saved);
        std::vector<std::string> names;
        for (const auto& artist : saved.Artists()) {
            names.push_back(artist->Name + " " + std::to_string(artist->TitleCount()));
        }
        return names;
    }

    AppHarness h;
};

TEST_F(MusicDropTest, ImportsSavesAndTellsWhatWasLeftOut) {
    h.StartAndLoad();
    const Title* next = h.app.list().nextTitle();
    ASSERT_NE(next, nullptr);
    h.gui.AnswerMessage();
    const ImportReport report = ImportIntoLoadedList(h.app, {h.File("musik")});
    EXPECT_EQ(report.added, 2u);
    EXPECT_EQ(SavedArtists(), (std::vector<std::string>{"Die \xC4rzte 1", "Nena 1", "Zeta 1"}));
    EXPECT_EQ(h.app.list().nextTitle(), next);
    EXPECT_EQ(h.app.list().currentTitle(), nullptr);

    ASSERT_EQ(h.gui.Progresses().size(), 1u);
    const ProgressRecord& progress = h.gui.Progresses()[0];
    EXPECT_EQ(progress.title, "Tonvaro - Musik aufnehmen");
    EXPECT_EQ(progress.text, "3 Dateien werden in die Titelliste aufgenommen...");
    EXPECT_EQ(progress.total, 3);
    EXPECT_EQ(progress.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(progress.open);
    ASSERT_EQ(h.gui.Messages().size(), 1u);
    EXPECT_EQ(h.gui.Messages()[0].text,
              "2 Titel wurden aufgenommen.\n1 Datei wurde \xFC"
              "bergangen, da Tonvaro sie nicht abspielen kann.");

    // The same folder again: nothing to add, nothing saved, the same word about the file.
    const std::string saved = ReadBytes(h.File("liste.dat"));
    h.gui.AnswerMessage();
    EXPECT_EQ(ImportIntoLoadedList(h.app, {h.File("musik")}).alreadyPresent, 2u);
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), saved);
}

TEST_F(MusicDropTest, CancellingKeepsAndSavesWhatWasAdded) {
    h.StartAndLoad();
    std::filesystem::remove(h.File("musik/kein Ton.mp3"));
    h.gui.CancelProgressAt(1);
    const ImportReport report = ImportIntoLoadedList(h.app, {h.File("musik")});
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(SavedArtists(), (std::vector<std::string>{"Die \xC4rzte 1", "Zeta 1"}));
    EXPECT_TRUE(h.gui.Messages().empty());
}

TEST_F(MusicDropTest, DoesNothingWithoutALoadedList) {
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(ImportIntoLoadedList(h.app, {h.File("musik")}).added, 0u);
    EXPECT_TRUE(h.gui.Progresses().empty());
    EXPECT_TRUE(h.app.list().Artists().empty());
}

}  // namespace
}  // namespace tonvaro::testing
