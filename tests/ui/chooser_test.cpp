// The title-list chooser: registering, re-pointing and loading lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "support/special_files.h"
#include "ui/app_harness.h"

namespace tonvaro::testing {
namespace {

// Runs the program in the harness and works the chooser as a user would, then compares its
// controls, the known lists, the loaded list and the bytes on disk. Answers to file dialogs, name
// prompts and message boxes are queued before the click or key that raises them. Item 0 of the
// choice is the hint, so item n stands for KnownLists[n - 1]. The same button adds a list while
// the hint is selected and changes the selected entry otherwise, so the selection decides what a
// click does.
const std::string kAccept = Utf8ToWindows1252("Übernehmen");
const std::string kHint = Utf8ToWindows1252("Titelliste auswählen oder 'Neu' drücken");

class ChooserTest : public ::testing::Test {
  protected:
    // The ids are asked for at each use, because the chooser is closed and opened again within
    // some tests.
    ControlId ListChoice() { return h.ChooserControls().listChoice; }
    ControlId PathField() { return h.ChooserControls().pathField; }
    ControlId NewButton() { return h.ChooserControls().newButton; }

    AppHarness h;
};

TEST_F(ChooserTest, NewAppendsDatUnlessTheExtensionIsDatInAnyCase) {
    struct Case {
        std::string chosen;
        std::string stored;
    };
    // Only the extension of the last path component counts. "neu.txt" keeps its own and gets
    // ".dat" behind it, "neu.DaT" stays as typed, and the ".dat" of the folder in
    // "ordner.dat/liste" does not count for the file.
    const Case cases[] = {
        {"neu", "neu.dat"},
        {"neu.DaT", "neu.DaT"},
        {"neu.txt", "neu.txt.dat"},
        {"ordner.dat/liste", "ordner.dat/liste.dat"},
    };
    // The last case creates its file in this folder, so the folder has to be there first.
    std::filesystem::create_directory(h.File("ordner.dat"));
    ASSERT_TRUE(h.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Each pass leaves its new entry selected, and the button would then change that entry.
        // Going back to the hint makes it add a list again.
        h.gui.ChooseItem(ListChoice(), 0);
        h.gui.AnswerOpenFile(h.File(c.chosen));
        h.gui.AnswerInputText("Name " + c.chosen);
        h.gui.Click(NewButton());
        h.Settle();
        const KnownList& added = h.app.Data().KnownLists.back();
        EXPECT_EQ(added.Path, h.File(c.stored));
        EXPECT_EQ(added.Name, "Name " + c.chosen);
        // A new file holds the options group with the two window keys only.
        EXPECT_EQ(ReadBytes(added.Path), "[Optionen]\r\nWindowX = -65535\r\nWindowY = -65535\r\n");
        // The new entry is selected and the path shown; the button now changes that entry.
        const int count = static_cast<int>(h.app.Data().KnownLists.size());
        // The hint takes item 0, so the last entry's item number equals the number of lists: 1
        // after the first pass, 4 after the last.
        EXPECT_EQ(h.gui.SelectedItem(ListChoice()), count);
        EXPECT_EQ(h.gui.Control(NewButton()).text, "...");
    }
    ASSERT_EQ(h.gui.OpenFileRequests().size(), 4u);
    const OpenFileRequest& asked = h.gui.OpenFileRequests()[0];
    EXPECT_EQ(asked.title, Utf8ToWindows1252("Tonvaro - Titelliste auswählen/erstellen"));
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].description, "Titelliste (*.dat)");
    EXPECT_EQ(asked.filters[0].pattern, "*.dat");
    EXPECT_EQ(h.gui.InputTextRequests()[0].prompt,
              Utf8ToWindows1252("Bitte gewünschten Namen eingeben:"));
    // Read from the disk before "Übernehmen" is pressed: the entries are saved as they are added,
    // not when the chooser closes.
    ProgramData written;
    ASSERT_TRUE(ReadProgramData(written));
    EXPECT_EQ(written.KnownLists.size(), 4u);

