// Music brought into the loaded list: the import with its progress requester, the save at once,
// the message about what was left out; files dropped onto the management window and onto the
// title dialog's path field.
#include "ui/music_drop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    // Kept as a pointer so that the later comparison checks identity: adding titles must neither
    // move the title already drawn as next nor draw another.
    const Title* next = h.app.list().nextTitle();
    ASSERT_NE(next, nullptr);
    // Set up before the import because the message about the left-out file comes up inside that
    // call.
    h.gui.AnswerMessage();
    const ImportReport report = ImportIntoLoadedList(h.gui, h.app, h.app.list(), {h.File("musik")});
    EXPECT_EQ(report.added, 2u);
    EXPECT_EQ(SavedArtists(), (std::vector<std::string>{"Die \xC4rzte 1", "Nena 1", "Zeta 1"}));
    EXPECT_EQ(h.app.list().nextTitle(), next);
    EXPECT_EQ(h.app.list().currentTitle(), nullptr);

    ASSERT_EQ(h.gui.Progresses().size(), 1u);
    const ProgressRecord& progress = h.gui.Progresses()[0];
    EXPECT_EQ(progress.title, "Tonvaro - Musik aufnehmen");
    EXPECT_EQ(progress.text, "3 Dateien werden in die Titelliste aufgenommen...");
    EXPECT_EQ(progress.total, 3);
    // The file that is left out takes a step too, so there are three steps although only two
    // titles are added.
    EXPECT_EQ(progress.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(progress.open);
    // Before: the walk, under a busy bar from its start, one step per entry it looked at.
    ASSERT_EQ(progress.earlier.size(), 1u);
    // One requester serves both phases. When the import begins, the record of the walk moves to
    // "earlier", and the outer fields describe the import.
    EXPECT_EQ(progress.earlier[0].text, "Die Musik wird gesucht...");
    EXPECT_EQ(progress.earlier[0].total, 0);
    EXPECT_EQ(progress.earlier[0].steps.size(), 5u);  // the given folder and its 4 entries
    ASSERT_EQ(h.gui.Messages().size(), 1u);
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
    // and "be" would be read as part of it.
    EXPECT_EQ(h.gui.Messages()[0].text,
              "2 Titel wurden aufgenommen.\n1 Datei wurde \xFC"
              "bergangen, da Tonvaro sie nicht abspielen kann.");

    // The same folder again: nothing to add, nothing saved, the same word about the file.
    const std::string saved = ReadBytes(h.File("liste.dat"));
    // The left-out file is reported on every import, so the second run needs an answer of its own.
    h.gui.AnswerMessage();
    EXPECT_EQ(ImportIntoLoadedList(h.gui, h.app, h.app.list(), {h.File("musik")}).alreadyPresent,
              2u);
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), saved);
}

TEST_F(MusicDropTest, CancellingKeepsAndSavesWhatWasAdded) {
    h.StartAndLoad();
    // With the unplayable file gone there is nothing to report, so no message is expected and no
    // answer is prepared.
    std::filesystem::remove(h.File("musik/kein Ton.mp3"));
    // The walk reports its steps as 0 and the import counts from 1, so this lets the walk finish
    // and cancels at the first file. That file is still added, which leaves one new title to save.
    h.gui.CancelProgressAt(1);
    const ImportReport report = ImportIntoLoadedList(h.gui, h.app, h.app.list(), {h.File("musik")});
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(SavedArtists(), (std::vector<std::string>{"Die \xC4rzte 1", "Zeta 1"}));
    EXPECT_TRUE(h.gui.Messages().empty());
}

TEST_F(MusicDropTest, CancellingTheWalkImportsNothing) {
    h.StartAndLoad();
    const std::string saved = ReadBytes(h.File("liste.dat"));
    // Step 0 belongs to the walk, so the cancel strikes at the first entry looked at, before any
    // file is imported.
    h.gui.CancelProgressAt(0);
    const ImportReport report = ImportIntoLoadedList(h.gui, h.app, h.app.list(), {h.File("musik")});
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 0u);
    ASSERT_EQ(h.gui.Progresses().size(), 1u);
    // Had the import begun, the walk's record would have moved here, as it does in a full run.
    EXPECT_TRUE(h.gui.Progresses()[0].earlier.empty()) << "the walk stopped before the import";
    EXPECT_EQ(h.gui.Progresses()[0].steps, std::vector<int>{0});
    EXPECT_FALSE(h.gui.Progresses()[0].open);
    EXPECT_EQ(h.app.list().Titles().size(), 1u);
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), saved);
    EXPECT_TRUE(h.gui.Messages().empty());
}

TEST_F(MusicDropTest, DoesNothingWithoutALoadedList) {
    // Start alone leaves the list unloaded, although SetUp has written one. The import must then
    // return before it opens a requester.
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(ImportIntoLoadedList(h.gui, h.app, h.app.list(), {h.File("musik")}).added, 0u);
    EXPECT_TRUE(h.gui.Progresses().empty());
    EXPECT_TRUE(h.app.list().Artists().empty());
}

