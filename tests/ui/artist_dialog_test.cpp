// The artist dialog: both modes, the names a list file cannot keep apart, the selection after
// "Übernehmen", the main window's lines and the close box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// Drives the artist dialog through the fake GUI and compares the controls, the list in memory and
// liste.dat afterwards. Most tests go the same way: load a list, open the management window, open
// the dialog from there, then type a name and accept it. The order matters, because the dialog is
// reached through a button of the management window and a rename needs a selected artist. Umlauts
// in expected texts pass through W, since the program's texts are compared in Windows-1252.
std::string W(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

// The two names leave room on either side: "Z" sorts behind both, "B" and "Neu" fall between them.
// The title counts differ as well, so the rows of the title view tell which artist is selected.
ListSpec AAndQ() {
    ListSpec plan;
    plan.artists = {{"A", {{"a1"}, {"a2"}}}, {"Q", {{"q1"}}}};
    return plan;
}

// Opens the dialog from the management window: for a new artist, or for the artist at index.
void OpenArtistDialog(AppHarness& h, int renamed = -1) {
    // A rename applies to the selected artist, so the selection has to come before the click. With
    // -1 the selection stays as it is and the add button is used.
    if (renamed >= 0) {
        SelectInManagement(h, renamed);
    }
    ClickAndSettle(h, renamed >= 0 ? ManagementControls(h).changeArtistButton
                                   : ManagementControls(h).addArtistButton);
    // A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(h.app.Windows().artistDialog.id, 0);
}

// Replaces the whole text, so the old name that a rename starts with does not mix with the new
// one. Whether the dialog closed is left to the caller, because a refused name keeps it open.
void TypeNameAndAccept(AppHarness& h, std::string_view name) {
    h.gui.ReplaceText(ArtistDialogControls(h).nameField, name);
    ClickAndSettle(h, ArtistDialogControls(h).acceptButton);
}

TEST(ArtistDialog, OpensForANewArtistOrForTheSelectedOne) {
    AppHarness h;
    LoadList(h, AAndQ());
    OpenManagement(h);
    OpenArtistDialog(h);
    const FakeWindow& added = h.gui.Window(h.app.Windows().artistDialog.id);
    EXPECT_EQ(added.title, "neuer Interpret");
    EXPECT_EQ(added.clientWidth, 200);
    EXPECT_EQ(added.clientHeight, 85);
    EXPECT_EQ(added.frame, WindowFrame::closeAndMinimise);
    EXPECT_EQ(added.placement, WindowPlacement::centred);
    // Position first, then width and height, in the order of the controls. The buttons meet at 10
    // + 90 = 100 and end at 190, flush with the text field (10 + 180) in the 200 wide window.
    const std::vector<std::pair<Rect, std::string>> layout = {
        {{10, 10, 180, 17}, "Gib den Namen des Interpreten ein:"},
        {{10, 30, 180, 20}, ""},
        {{10, 50, 90, 25}, kAcceptText},
        {{100, 50, 90, 25}, "Abbrechen"},
    };
    // Stops the test on a different count, as the loop below indexes both lists by the same i.
    ASSERT_EQ(added.controls.size(), layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(h.gui.Control(added.controls[i]).rect, layout[i].first) << i;
        EXPECT_EQ(h.gui.Control(added.controls[i]).text, layout[i].second) << i;
    }
    ClickAndSettle(h, ArtistDialogControls(h).cancelButton);
    EXPECT_EQ(h.app.Windows().artistDialog.id, 0);

    OpenArtistDialog(h, 1);
    EXPECT_EQ(h.gui.WindowTitle(h.app.Windows().artistDialog.id), W("Interpret ändern"));
    EXPECT_EQ(h.gui.GetText(ArtistDialogControls(h).nameField), "Q");
}

TEST(ArtistDialog, ANewArtistThatSortsLastIsSelectedWithItsEmptyTitles) {
    AppHarness h;
    LoadList(h, AAndQ());
    OpenManagement(h);
    // A change in memory shows that "Übernehmen" writes the file.
    h.gui.ReplaceText(ManagementControls(h).maxPosField, "9");
    h.gui.LeaveField(ManagementControls(h).maxPosField);
    h.Settle();
    OpenArtistDialog(h);
    TypeNameAndAccept(h, "Z");
    EXPECT_EQ(h.app.Windows().artistDialog.id, 0);
    const ControlId artists = ManagementControls(h).artistList;
    EXPECT_EQ(h.gui.ItemTexts(artists), (std::vector<std::string>{"A", "Q", "Z"}));
    // Index 2 is "Z" itself. The title view must have followed: "Q" would still show one row.
    EXPECT_EQ(h.gui.SelectedItem(artists), 2);
    EXPECT_EQ(h.gui.RowCount(ManagementControls(h).titleView), 0);
    TitleList saved;
    // Read from the disk into a list of its own, so the 9 cannot come from the program's memory.
    h.ReadList("liste.dat", saved);
    EXPECT_EQ(saved.Options.MaxPos, 9);
    // An artist without titles has no group in the file.
    EXPECT_EQ(Outline(saved), (std::vector<std::string>{"A: a1@0, a2@0", "Q: q1@0"}));
}

TEST(ArtistDialog, ANewArtistInTheMiddleLeavesTheLastEntrySelected) {
    AppHarness h;
    LoadList(h, AAndQ());
    OpenManagement(h);
    OpenArtistDialog(h);
    TypeNameAndAccept(h, "B");
    const ControlId artists = ManagementControls(h).artistList;
    EXPECT_EQ(h.gui.ItemTexts(artists), (std::vector<std::string>{"A", "B", "Q"}));
    // The selection goes to the last entry, not to the new one: "B" came in at index 1 and moved
    // "Q" to index 2, and the row below is that of "Q".
    EXPECT_EQ(h.gui.SelectedItem(artists), 2);
    EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView),
              std::vector<std::string>{"q1 | 0 | 0 | 0 | 0 | "});
}