    // The focus is on "Übernehmen": Enter loads the new, empty list.
    EXPECT_EQ(h.gui.Window(h.Chooser()).focus, h.ChooserControls().acceptButton);
    h.gui.PressEnter(h.Chooser());
    h.Settle();
    ASSERT_NE(h.MainWindow(), 0);
    // Counted from 0 and without the hint, so the fourth list is 3.
    EXPECT_EQ(h.app.List().LoadedListIndex, 3);
    EXPECT_TRUE(h.app.List().Artists().empty());
    EXPECT_EQ(h.Text(h.MainControls().artistLabel),
              Utf8ToWindows1252("Drücke '>', um den nächsten Titel abzuspielen."));
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel),
              Utf8ToWindows1252("nächster Titel: - keine Auswahl -"));
}

TEST_F(ChooserTest, CancellingTheFileDialogChangesNothingAndADismissedNameIsEmpty) {
    ASSERT_TRUE(h.Start());
    h.gui.AnswerOpenFile("");
    h.gui.Click(NewButton());
    h.Settle();
    EXPECT_TRUE(h.app.Data().KnownLists.empty());
    // Not even the program's own data file is created by a cancelled choice.
    EXPECT_FALSE(std::filesystem::exists(h.File("Data.dat")));

    h.gui.AnswerOpenFile(h.File("x"));
    h.gui.AnswerInputText("");
    h.gui.Click(NewButton());
    h.Settle();
    // Unlike the cancelled file dialog, a dismissed name prompt does not stop the entry from being
    // added.
    ASSERT_EQ(h.app.Data().KnownLists.size(), 1u);
    EXPECT_EQ(h.app.Data().KnownLists[0].Name, "");
}

TEST_F(ChooserTest, ChangingAnEntryKeepsItsFileAndRepointsTheLoadedList) {
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}}}};
    h.WriteList("alt.dat", plan);
    // Both files start with the same content, so only what is saved later can make them differ.
    h.WriteList("neu.dat", plan);
    const std::string before = ReadBytes(h.File("neu.dat"));
    h.WriteProgramData({{"Alt", "alt.dat"}});
    h.StartAndLoad();

    h.gui.Click(h.MainControls().manageButton);  // not built here: nothing opens
    h.Settle();
    // Opened over a loaded list, the chooser already has that list's entry selected: the button
    // shows "..." and the path is filled in.
    h.app.OpenChooser();
    EXPECT_EQ(h.gui.Control(NewButton()).text, "...");
    EXPECT_EQ(h.gui.Control(NewButton()).toolTip,
              Utf8ToWindows1252("ausgewählte Titelliste ändern"));
    EXPECT_EQ(h.gui.Control(PathField()).text, "alt.dat");
    h.gui.AnswerOpenFile(h.File("neu.dat"));
    h.gui.AnswerInputText("Neu");
    h.gui.Click(NewButton());
    h.Settle();
    EXPECT_EQ(ReadBytes(h.File("neu.dat")), before) << "an existing file is not touched";
    EXPECT_EQ(h.app.Data().KnownLists[0].Path, h.File("neu.dat"));
    EXPECT_EQ(h.app.Data().KnownLists[0].Name, "Neu");
    EXPECT_EQ(h.gui.ItemTexts(ListChoice()), (std::vector<std::string>{kHint, "Neu"}));

    // The loaded list is not reloaded; "Übernehmen" on it closes the chooser only.
    h.Press(h.Chooser(), kAccept);
    EXPECT_EQ(h.Chooser(), 0);
    EXPECT_FALSE(h.app.Ended());
    // Changed only in memory. The 7 found in neu.dat afterwards shows that saving follows the
    // entry's new path, although the list was never loaded from that file.
    h.app.List().Options.MaxPos = 7;
    h.app.SaveTitleList();
    TitleList saved;
    h.ReadList("neu.dat", saved);
    EXPECT_EQ(saved.Options.MaxPos, 7);
}