TEST_F(MusicDropTest, DroppedOntoTheManagementWindowItIsSavedAndShown) {
    h.StartAndLoad();
    OpenManagement(h);
    std::filesystem::remove(h.File("musik/kein Ton.mp3"));
    // The file to expect: the same import on the list as the program holds it.
    ASSERT_EQ(SaveTitleList(h.app.list(), h.File("vorher.dat")), SaveResult::saved);
    TitleList expected;
    h.ReadList("vorher.dat", expected);
    ASSERT_EQ(
        ImportFiles(expected, FindMusicFiles(std::vector<std::string>{h.File("musik")})).added, 2u);
    ASSERT_EQ(SaveTitleList(expected, h.File("erwartet.dat")), SaveResult::saved);
    const Title* next = h.app.list().nextTitle();
    const std::string nextLine = h.Text(h.MainControls().nextTitleLabel);

    const ControlId artists = ManagementControls(h).artistList;
    const ControlId titles = ManagementControls(h).titleView;
    // The drop lands on the title view, not on the artist list: the folder is still imported with
    // artists of its own.
    h.gui.DropFiles(h.app.Windows().management.id, titles, {h.File("musik")});
    h.Settle();
    EXPECT_EQ(ReadBytes(h.File("liste.dat")), ReadBytes(h.File("erwartet.dat")));
    EXPECT_EQ(SavedOutline(h), (std::vector<std::string>{"Die \xC4rzte: M\xE4nner sind Schweine@0",
                                                         "Nena: 99 Luftballons@0", "Zeta: z@0"}));
    // Shown as after the artist dialog: the artists refilled, the last one selected.
    EXPECT_EQ(h.gui.ItemTexts(artists), (std::vector<std::string>{"Die \xC4rzte", "Nena", "Zeta"}));
    // Indexes count from 0, so 2 is "Zeta", and the title view below must show its title and not
    // the new ones.
    EXPECT_EQ(h.gui.SelectedItem(artists), 2);
    EXPECT_EQ(h.gui.RowTexts(titles), (std::vector<std::string>{"z | 0 | 0 | 0 | 0 | "}));
    EXPECT_EQ(h.app.list().nextTitle(), next);
    EXPECT_EQ(h.app.list().currentTitle(), nullptr);
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), nextLine);
    ASSERT_EQ(h.gui.Progresses().size(), 1u);
    EXPECT_FALSE(h.gui.Progresses()[0].open);
    EXPECT_TRUE(h.gui.Messages().empty());
}

TEST_F(MusicDropTest, WhileADialogIsOpenTheManagementWindowTakesNoMusic) {
    h.StartAndLoad();
    OpenManagement(h);
    ClickAndSettle(h, ManagementControls(h).addArtistButton);
    // Makes sure the dialog really is open, as otherwise the checks below would not be about a
    // blocked drop.
    ASSERT_NE(h.app.Windows().artistDialog.id, 0);
    const std::string saved = ReadBytes(h.File("liste.dat"));
    h.gui.DropFiles(h.app.Windows().management.id, 0, {h.File("musik")});
    h.Settle();
    EXPECT_TRUE(h.gui.Progresses().empty());
    EXPECT_EQ(h.app.list().Artists().size(), 1u);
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
    // Returns the text of the path field whichever control receives the drop, so a drop beside the
    // field can be checked for leaving the path alone.
    const auto drop = [&](ControlId control, std::vector<std::string> paths) {
        h.gui.DropFiles(dialog, control, std::move(paths));
        h.Settle();
        return h.gui.GetText(path);
    };
    // Below the program's folder (the working folder) relative to it, as "..." stores it.
    EXPECT_EQ(drop(path, {h.File("musik/2.flac")}), "musik/2.flac");
    // A file outside the program's folder keeps its path as given. This value then stays in the
    // field as the marker for the next three drops: each must leave it unchanged.
    EXPECT_EQ(drop(path, {Fixture("no_tags.mp3")}), Fixture("no_tags.mp3"));
    // A folder, two files, or a drop beside the field change nothing.
    EXPECT_EQ(drop(path, {h.File("musik")}), Fixture("no_tags.mp3"));
    EXPECT_EQ(drop(path, {h.File("musik/2.flac"), h.File("musik/Nena/1.mp3")}),
              Fixture("no_tags.mp3"));
    EXPECT_EQ(drop(title, {h.File("musik/2.flac")}), Fixture("no_tags.mp3"));
    EXPECT_EQ(h.gui.GetText(title), "");
    EXPECT_TRUE(h.gui.Progresses().empty());
    EXPECT_EQ(h.app.list().Titles().size(), 1u);  // nothing stored before "Übernehmen"
}

}  // namespace
}  // namespace tonvaro::testing
