// Music brought into the loaded list: the import with its progress requester, the save at once,
// the message about what was left out; files dropped onto the management window and onto the
// title dialog's path field.
#include "ui/music_drop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/title_list_file.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// Checks with EXPECT_NE, since the fatal ASSERT macros only compile in functions returning void.
// The test therefore runs on after a missing variable, and the fallback to "." keeps std::string
// from being built from a null pointer.
std::string Fixture(std::string_view name) {
    const char* folder = std::getenv("TONVARO_IMPORT_FIXTURES");
    EXPECT_NE(folder, nullptr) << "TONVARO_IMPORT_FIXTURES is not set (run the tests with ctest)";
    return std::string(folder == nullptr ? "." : folder) + "/" + std::string(name);
}

// The counts a requester showed, each once, without the 0 it shows until the first file is in.
std::vector<int> Counts(const std::vector<int>& steps) {
    std::vector<int> counts;
    for (const int step : steps) {
        if (step != 0 && (counts.empty() || counts.back() != step)) {
            counts.push_back(step);
        }
    }
    return counts;
}

// Each test starts from a saved list with one title, "z" by "Zeta", and a folder "musik" holding
// three files: one directly importable at each of two depths, and "kein Ton.mp3", which the import
// leaves out. The counts in the tests rest on this: 1 title before, 2 added, 3 files tried.
class MusicDropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ListSpec plan;
        plan.artists = {{"Zeta", {{"z"}}}};
        h.WriteList("liste.dat", plan);
        h.WriteProgramData({{"Liste", "liste.dat"}});
        std::filesystem::create_directories(h.File("musik/Nena"));
        // Only the first pair spells out its type. The loop deduces the element type from it, and
        // the other braced pairs are converted to that type.
        for (const auto& [fixture, name] : {std::pair{"artist_only.mp3", "musik/Nena/1.mp3"},
                                            {"umlauts.flac", "musik/2.flac"},
                                            {"text_renamed.mp3", "musik/kein Ton.mp3"}}) {
            std::filesystem::copy_file(Fixture(fixture), h.File(name));
        }
    }

    // Reads the list back from disk instead of asking the program, so a test using it also proves
    // that the import saved. Each entry is the name and the number of titles, such as "Nena 1", in
    // the order of the file.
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
    const Title* next = h.app.List().NextTitle();
    ASSERT_NE(next, nullptr);
    h.gui.AnswerMessage();
    const ImportReport report = ImportIntoLoadedList(h.gui, h.app, h.app.List(), {h.File("musik")});
    EXPECT_EQ(report.added, 2u);
    EXPECT_EQ(SavedArtists(), (std::vector<std::string>{"Die \xC4rzte 1", "Nena 1", "Zeta 1"}));
    EXPECT_EQ(h.app.List().NextTitle(), next);
    EXPECT_EQ(h.app.List().CurrentTitle(), nullptr);

    ASSERT_EQ(h.gui.Progresses().size(), 1u);
    const ProgressRecord& progress = h.gui.Progresses()[0];
    EXPECT_EQ(progress.title, "Tonvaro - Musik aufnehmen");
    EXPECT_EQ(progress.text, "3 Dateien werden in die Titelliste aufgenommen...");
    EXPECT_EQ(progress.total, 3);
    // A step after every file, besides those that keep the requester live while one is read.
    EXPECT_EQ(Counts(progress.steps), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(progress.open);
    // Before: the walk, under a busy bar from its start.
    ASSERT_EQ(progress.earlier.size(), 1u);
    EXPECT_EQ(progress.earlier[0].text, "Die Musik wird gesucht...");
    EXPECT_EQ(progress.earlier[0].total, 0);
    EXPECT_FALSE(progress.earlier[0].steps.empty());
    ASSERT_EQ(h.gui.Messages().size(), 1u);
    EXPECT_EQ(h.gui.Messages()[0].text,
              "2 Titel wurden aufgenommen.\n1 Datei wurde \xFC"
              "bergangen, da Tonvaro sie nicht abspielen kann.");

    // The same folder again: nothing to add, nothing saved, the same word about the file.
    const std::string saved = ReadBytes(h.File("liste.dat"));
    h.gui.AnswerMessage();
    EXPECT_EQ(ImportIntoLoadedList(h.gui, h.app, h.app.List(), {h.File("musik")}).alreadyPresent,
              2u);
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), saved);
}