TEST(ArtistDialog, ABlankNameKeepsTheDialogOpenAndChangesNothing) {
    AppHarness h;
    LoadList(h, AAndQ());
    OpenManagement(h);
    OpenArtistDialog(h);
    const std::string before = FileContent("liste.dat");
    // Once the spaces are dropped nothing remains of this name. The dialog stays open, and the
    // second attempt below uses the same one.
    TypeNameAndAccept(h, "   ");
    EXPECT_NE(h.app.Windows().artistDialog.id, 0);
    EXPECT_EQ(h.app.List().Artists().size(), 2u);
    EXPECT_TRUE(h.gui.Messages().empty());
    EXPECT_EQ(FileContent("liste.dat"), before);
    // Spaces around a name are dropped.
    TypeNameAndAccept(h, "  Neu ");
    EXPECT_EQ(h.app.Windows().artistDialog.id, 0);
    EXPECT_EQ(h.gui.ItemTexts(ManagementControls(h).artistList),
              (std::vector<std::string>{"A", "Neu", "Q"}));
}

// Names that would merge groups or not read back are refused like a blank one, with the reason.
TEST(ArtistDialog, RefusesTheNamesThatAListFileCannotKeepApart) {
    const std::string taken =
        W("Es gibt schon einen Interpreten mit diesem Namen (Groß- und "
          "Kleinschreibung zählen dabei nicht).");
    const std::string options =
        W("Der Name 'Optionen' ist für die Einstellungen der Titelliste reserviert.");
    const std::string bracket = "Der Name darf kein ']' und keinen Zeilenumbruch enthalten.";
    struct Case {
        int renamed;  // index in A, Q, Ärzte; -1 for a new artist
        std::string name;
        ArtistNameProblem problem;
        std::string message;  // empty: refused without a word, or accepted
    };
    const Case cases[] = {
        {-1, "", ArtistNameProblem::empty, ""},
        {-1, "Optionen", ArtistNameProblem::optionsGroup, options},
        {-1, "oPTIONEN", ArtistNameProblem::optionsGroup, options},
        {0, "OPTIONEN", ArtistNameProblem::optionsGroup, options},
        {-1, "Optionen 2", ArtistNameProblem::none, ""},
        {-1, "q", ArtistNameProblem::taken, taken},
        {-1, "A", ArtistNameProblem::taken, taken},
        {0, "Q", ArtistNameProblem::taken, taken},
        {0, "a", ArtistNameProblem::none, ""},  // its own name in other case
        {0, "A", ArtistNameProblem::none, ""},
        {-1, W("ärzte"), ArtistNameProblem::none, ""},  // only A-Z fold
        {-1, "AC]DC", ArtistNameProblem::unreadable, bracket},
        {-1, "]", ArtistNameProblem::unreadable, bracket},
        {-1, "[Live", ArtistNameProblem::none, ""},
        {-1, "Zeile\nZwei", ArtistNameProblem::unreadable, bracket},
        {-1, "Zeile\rZwei", ArtistNameProblem::unreadable, bracket},
    };
    ListSpec plan = AAndQ();
    // "Ä" and "ä" are different single bytes in Windows-1252 (0xC4 and 0xE4). A fold of A-Z alone
    // does not make them equal, so "ärzte" joins as a fourth artist.
    plan.artists.push_back({W("Ärzte"), {{"x"}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program for each case: a name accepted in one case would otherwise be taken in
        // the next.
        AppHarness h;
        LoadList(h, plan);
        // Null stands for a new artist. For a rename the check needs the artist itself, so that
        // its own name does not count as taken: "a" is fine for artist 0, while "A" is refused for
        // a new one.
        const Artist* renamed =
            c.renamed < 0 ? nullptr
                          : h.app.List().Artists()[static_cast<std::size_t>(c.renamed)].get();
        // The rule is asked directly first, then once more through the dialog. Names with a line
        // break get only this direct check.
        EXPECT_EQ(CheckArtistName(h.app.List(), c.name, renamed), c.problem);
        if (c.name.find_first_of("\r\n") != std::string::npos) {
            continue;  // a text field takes no line break
        }
        OpenManagement(h);
        OpenArtistDialog(h, c.renamed);
        const std::string before = FileContent("liste.dat");
        // The answer has to be waiting before the click that raises the warning.
        if (!c.message.empty()) {
            h.gui.AnswerMessage();
        }
        TypeNameAndAccept(h, c.name);
        const bool accepted = c.problem == ArtistNameProblem::none;
        EXPECT_EQ(h.app.Windows().artistDialog.id != 0, !accepted);
        // No message is expected in two situations: the name was accepted, or it was blank and
        // refused silently. The check of the dialog's id above tells them apart.
        if (c.message.empty()) {
            EXPECT_TRUE(h.gui.Messages().empty());
        } else {
            ASSERT_EQ(h.gui.Messages().size(), 1u);
            EXPECT_EQ(h.gui.Messages()[0].caption, "Tonvaro");
            EXPECT_EQ(h.gui.Messages()[0].text, c.message);
            EXPECT_EQ(h.gui.Messages()[0].icon, MessageIcon::warning);
        }
        if (!accepted) {
            EXPECT_EQ(h.app.List().Artists().size(), 3u);
            EXPECT_EQ(FileContent("liste.dat"), before);
            continue;
        }
        const std::vector<std::string> items = h.gui.ItemTexts(ManagementControls(h).artistList);
        // The name must stand in the list exactly as typed. Renaming "A" to "a" leaves three
        // entries with "a" among them; a new "Optionen 2" makes four.
        EXPECT_EQ(std::count(items.begin(), items.end(), c.name), 1);
        EXPECT_EQ(items.size(), c.renamed < 0 ? 4u : 3u);
    }
}

TEST(ArtistDialog, RenamingTheCurrentAndTheNextArtistUpdatesTheMainWindowsLines) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}}}, {"B", {{"zwei"}}}};
    h.ForceDraws({0, 0});  // "eins" next after loading and started; then "zwei"
    LoadList(h, plan);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    ASSERT_EQ(h.Text(h.MainControls().artistLabel), "A");
    OpenManagement(h);

    // 36 characters fit the artist line in its large font; a longer name is cut with "...".
    const std::string longName(40, 'x');
    OpenArtistDialog(h, 0);
    TypeNameAndAccept(h, longName);
    // 33 characters and the three dots make the 36 that fit. The tooltip carries all 40.
    EXPECT_EQ(h.Text(h.MainControls().artistLabel), std::string(33, 'x') + "...");
    EXPECT_EQ(h.gui.GetToolTip(h.MainControls().artistLabel), longName);
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), W("nächster Titel: B - zwei"));
    // The list is in name order again; the selected index stays.
    EXPECT_EQ(h.gui.ItemTexts(ManagementControls(h).artistList),
              (std::vector<std::string>{"B", longName}));
    // Index 0 was "A" before the rename and is "B" now, since the long name of x's sorts behind
    // it. The selection kept its place, not its artist.
    EXPECT_EQ(h.gui.SelectedItem(ManagementControls(h).artistList), 0);
    EXPECT_EQ(h.app.List().CurrentArtist()->Name, longName);

    // Index 0 is now "B", the artist of the next title. This rename may change only the line of
    // the next title; the current artist's line keeps its cut name.
    OpenArtistDialog(h, 0);
    TypeNameAndAccept(h, "C");
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), W("nächster Titel: C - zwei"));
    EXPECT_EQ(h.Text(h.MainControls().artistLabel), std::string(33, 'x') + "...");
    EXPECT_EQ(SavedOutline(h), (std::vector<std::string>{"C: zwei@0", longName + ": eins@0"}));
}