TEST_F(ChooserTest, SelectingEntriesShowsTheirPathsAndSwitchesTheButton) {
    h.WriteProgramData({{"Eins", "eins.dat"}, {"Zwei", "zwei.dat"}});
    // The bare name reaches the harness's folder; other tests write a file this way and read it
    // back through h.File.
    std::ofstream("eins.dat") << "[Optionen]\r\n";
    std::ofstream("zwei.dat") << "[Optionen]\r\n";
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(h.gui.ItemTexts(ListChoice()), (std::vector<std::string>{kHint, "Eins", "Zwei"}));
    // Known lists alone select nothing: without a loaded list the chooser starts on the hint.
    EXPECT_EQ(h.gui.SelectedItem(ListChoice()), 0);
    h.gui.ChooseItem(ListChoice(), 2);
    h.Settle();
    EXPECT_EQ(h.gui.Control(PathField()).text, "zwei.dat");
    EXPECT_EQ(h.gui.Control(NewButton()).text, "...");
    // Back on the hint, the path must be emptied and the button must offer a new list again.
    h.gui.ChooseItem(ListChoice(), 0);
    h.Settle();
    EXPECT_EQ(h.gui.Control(PathField()).text, "");
    EXPECT_EQ(h.gui.Control(NewButton()).text, "Neu");
    EXPECT_EQ(h.gui.Control(NewButton()).toolTip,
              Utf8ToWindows1252("eine neue Titelliste hinzufügen"));
}

TEST_F(ChooserTest, ALongPathIsShortenedWithTheFullPathAsTooltip) {
    // 60 characters for the folder and 10 for "/liste.dat" make 70, too many for the field.
    const std::string longPath = std::string(60, 'o') + "/liste.dat";
    std::filesystem::create_directory(h.File(std::string(60, 'o')));
    std::ofstream(longPath) << "[Optionen]\r\n";
    h.WriteProgramData({{"Lang", longPath}, {"Kurz", "k.dat"}});
    std::ofstream("k.dat") << "[Optionen]\r\n";
    ASSERT_TRUE(h.Start());
    h.gui.ChooseItem(ListChoice(), 1);
    h.Settle();
    EXPECT_NE(h.gui.Control(PathField()).text, longPath);
    // Whatever the shortening leaves out, the file name stays readable.
    EXPECT_NE(h.gui.Control(PathField()).text.find("liste.dat"), std::string::npos);
    EXPECT_EQ(h.gui.Control(PathField()).toolTip, longPath);
    // The short path comes second on purpose: the tooltip of the long one must not stay behind.
    h.gui.ChooseItem(ListChoice(), 2);
    h.Settle();
    EXPECT_EQ(h.gui.Control(PathField()).text, "k.dat");
    EXPECT_EQ(h.gui.Control(PathField()).toolTip, "");
}