TEST_F(MusicDropTest, CancellingKeepsAndSavesWhatWasAdded) {
    h.StartAndLoad();
    std::filesystem::remove(h.File("musik/kein Ton.mp3"));
    h.gui.CancelProgressAt(1);
    const ImportReport report = ImportIntoLoadedList(h.gui, h.app, h.app.List(), {h.File("musik")});
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(SavedArtists(), (std::vector<std::string>{"Die \xC4rzte 1", "Zeta 1"}));
    EXPECT_TRUE(h.gui.Messages().empty());
}

// The user presses cancel while a file is still being read, one that never ends by itself (a
// disk that hangs): the requester is asked all the while, and the cancel returns at once,
// leaving the file to its thread.
class CancelWhileReading : public FakeGui {
  public:
    explicit CancelWhileReading(const std::atomic<bool>& reading) : reading_(reading) {}
    bool StepProgress(int done) override { return FakeGui::StepProgress(done) || reading_; }

  private:
    const std::atomic<bool>& reading_;
};

TEST_F(MusicDropTest, CancellingWhileAFileIsReadReturnsAtOnce) {
    h.StartAndLoad();
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<bool> passed{false};  // a read went through it
    };
    const auto gate = std::make_shared<Gate>();
    const auto reading = std::make_shared<std::atomic<bool>>(false);
    CancelWhileReading gui(*reading);
    const std::string saved = ReadBytes(h.File("liste.dat"));
    const ImportReport report = ImportIntoLoadedList(
        gui, h.app, h.app.List(), {h.File("musik")}, [gate, reading](const std::string& path) {
            *reading = true;
            std::unique_lock lock(gate->mutex);
            // Bounded, so that an import that waited for it would end, and fail below.
            gate->opened.wait_for(lock, std::chrono::seconds(10), [&gate] { return gate->open; });
            gate->passed = true;
            return ReadMusicFile(path);
        });
    EXPECT_FALSE(gate->passed) << "the import waited for the file";
    {
        const std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 0u);
    EXPECT_EQ(h.app.List().Titles().size(), 1u);
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), saved);
    ASSERT_EQ(gui.Progresses().size(), 1u);
    EXPECT_FALSE(gui.Progresses()[0].open);
    EXPECT_EQ(gui.Progresses()[0].steps.back(), 0) << "no file was counted";
}

TEST_F(MusicDropTest, CancellingTheWalkImportsNothing) {
    h.StartAndLoad();
    const std::string saved = ReadBytes(h.File("liste.dat"));
    h.gui.CancelProgressAt(0);
    const ImportReport report = ImportIntoLoadedList(h.gui, h.app, h.app.List(), {h.File("musik")});
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 0u);
    ASSERT_EQ(h.gui.Progresses().size(), 1u);
    EXPECT_TRUE(h.gui.Progresses()[0].earlier.empty()) << "the walk stopped before the import";
    EXPECT_EQ(h.gui.Progresses()[0].steps, std::vector<int>{0});
    EXPECT_FALSE(h.gui.Progresses()[0].open);
    EXPECT_EQ(h.app.List().Titles().size(), 1u);
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), saved);
    EXPECT_TRUE(h.gui.Messages().empty());
}

TEST_F(MusicDropTest, DoesNothingWithoutALoadedList) {
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(ImportIntoLoadedList(h.gui, h.app, h.app.List(), {h.File("musik")}).added, 0u);
    EXPECT_TRUE(h.gui.Progresses().empty());
    EXPECT_TRUE(h.app.List().Artists().empty());
}

TEST_F(MusicDropTest, DroppedOntoTheManagementWindowItIsSavedAndShown) {
    h.StartAndLoad();
    OpenManagement(h);
    std::filesystem::remove(h.File("musik/kein Ton.mp3"));
    // The file to expect: the same import on the list as the program holds it.
    ASSERT_EQ(SaveTitleList(h.app.List(), h.File("vorher.dat")), SaveResult::saved);
    TitleList expected;
    h.ReadList("vorher.dat", expected);
    ASSERT_EQ(
        ImportFiles(expected, FindMusicFiles(std::vector<std::string>{h.File("musik")})).added, 2u);
    ASSERT_EQ(SaveTitleList(expected, h.File("erwartet.dat")), SaveResult::saved);
    const Title* next = h.app.List().NextTitle();
    const std::string nextLine = h.Text(h.MainControls().nextTitleLabel);

    const ControlId artists = ManagementControls(h).artistList;
    const ControlId titles = ManagementControls(h).titleView;
    h.gui.AnswerMessage();
    h.gui.DropFiles(h.app.Windows().management.id, titles, {h.File("musik")});
    h.Settle();
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), ReadBytes(h.File("erwartet.dat")));
    EXPECT_EQ(SavedOutline(h), (std::vector<std::string>{"Die \xC4rzte: M\xE4nner sind Schweine@0",
                                                         "Nena: 99 Luftballons@0", "Zeta: z@0"}));
    // Shown as after the artist dialog: the artists refilled, the last one selected.
    EXPECT_EQ(h.gui.ItemTexts(artists), (std::vector<std::string>{"Die \xC4rzte", "Nena", "Zeta"}));
    EXPECT_EQ(h.gui.SelectedItem(artists), 2);
    EXPECT_EQ(h.gui.RowTexts(titles), (std::vector<std::string>{"z | 0 | 0 | 0 | 0 | "}));
    EXPECT_EQ(h.app.List().NextTitle(), next);
    EXPECT_EQ(h.app.List().CurrentTitle(), nullptr);
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), nextLine);
    ASSERT_EQ(h.gui.Progresses().size(), 1u);
    EXPECT_FALSE(h.gui.Progresses()[0].open);
    // Everything was taken: the word says how much.
    ASSERT_EQ(h.gui.Messages().size(), 1u);
    EXPECT_EQ(h.gui.Messages()[0].text, "2 Titel aufgenommen.");
    EXPECT_EQ(h.gui.Messages()[0].icon, MessageIcon::information);
}