// The field holds at most kMaxNameLength characters: a longer name of the list (a tag library's
// test file carries a title of 4,118) comes cut, and typing stops there.
TEST(ArtistDialog, TheNameIsKeptToTheLengthLimit) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{std::string(4118, 'x'), {{"eins"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    OpenArtistDialog(h, 0);
    const ControlId field = ArtistDialogControls(h).nameField;
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of characters. The
    // field is already full here, so the "yz" typed next finds no room.
    EXPECT_TRUE(h.gui.GetText(field) == std::string(kMaxNameLength, 'x'));
    h.gui.Type(field, "yz");
    EXPECT_TRUE(h.gui.GetText(field) == std::string(kMaxNameLength, 'x'));
    ClickAndSettle(h, ArtistDialogControls(h).acceptButton);
    ASSERT_EQ(h.app.Windows().artistDialog.id, 0);
    // Accepting without an edit stores what the field holds, so the artist's name in the list
    // shrinks from 4,118 characters to the limit.
    EXPECT_EQ(h.app.List().Artists().front()->Name.size(), kMaxNameLength);
}

TEST(ArtistDialog, TheCloseBoxBringsBackAMinimisedManagementWindowAbbrechenDoesNot) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox);
        AppHarness h;
        LoadList(h, AAndQ());
        OpenManagement(h);
        // Kept for the checks after the dialog is gone.
        const WindowId management = h.app.Windows().management.id;
        OpenArtistDialog(h, 0);
        // Typed but never accepted: that the artist is still "A" at the end shows that both ways
        // out discard the text.
        h.gui.ReplaceText(ArtistDialogControls(h).nameField, "anders");
        h.gui.Minimise(management);
        if (closeBox) {
            h.gui.ClickCloseBox(h.app.Windows().artistDialog.id);
        } else {
            h.gui.Click(ArtistDialogControls(h).cancelButton);
        }
        h.Settle();
        EXPECT_EQ(h.app.Windows().artistDialog.id, 0);
        // Minimised before the dialog closed, the management window is restored by the close box
        // and stays down after the cancel button.
        EXPECT_EQ(h.gui.Window(management).minimised, !closeBox);
        if (closeBox) {
            EXPECT_EQ(h.gui.ForegroundWindow(), management);
        }
        EXPECT_EQ(h.app.List().Artists()[0]->Name, "A");
    }
}

}  // namespace
}  // namespace tonvaro::testing