TEST_F(ChooserTest, LoadingAnotherListWhileATitlePlaysStopsItAndStartsWithoutRotation) {
    ListSpec first;
    first.options.MaxPos = 5;
    first.artists = {{"A", {{"a1"}, {"a2"}}}};
    ListSpec second;
    second.options.MaxPos = 5;
    // The 3 is the title's stored position, which the last line of the test looks for. As the only
    // title of the list, "b1" is also the only one a draw can give.
    second.artists = {{"B", {{"b1", 180'000, false, 3}}}};
    h.WriteList("eins.dat", first);
    h.WriteList("zwei.dat", second);
    h.WriteProgramData({{"Eins", "eins.dat"}, {"Zwei", "zwei.dat"}});
    h.StartAndLoad(1);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    // Without a title playing here, the checks that the change of lists stops it would prove
    // nothing.
    ASSERT_NE(h.sound.Playing(), nullptr);

    h.app.OpenChooser();
    h.gui.ChooseItem(ListChoice(), 2);
    h.Press(h.Chooser(), kAccept);
    EXPECT_EQ(h.sound.Playing(), nullptr);
    // Stopping is not enough: the stream of the old list's title must be closed as well.
    EXPECT_EQ(h.sound.OpenStreams(), 0);
    EXPECT_EQ(h.app.List().CurrentTitle(), nullptr);
    EXPECT_EQ(h.Text(h.MainControls().playPauseButton), ">");
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), Utf8ToWindows1252("nächster Titel: B - b1"));
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "b1");
    EXPECT_EQ(h.app.List().CurrentTitle()->Position, 3) << "the first start rotates nothing";
}

TEST_F(ChooserTest, AnUnreadableOrForeignListLoadsEmptyAndIsNeverOverwritten) {
    ListSpec plan;
    plan.artists = {{"A", {{"a1"}}}};
    h.WriteList("gut.dat", plan);
    std::ofstream("fremd.dat") << "kein Inhalt einer Titelliste\r\n";
    h.WriteList("weg.dat", plan);
    h.WriteProgramData({{"Gut", "gut.dat"}, {"Fremd", "fremd.dat"}, {"Weg", "weg.dat"}});
    h.StartAndLoad(1);
    // Removed only after the start, so the entry is still known while its file is gone.
    std::filesystem::remove("weg.dat");
    // The good list is loaded first, so the empty lists below result from loading and not from a
    // program that had nothing yet.
    ASSERT_EQ(h.app.List().Artists().size(), 1u);
    for (int item : {2, 3}) {
        SCOPED_TRACE(item);
        h.app.OpenChooser();
        h.gui.ChooseItem(ListChoice(), item);
        // Item 2 is the foreign file and raises a message. Item 3, the removed file, raises none,
        // so no answer is queued for it.
        if (item == 2) {
            h.gui.AnswerMessage();
        }
        h.Press(h.Chooser(), kAccept);
        EXPECT_TRUE(h.app.List().Artists().empty());
        // Saving right after the load is the moment at which the foreign file could be replaced by
        // an empty list.
        h.app.SaveTitleList();
    }
    EXPECT_EQ(ReadBytes(h.File("fremd.dat")), "kein Inhalt einer Titelliste\r\n");
    ASSERT_EQ(h.gui.Messages().size(), 1u) << "a list that is gone is begun anew, without a word";
    EXPECT_EQ(h.gui.Messages()[0].caption, "Tonvaro - Titelliste");
    EXPECT_EQ(h.gui.Messages()[0].text,
              Utf8ToWindows1252("Die Titelliste „fremd.dat“ lässt sich nicht lesen: sie ist keine "
                                "Titelliste. Sie wird leer geöffnet, und Änderungen an ihr werden "
                                "nicht gespeichert, damit die Datei bleibt, wie sie ist."));
}

// What is added to a list that could not be read is lost at the close: that is said, too; in a
// box at the close box, on the terminal at the end the system asks for, where a box could hold
// the session's end.
TEST(ChooserEnd, TheEndSaysThatTheChangesToAnUnreadableListAreLost) {
    // Kept in UTF-8, which is how the terminal gets it; for the message box it is converted to
    // Windows-1252.
    const std::string lost =
        "Die Titelliste „kaputt.dat“ wurde nicht gespeichert: die Datei ist keine Titelliste, die "
        "das Programm lesen konnte, und bleibt, wie sie ist. Die Änderungen an ihr gehen verloren.";
    for (const bool systemEnd : {false, true}) {
        SCOPED_TRACE(systemEnd ? "the system's end" : "the close box");
        AppHarness h;
        // The zero bytes come from a std::string with a length, since a literal would end at the
        // first of them. The proper options group behind them does not make the file a title list.
        std::ofstream("kaputt.dat") << std::string(12, '\0') << "[Optionen]\r\nMaxPos = 5\r\n";
        h.WriteProgramData({{"Kaputt", "kaputt.dat"}});
        // This answers the message at loading. The close box raises a second one and gets its own
        // answer below; the system's end must do without a box.
        h.gui.AnswerMessage();
        h.StartAndLoad(1);
        ASSERT_EQ(h.gui.Messages().size(), 1u);
        EXPECT_NE(h.gui.Messages()[0].text.find(
                      Utf8ToWindows1252("lässt sich nicht lesen: sie ist keine Titelliste")),
                  std::string::npos);
        // A change that cannot be saved gives the end something to report.
        h.app.List().AddArtist().Name = "Neu";
        if (!systemEnd) {
            h.gui.AnswerMessage();
        }
        ::testing::internal::CaptureStderr();
        // The system's request is only noted by the fake GUI until Settle lets the program handle
        // it, while the close box's path is called directly.
        if (systemEnd) {
            h.gui.RequestEnd();
            h.Settle();
        } else {
            h.app.EndWithSaving();
        }
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(h.app.Ended());
        if (systemEnd) {
            EXPECT_EQ(h.gui.Messages().size(), 1u);
            EXPECT_EQ(terminal, "tonvaro: " + lost + "\n");
        } else {
            ASSERT_EQ(h.gui.Messages().size(), 2u);
            EXPECT_EQ(h.gui.Messages()[1].text, Utf8ToWindows1252(lost));
            EXPECT_EQ(terminal, "");
        }
        // Behind the 12 zero bytes the text is as written at the start, so neither the added
        // artist nor new options reached the file.
        EXPECT_EQ(ReadBytes(h.File("kaputt.dat")).substr(12), "[Optionen]\r\nMaxPos = 5\r\n");
    }
}

// A FIFO nobody writes to, or a link to /dev/zero, as the list: "Übernehmen" goes on at once
// with an empty list, as for an unreadable file, and the entry stays what it was.
TEST_F(ChooserTest, AFifoOrADeviceAsTheListLoadsEmptyAtOnce) {
    ListSpec plan;
    plan.artists = {{"A", {{"a1"}}}};
    h.WriteList("gut.dat", plan);
    std::vector<KnownList> lists{{"Gut", "gut.dat"}};
    std::vector<SpecialFile> specials = MakeSpecialFiles(h.folder());
    // The folder is left out; the remaining kinds are the ones this test is about.
    std::erase_if(specials, [](const SpecialFile& s) { return s.what == "a folder"; });
    for (const SpecialFile& special : specials) {
        lists.push_back({special.what, special.path});
    }
    h.WriteProgramData(lists);
    h.StartAndLoad(1);
    for (std::size_t i = 0; i < specials.size(); ++i) {
        SCOPED_TRACE(specials[i].what);
        // symlink_status looks at the link itself, not at its target. A save that put a regular
        // file in the link's place would therefore change the type.
        const auto type = std::filesystem::symlink_status(specials[i].path).type();
        h.app.OpenChooser();
        // The hint and "Gut" come before the special files, so file i is item i + 2 and list index
        // i + 1.
        h.gui.ChooseItem(ListChoice(), static_cast<int>(i) + 2);
        h.gui.AnswerMessage();  // that it cannot be read
        h.Press(h.Chooser(), kAccept);
        EXPECT_EQ(h.app.List().LoadedListIndex, static_cast<int>(i) + 1);
        EXPECT_TRUE(h.app.List().Artists().empty());
        EXPECT_EQ(h.Text(h.MainControls().artistLabel),
                  Utf8ToWindows1252("Drücke '>', um den nächsten Titel abzuspielen."));
        // A save must leave the entry alone too: the type compared below was taken before the list
        // was opened.
        h.app.SaveTitleList();
        EXPECT_EQ(std::filesystem::symlink_status(specials[i].path).type(), type);
    }
}

}  // namespace
}  // namespace tonvaro::testing