TEST_F(MusicDropTest, WhileADialogIsOpenTheManagementWindowTakesNoMusic) {
    h.StartAndLoad();
    OpenManagement(h);
    ClickAndSettle(h, ManagementControls(h).addArtistButton);
    ASSERT_NE(h.app.Windows().artistDialog.id, 0);
    const std::string saved = ReadBytes(h.File("liste.dat"));
    h.gui.DropFiles(h.app.Windows().management.id, 0, {h.File("musik")});
    h.Settle();
    EXPECT_TRUE(h.gui.Progresses().empty());
    EXPECT_EQ(h.app.List().Artists().size(), 1u);
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), saved);
}

TEST_F(MusicDropTest, OneFileDroppedOntoTheTitleDialogsPathFieldBecomesItsPath) {
    h.StartAndLoad();
    OpenManagement(h);
    SelectInManagement(h, 0);
    ClickAndSettle(h, ManagementControls(h).addTitleButton);
    const WindowId dialog = h.app.Windows().titleDialog.id;
    ASSERT_NE(dialog, 0);
    const ControlId path = TitleDialogControls(h).pathField;
    const ControlId title = TitleDialogControls(h).titleField;
    const auto drop = [&](ControlId control, std::vector<std::string> paths) {
        h.gui.DropFiles(dialog, control, std::move(paths));
        h.Settle();
        return h.gui.GetText(path);
    };
    // Below the program's folder (the working folder) relative to it, as "..." stores it.
    EXPECT_EQ(drop(path, {h.File("musik/2.flac")}), "musik/2.flac");
    EXPECT_EQ(drop(path, {Fixture("no_tags.mp3")}), Fixture("no_tags.mp3"));
    // A folder, two files, or a drop beside the field change nothing.
    EXPECT_EQ(drop(path, {h.File("musik")}), Fixture("no_tags.mp3"));
    EXPECT_EQ(drop(path, {h.File("musik/2.flac"), h.File("musik/Nena/1.mp3")}),
              Fixture("no_tags.mp3"));
    EXPECT_EQ(drop(title, {h.File("musik/2.flac")}), Fixture("no_tags.mp3"));
    EXPECT_EQ(h.gui.GetText(title), "");
    EXPECT_TRUE(h.gui.Progresses().empty());
    EXPECT_EQ(h.app.List().Titles().size(), 1u);  // nothing stored before "Übernehmen"
}

// A file chosen with "..." gives an empty title field its title tag; a title typed stays.
TEST_F(MusicDropTest, AFileChosenInTheTitleDialogFillsAnEmptyTitleFromItsTags) {
    h.StartAndLoad();
    OpenManagement(h);
    SelectInManagement(h, 0);
    ClickAndSettle(h, ManagementControls(h).addTitleButton);
    const ControlId title = TitleDialogControls(h).titleField;
    h.gui.AnswerOpenFile(h.File("musik/2.flac"));
    ClickAndSettle(h, TitleDialogControls(h).fileButton);
    EXPECT_EQ(h.gui.GetText(title), "M\xE4nner sind Schweine");
    h.gui.ReplaceText(title, "Mein Titel");
    h.gui.AnswerOpenFile(h.File("musik/Nena/1.mp3"));
    ClickAndSettle(h, TitleDialogControls(h).fileButton);
    EXPECT_EQ(h.gui.GetText(title), "Mein Titel");
    EXPECT_EQ(h.gui.GetText(TitleDialogControls(h).pathField), "musik/Nena/1.mp3");
}

}  // namespace
}  // namespace tonvaro::testing
