// The management window: its layout and contents, the value fields, the volume mode, the
// deletions, the guard of its dialogs and the ways it closes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// Runs the management window and its dialogs in the program and checks a change in up to three
// places: the controls on screen, the list in memory and the file read back. A test loads a list,
// opens the window and then selects, types or presses a button, since the window and its control
// ids exist only after the opening. Edits go to memory first; closing the window or ending the
// program writes them to the file. Expected texts with umlauts are converted to Windows-1252, the
// encoding in which the controls hold them.
std::string W(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

// A: eins, zwei; B: drei, vier, fünf; C: sechs ... zwölf (12 titles in 3 artists).
ListSpec TwelveTitles() {
    ListSpec plan;
    // The two options and the number of titles are 3, 7 and 12, so a field that shows or stores
    // one in place of another fails a check.
    plan.options.MaxPos = 3;
    plan.options.lastPos = 7;
    plan.artists = {
        {"A", {{"eins"}, {"zwei"}}},
        {"B", {{"drei"}, {"vier"}, {W("fünf")}}},
        {"C", {{"acht"}, {"elf"}, {"neun"}, {"sechs"}, {"sieben"}, {"zehn"}, {W("zwölf")}}},
    };
    return plan;
}

// One expected control. The rows are compared by index with the window's controls, so a control
// added to the window needs its row at the same place in the order of creation. The rectangle is
// x, y, width and height.
struct ControlRow {
    ControlKind kind;
    Rect rect;
    const char* text;     // UTF-8
    const char* toolTip;  // UTF-8
};

// Compares the window with a full table of its controls, then the properties the table has no
// column for: edit styles, the range of the volume spin and the columns of the title view. A
// change to the layout has to be made here too.
TEST(ManagementWindow, IsBuiltAsItsLayoutTableSays) {
    AppHarness h;
    LoadList(h, TwelveTitles());
    OpenManagement(h);
    const WindowId window = h.app.Windows().management.id;
    const FakeWindow& w = h.gui.Window(window);
    EXPECT_EQ(w.title, "Tonvaro - Liste verwalten");
    EXPECT_EQ(w.clientWidth, 400);
    // Two rows below the buttons: keeping artists apart, and matching the loudness.
    EXPECT_EQ(w.clientHeight, 665);
    EXPECT_EQ(w.frame, WindowFrame::closeAndMinimise);
    EXPECT_EQ(w.placement, WindowPlacement::centred);
    EXPECT_TRUE(w.shown);

    using K = ControlKind;
    const ControlRow rows[] = {
        {K::staticText, {10, 13, 40, 17}, "Name:", ""},
        {K::edit, {50, 10, 340, 20}, "Liste", ""},
        {K::staticText, {10, 38, 40, 17}, "Pfad:", ""},
        {K::edit, {50, 35, 340, 20}, "liste.dat", ""},
        {K::staticText, {10, 63, 100, 17}, "maximale Position:", ""},
        {K::edit,
         {110, 60, 80, 20},
         "3",
         "Alle Titel, die eine gleiche oder niedrigere Position haben als hier angegeben, werden "
         "vom Zufallsgenerator erfasst."},
        {K::staticText, {210, 63, 100, 17}, "letzte Position:", ""},
        {K::edit,
         {310, 60, 80, 20},
         "7",
         "'0' eingeben, um die wirkliche Anzahl von Titeln als 'letzte Position' zu nutzen"},
        {K::frame, {10, 85, 380, 105}, "Standardlautstärke", ""},
        {K::optionButton,
         {20, 105, 360, 20},
         "jeder Titel hat eine Lautstärke relativ zu einem Standardwert",
         ""},
        {K::optionButton, {20, 125, 360, 20}, "jeder Titel hat eine absolute Lautstärke", ""},
        {K::optionButton,
         {20, 145, 360, 20},
         "Lautstärke gilt für jeden Titel gleich, Titellautstärke wird ignoriert",
         ""},
        {K::staticText, {20, 168, 100, 17}, "Standardlautstärke:", ""},
        {K::spinBox, {120, 165, 260, 20}, "", ""},
        {K::frame, {10, 205, 380, 85}, "Interpret", ""},
        {K::dropDown, {20, 225, 360, 80}, "", ""},
        {K::button,
         {20, 250, 117, 25},
         "Hinzufügen",
         "Öffnet ein Fenster zum Eingeben eines neuen Interpreten."},
        {K::button,
         {142, 250, 118, 25},
         "Ändern",
         "Öffnet ein Fenster, um den Namen des ausgewählten Interpreten zu ändern."},
        {K::button,
         {265, 250, 117, 25},
         "Löschen",
         "Löscht den ausgewählten Interpreten mit allen seinen eingetragenen Titeln."},
        {K::frame, {10, 300, 380, 270}, "Titel", ""},
        {K::listView, {20, 320, 360, 210}, "", ""},
        {K::button,
         {20, 540, 117, 25},
         "Hinzufügen",
         "Öffnet ein Fenster zum Hinzufügen eines neuen Titels zum ausgewählten Interpreten."},
        {K::button,
         {142, 540, 118, 25},
         "Ändern",
         "Öffnet ein Fenster zum Ändern des ausgewählten Titels."},
        {K::button,
         {265, 540, 117, 25},
         "Löschen",
         "Entfernt den gerade ausgewählten Titel. Sicherheitsabfrage."},
        {K::button,
         {10, 580, 123, 25},
         "Liste laden/erstellen",
         "eine andere Liste laden oder eine neue anlegen"},
        {K::button,
         {138, 580, 124, 25},
         "Übersicht aller Titel",
         "öffnet ein Fenster mit allen Titeln, sortiert nach Position."},
        {K::button, {268, 580, 123, 25}, "Schließen", "schließt das Verwalten-Fenster"},
        {K::checkBox,
         {10, 612, 380, 20},
         "Interpreten nicht direkt nacheinander",
         "Der Zufallsgenerator wählt keinen Titel des Interpreten, der gerade läuft, solange "
         "ein anderer zur Auswahl steht."},
        {K::checkBox,
         {10, 637, 380, 20},
         "Lautheit angleichen",
         "Jeder Titel wird auf -18 LUFS gebracht, ohne dass seine Spitzen -1 dBTP übersteigen; "
         "gemessen wird im Hintergrund, einmal je Titel."},
    };
    // The count has to stop the test when it differs, because the loop below uses one index for
    // both sequences.
    ASSERT_EQ(w.controls.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const FakeControl& c = h.gui.Control(w.controls[i]);
        EXPECT_EQ(c.kind, rows[i].kind);
        EXPECT_EQ(c.rect, rows[i].rect);
        EXPECT_EQ(c.text, W(rows[i].text));
        EXPECT_EQ(c.toolTip, W(rows[i].toolTip));
    }
    const FakeControl& path = h.gui.Control(ManagementControls(h).pathField);
    EXPECT_EQ(path.editStyle, EditStyle::readOnly);
    EXPECT_EQ(path.content, FieldContent::path);
    EXPECT_EQ(h.gui.Control(ManagementControls(h).maxPosField).editStyle, EditStyle::digitsOnly);
    EXPECT_EQ(h.gui.Control(ManagementControls(h).lastPosField).editStyle, EditStyle::digitsOnly);
    const FakeControl& spin = h.gui.Control(ManagementControls(h).volumeSpin);
    EXPECT_EQ(spin.minimum, 0);
    EXPECT_EQ(spin.maximum, 100);
    EXPECT_EQ(spin.value, 50);
    // Header and width are joined into one string per column, so a single comparison covers names,
    // widths and order.
    std::vector<std::string> headers;
    for (const ListColumn& column : h.gui.Control(ManagementControls(h).titleView).columns) {
        headers.push_back(column.header + " " + std::to_string(column.width));
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Name 100", W("Priorität 60"), "Pos. 40",
                                                 "StartOffset 70", "EndOffset 70", "ID 100"}));
}

// Runs once for each volume mode. "Q" stands before "A" in the file, so a window that sorted on
// opening would show the wrong artist first.
TEST(ManagementWindow, OpensWithTheFirstArtistAndItsTitlesAndTheListsVolumeMode) {
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        AppHarness h;
        ListSpec plan;
        plan.options.VolumeMode = VolumeModeOfNumber(mode);
        plan.options.GlobalVolume = 35;
        plan.artists = {
            {"Q", {{"drei"}}},
            {"A",
             {{.titel = "eins",
               .position = 4,
               .priority = 60,
               .startOffset = 1500,
               .endOffset = -20,
               .id = "xyz"},
              {"zwei"}}},
        };
        LoadList(h, plan);
        OpenManagement(h);
        const ControlId artists = ManagementControls(h).artistList;
        // The order of the file; only an edit sorts.
        EXPECT_EQ(h.gui.ItemTexts(artists), (std::vector<std::string>{"Q", "A"}));
        EXPECT_EQ(h.gui.SelectedItem(artists), 0);
        // The height grows with the number of artists: 20 + 2 * 20 = 60 here, 80 for the three
        // artists of the layout test and 20 for an empty list.
        EXPECT_EQ(h.gui.Geometry(artists).height, 60);
        EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView),
                  std::vector<std::string>{"drei | 0 | 0 | 0 | 0 | "});
        EXPECT_EQ(h.gui.SelectedRow(ManagementControls(h).titleView), 0);
        // Checks the three options together, so two marked at once fail as well as the wrong one.
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(h.gui.IsChecked(ManagementControls(h).modeOptions[m]), m == mode);
        }
        // With absolute volumes the default has no effect, so its spin box is disabled in mode 1,
        // yet it still shows the stored 35.
        EXPECT_EQ(h.gui.IsEnabled(ManagementControls(h).volumeSpin), mode != 1);
        EXPECT_EQ(h.gui.GetValue(ManagementControls(h).volumeSpin), 35);

        // Another artist: its titles, numbers in signed decimal, the row kept.
        SelectInManagement(h, 1);
        EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView),
                  (std::vector<std::string>{"eins | 60 | 4 | 1500 | -20 | xyz",
                                            "zwei | 0 | 0 | 0 | 0 | "}));
        EXPECT_EQ(h.gui.SelectedRow(ManagementControls(h).titleView), 0);
        EXPECT_EQ(h.gui.RowTextColour(ManagementControls(h).titleView, 0), std::nullopt);
    }
}

// With no artist there is nothing for these five buttons to act on. Pressing one opens no window
// and gives no beep, unlike the guard, which beeps when a dialog blocks the input.
TEST(ManagementWindow, AListWithoutArtistsLeavesEverythingEmptyAndTheButtonsDoNothing) {
    AppHarness h;
    LoadList(h, ListSpec{});
    OpenManagement(h);
    EXPECT_TRUE(h.gui.ItemTexts(ManagementControls(h).artistList).empty());
    EXPECT_EQ(h.gui.Geometry(ManagementControls(h).artistList).height, 20);
    EXPECT_EQ(h.gui.RowCount(ManagementControls(h).titleView), 0);
    // The open windows are recorded before the loop, so a window of whatever kind opened by a
    // button shows as a difference.
    const std::vector<WindowId> before = h.gui.OpenWindows();
    const ManagementWindow::Controls controls = ManagementControls(h);
    for (const ControlId button :
         {controls.changeArtistButton, controls.deleteArtistButton, controls.addTitleButton,
          controls.changeTitleButton, controls.deleteTitleButton}) {
        ClickAndSettle(h, button);
        EXPECT_EQ(h.gui.OpenWindows(), before) << button;
    }
    EXPECT_TRUE(h.gui.Beeps().empty());
    // A first artist can still be added.
    ClickAndSettle(h, ManagementControls(h).addArtistButton);
    EXPECT_NE(h.app.Windows().artistDialog.id, 0);
}

// Follows the two number fields through typing, leaving, emptying and saving. Each step also looks
// at the other option, because leaving one field must not change what the other stands for.
TEST(ManagementWindow, TheValueFieldsTakeEffectWhenTheFocusLeavesThem) {
    AppHarness h;
    LoadList(h, TwelveTitles());
    const std::string fileBefore = FileContent("liste.dat");
    OpenManagement(h);
    const ControlId maxPos = ManagementControls(h).maxPosField;
    const ControlId lastPos = ManagementControls(h).lastPosField;
    // A reference into the running program, not a copy, so the checks below see the values as they
    // change.
    ListOptions& options = h.app.List().Options;

    // Typing alone changes nothing.
    h.gui.ReplaceText(lastPos, "5");
    h.Settle();
    EXPECT_EQ(options.lastPos, 7);
    h.gui.LeaveField(lastPos);
    h.Settle();
    EXPECT_EQ(options.lastPos, 5);
    EXPECT_EQ(options.MaxPos, 3);

    // An empty max-position field becomes the number of titles of the whole list.
    h.gui.EraseText(maxPos);
    h.gui.LeaveField(maxPos);
    h.Settle();
    // The number is 2 + 3 + 7 = 12, counted over the three artists and not just the one selected.
    EXPECT_EQ(h.gui.GetText(maxPos), "12");
    EXPECT_EQ(options.MaxPos, 12);

    // An empty last-position field becomes "0"; MaxPos keeps its value.
    h.gui.EraseText(lastPos);
    h.gui.Click(ManagementControls(h).modeOptions[2]);  // focus elsewhere by a click
    h.Settle();
    EXPECT_EQ(h.gui.GetText(lastPos), "0");
    EXPECT_EQ(options.lastPos, 0);
    EXPECT_EQ(options.MaxPos, 12);

    h.gui.ReplaceText(maxPos, "40");
    h.gui.LeaveField(maxPos);
    h.Settle();
    // 40 is more than the list's 12 titles and is taken as typed; the number of titles is the
    // value for an empty field, not an upper limit.
    EXPECT_EQ(options.MaxPos, 40);

    // Only memory changed; the list file follows with the next save.
    EXPECT_EQ(FileContent("liste.dat"), fileBefore);
    ClickAndSettle(h, ManagementControls(h).closeButton);
    EXPECT_EQ(h.app.Windows().management.id, 0);
    TitleList saved;
    h.ReadList("liste.dat", saved);
    EXPECT_EQ(saved.Options.MaxPos, 40);
    EXPECT_EQ(saved.Options.lastPos, 0);
}

// Enter has to take the value although the focus stays in the field, and it must not close the
// window on the way.
TEST(ManagementWindow, EnterInAValueFieldTakesItsValue) {
    AppHarness h;
    LoadList(h, TwelveTitles());
    OpenManagement(h);
    const ControlId maxPos = ManagementControls(h).maxPosField;
    h.gui.ReplaceText(maxPos, "9");
    h.gui.PressEnter(h.app.Windows().management.id);
    h.Settle();
    EXPECT_EQ(h.app.List().Options.MaxPos, 9);
    EXPECT_NE(h.app.Windows().management.id, 0) << "Enter presses no button here";
}

// Typed and never left: the value is kept and saved whichever way the program ends.
TEST(ManagementWindow, ATypedValueIsSavedWhenTheProgramEndsByAnyWay) {
    // Each way needs a program of its own, because the one before has ended by then.
    for (const EndWay& way : kEndWays) {
        SCOPED_TRACE(way.name);
        AppHarness h;
        LoadList(h, TwelveTitles());
        OpenManagement(h);
        h.gui.ReplaceText(ManagementControls(h).maxPosField, "9");
        h.gui.ReplaceText(ManagementControls(h).nameField, "Neu benannt");
        h.Settle();
        way.end(h);
        h.Settle();
        // The files are read after the program has ended, since the end is what writes them. The
        // typed values go to two places: MaxPos into the list file, the list's name into the
        // program data.
        ASSERT_TRUE(h.app.Ended());
        TitleList saved;
        h.ReadList("liste.dat", saved);
        EXPECT_EQ(saved.Options.MaxPos, 9);
        ProgramData data;
        ASSERT_TRUE(ReadProgramData(data));
        EXPECT_EQ(data.KnownLists[0].Name, "Neu benannt");
    }
}

// What an open dialog holds and was not yet accepted is kept at the end as its "Übernehmen"
// keeps it, and saved; a name it would refuse is dropped without a box, and the terminal says
// so. A dialog left as it opened changes nothing.
TEST(ManagementWindow, AnOpenDialogsValuesAreKeptAtTheEndAsItsButtonWouldKeepThem) {
    // One dialog input with its expected result. Each case runs with every way of ending, so an
    // end that skips the open dialog fails under its own name.
    struct Case {
        const char* what;
        void (*type)(AppHarness&);      // opens a dialog and types into it
        std::vector<std::string> kept;  // the list's outline after the end
        const char* terminal;           // UTF-8; "" for no line
    };
    // It is static so that the lambdas in the table can call it without capturing it; a lambda
    // with a capture would not convert to the function pointer in Case. The artist is selected
    // before the button is pressed, because renaming acts on the selected one.
    static const auto typeName = [](AppHarness& h, bool rename, int artist, const char* name) {
        SelectInManagement(h, artist);
        const ManagementWindow::Controls& m = ManagementControls(h);
        ClickAndSettle(h, rename ? m.changeArtistButton : m.addArtistButton);
        ASSERT_NE(h.app.Windows().artistDialog.id, 0);
        h.gui.ReplaceText(ArtistDialogControls(h).nameField, name);
        h.Settle();
    };
    const std::vector<std::string> unchanged = {"A: eins@0", "Q: q1@0"};
    // " Neu " is kept as "Neu", so blanks around an artist's name are removed, and a name of two
    // blanks counts as empty. Names are compared without regard to case: "a" collides with "A",
    // and "optionen" with the reserved "Optionen". Kept entries are sorted in: "Neu" between A and
    // Q, "q0" before "q1".
    const Case cases[] = {
        {"a new artist",
         [](AppHarness& h) { typeName(h, false, 0, " Neu "); },
         {"A: eins@0", "Neu:", "Q: q1@0"},
         ""},
        {"a new name",
         [](AppHarness& h) { typeName(h, true, 1, "R"); },
         {"A: eins@0", "R: q1@0"},
         ""},
        {"a name taken", [](AppHarness& h) { typeName(h, false, 0, "a"); }, unchanged,
         "tonvaro: Neuer Interpret nicht angelegt: 'a'. Es gibt schon einen Interpreten"},
        {"the options' name", [](AppHarness& h) { typeName(h, true, 0, "optionen"); }, unchanged,
         "tonvaro: Interpret 'A' nicht umbenannt in 'optionen'. Der Name 'Optionen' ist"},
        {"a blank name", [](AppHarness& h) { typeName(h, true, 1, "  "); }, unchanged,
         "tonvaro: Interpret 'Q' nicht umbenannt in ''. Der Name ist leer."},
        {"an artist dialog as it opened", [](AppHarness& h) { typeName(h, false, 0, ""); },
         unchanged, ""},
        {"a title's new name",
         [](AppHarness& h) {
             // Artist 0 with row 0 opens the dialog on the existing title "eins", so the typed
             // text replaces its name.
             OpenTitleDialog(h, 0, 0);
             h.gui.ReplaceText(TitleDialogControls(h).titleField, "drei");
         },
         {"A: drei@0", "Q: q1@0"},
         ""},
        {"a new title",
         [](AppHarness& h) {
             // Without a row the dialog opens for a new title, which joins "q1" under artist Q.
             OpenTitleDialog(h, 1);
             h.gui.ReplaceText(TitleDialogControls(h).titleField, "q0");
         },
         {"A: eins@0", "Q: q0@0, q1@0"},
         ""},
        {"a title dialog as it opened", [](AppHarness& h) { OpenTitleDialog(h, 1); }, unchanged,
         ""},
    };
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}}}, {"Q", {{"q1"}}}};
    for (const Case& c : cases) {
        for (const EndWay& way : kEndWays) {
            SCOPED_TRACE(std::string(c.what) + ", " + way.name);
            AppHarness h;
            LoadList(h, plan);
            OpenManagement(h);
            c.type(h);
            h.Settle();
            ::testing::internal::CaptureStderr();
            way.end(h);
            h.Settle();
            // The capture is ended before the first ASSERT. Google Test allows one capture of
            // stderr at a time, and leaving the test in between would keep it open.
            const std::string terminal = ::testing::internal::GetCapturedStderr();
            ASSERT_TRUE(h.app.Ended());
            EXPECT_TRUE(h.gui.Messages().empty()) << "no box holds the end";
            EXPECT_EQ(Outline(h.app.List()), c.kept);
            // Saved too; an artist without titles has no group in the file.
            std::vector<std::string> inFile = c.kept;
            // "Neu:" is in the outline of the memory but cannot come back from the file. Its line
            // ends with a colon, while the line of an artist with titles ends with a position.
            std::erase_if(inFile, [](const std::string& line) { return line.ends_with(':'); });
            EXPECT_EQ(SavedOutline(h), inFile);
            if (*c.terminal == '\0') {
                // Other output on the terminal is allowed here; just a message about an artist
                // would mean that something had been refused.
                EXPECT_EQ(terminal.find("Interpret"), std::string::npos) << terminal;
            } else {
                EXPECT_NE(terminal.find(c.terminal), std::string::npos) << terminal;
            }
        }
    }
}

// A name longer than a dialog's field shows cut; left so, the dialog changes nothing at the end.
TEST(ManagementWindow, ADialogLeftAsItOpenedKeepsANameLongerThanItsField) {
    // The same name of 4118 characters serves as artist and title. If the end took the text of the
    // untouched field for a new name, the cut text would replace the full one.
    const std::string longName(4118, 'x');
    for (const bool artistDialog : {true, false}) {
        SCOPED_TRACE(artistDialog ? "artist dialog" : "title dialog");
        AppHarness h;
        ListSpec plan;
        plan.artists = {{longName, {{longName}}}};
        LoadList(h, plan);
        OpenManagement(h);
        if (artistDialog) {
            ClickAndSettle(h, ManagementControls(h).changeArtistButton);
            ASSERT_NE(h.app.Windows().artistDialog.id, 0);
        } else {
            OpenTitleDialog(h, 0, 0);
        }
        h.gui.RequestEnd();
        h.Settle();
        ASSERT_TRUE(h.app.Ended());
        TitleList saved;
        h.ReadList("liste.dat", saved);
        ASSERT_EQ(saved.Artists().size(), 1u);
        // Compared inside EXPECT_TRUE, so a failure does not print two names of 4118 characters.
        EXPECT_TRUE(saved.Artists().front()->Name == longName);
        EXPECT_TRUE(saved.Artists().front()->FirstTitle()->Titel == longName);
    }
}

// The list's name keeps the blanks around it, unlike an artist's name. One made of blanks alone,
// or empty, is replaced both in the field and in memory.
TEST(ManagementWindow, TheNameFieldKeepsSpacesAndMakesABlankNameUnbenannt) {
    struct Case {
        const char* typed;
        const char* name;
    };
    const Case cases[] = {{"   ", "Unbenannt"}, {"", "Unbenannt"}, {" Mix ", " Mix "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AppHarness h;
        LoadList(h, TwelveTitles());
        OpenManagement(h);
        const ControlId name = ManagementControls(h).nameField;
        h.gui.ReplaceText(name, c.typed);
        h.gui.LeaveField(name);
        h.Settle();
        EXPECT_EQ(h.gui.GetText(name), c.name);
        EXPECT_EQ(h.app.Data().KnownLists[0].Name, c.name);
        // "Data.dat" is written when the program ends, not here.
        ProgramData data;
        ASSERT_TRUE(ReadProgramData(data));
        EXPECT_EQ(data.KnownLists[0].Name, "Liste");
    }
}

// The name field has the focus from the opening on, so the user's first click elsewhere makes
// it report a lost focus: only a blank name changes, nothing else, and no file is written.
TEST(ManagementWindow, TheNameFieldsFirstFocusLossChangesNothingButABlankName) {
    AppHarness h;
    h.WriteList("liste.dat", TwelveTitles());
    // The list is registered with an empty name, so the field is blank from the start and its
    // first loss of focus has something to replace.
    h.WriteProgramData({{"", "liste.dat"}});
    h.StartAndLoad();
    const std::string listBefore = FileContent("liste.dat");
    const std::string dataBefore = FileContent("Data.dat");
    OpenManagement(h);
    h.gui.ClickRow(ManagementControls(h).titleView, 1);
    h.Settle();
    EXPECT_EQ(h.gui.GetText(ManagementControls(h).nameField), "Unbenannt");
    EXPECT_EQ(h.app.Data().KnownLists[0].Name, "Unbenannt");
    EXPECT_EQ(h.gui.GetText(ManagementControls(h).maxPosField), "3");
    EXPECT_EQ(h.gui.GetText(ManagementControls(h).lastPosField), "7");
    EXPECT_EQ(h.app.List().Options.MaxPos, 3);
    EXPECT_EQ(h.app.List().Options.lastPos, 7);
    // The click that took the focus away must still do its own work and select the row.
    EXPECT_EQ(h.app.RememberedTitleRow(), 1);
    // Both files are compared as a whole with their content before the opening, so a save without
    // visible changes would also be found if it altered a byte.
    EXPECT_EQ(FileContent("liste.dat"), listBefore);
    EXPECT_EQ(FileContent("Data.dat"), dataBefore);
}

// One title with its own volume 80 plays against a default of 50 while the mode goes from 0 to 1,
// 2 and back to 0. The two numbers differ, so the main window's spin box tells which of them is in
// force.
TEST(ManagementWindow, TheVolumeModeAndTheDefaultVolumeReachTheSoundAndTheMainWindow) {
    AppHarness h;
    ListSpec plan;
    plan.options.VolumeMode = VolumeMode::relativeToStandard;
    plan.options.GlobalVolume = 50;
    plan.artists = {{"A", {{.titel = "eins", .volume = 80}}}};
    LoadList(h, plan);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    ASSERT_NE(h.sound.Playing(), nullptr);
    OpenManagement(h);
    const ControlId spin = ManagementControls(h).volumeSpin;
    const ControlId mainSpin = h.MainControls().volumeSpin;
    EXPECT_EQ(h.gui.GetValue(mainSpin), 80);

    ClickAndSettle(h, ManagementControls(h).modeOptions[1]);
    EXPECT_EQ(h.app.List().Options.VolumeMode, VolumeMode::absolute);
    EXPECT_FALSE(h.gui.IsEnabled(spin));
    // In absolute mode the title's 80 alone counts: 256 * 80 / 100 is 204 rounded down, minus 1
    // gives 203.
    EXPECT_EQ(h.sound.Volume(), 203);

    ClickAndSettle(h, ManagementControls(h).modeOptions[2]);
    EXPECT_EQ(h.app.List().Options.VolumeMode, VolumeMode::oneForAll);
    EXPECT_TRUE(h.gui.IsEnabled(spin));
    // With one volume for all titles the main window changes from the title's 80 to the default of
    // 50. The title's own volume is not overwritten, as the return to mode 0 below shows.
    EXPECT_EQ(h.gui.GetValue(mainSpin), 50);
    EXPECT_EQ(h.sound.Volume(), 127);

    // In mode 2 the main window's volume follows every step.
    h.gui.StepSpinBox(spin, 3);
    h.Settle();
    EXPECT_EQ(h.app.List().Options.GlobalVolume, 53);
    EXPECT_EQ(h.gui.GetValue(mainSpin), 53);
    // The step is heard at once: 256 * 53 / 100 is 135 rounded down, minus 1 gives 134.
    EXPECT_EQ(h.sound.Volume(), 134);

    // ... and the default volume follows the main window's.
    h.gui.StepSpinBox(mainSpin, -10);
    h.Settle();
    EXPECT_EQ(h.app.List().Options.GlobalVolume, 43);
    EXPECT_EQ(h.gui.GetValue(spin), 43);

    // Mode 0: the main window shows the title's own volume and stays when the default moves.
    ClickAndSettle(h, ManagementControls(h).modeOptions[0]);
    EXPECT_TRUE(h.gui.IsEnabled(spin));
    EXPECT_EQ(h.gui.GetValue(mainSpin), 80);
    h.gui.StepSpinBox(spin, -1);
    h.Settle();
    EXPECT_EQ(h.app.List().Options.GlobalVolume, 42);
    EXPECT_EQ(h.gui.GetValue(mainSpin), 80);
    // The level follows the default of 42 although the main window still shows 80, because in mode
    // 0 both volumes go into it.
    EXPECT_EQ(h.sound.Volume(), 212);
}

// Presses "Löschen" of the artist frame (titleIndex -1) or of the titles frame, then "Ja".
TEST(ManagementWindow, DeletingTheOnlyTitleOfTheLastArtistRemovesExactlyThatTitle) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}, {"zwei"}}}, {"B", {{"drei"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    // Row 0 of artist 1 is "drei", the third title of the whole list. A deletion that took the row
    // for an index into all titles would remove "eins" instead.
    SelectInManagement(h, 1, 0);
    DeleteAndConfirm(h, ManagementControls(h).deleteTitleButton);
    EXPECT_EQ(Outline(h.app.List()), (std::vector<std::string>{"A: eins@0, zwei@0", "B:"}));
    EXPECT_EQ(h.app.List().Titles().size(), 2u);
    EXPECT_EQ(h.gui.RowCount(ManagementControls(h).titleView), 0);
    // The deletion reaches the file with the next save: here the close box.
    EXPECT_EQ(SavedOutline(h).size(), 2u);
    EXPECT_EQ(SavedOutline(h)[1], "B: drei@0");
    h.gui.ClickCloseBox(h.app.Windows().management.id);
    h.Settle();
    EXPECT_EQ(h.app.Windows().management.id, 0);
    // An artist without titles has no group in the file.
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: eins@0, zwei@0"});
}

// Deletes down to nothing in two steps. The artist outlives his last title and stays in the
// drop-down list until he is deleted himself; then no selection is left, which shows as -1.
TEST(ManagementWindow, DeletingTheLastTitleAndThenTheLastArtistLeavesEverythingEmpty) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    // No selection is made first, because the window opens with the first artist and his first
    // title selected.
    DeleteAndConfirm(h, ManagementControls(h).deleteTitleButton);
    EXPECT_EQ(h.gui.RowCount(ManagementControls(h).titleView), 0);
    EXPECT_EQ(h.gui.ItemTexts(ManagementControls(h).artistList), std::vector<std::string>{"A"});
    // Nothing is left to play.
    EXPECT_EQ(h.Text(h.MainControls().artistLabel),
              W("Es steht kein Titel zur Auswahl. Mögliche Ursachen:"));
    DeleteAndConfirm(h, ManagementControls(h).deleteArtistButton);
    EXPECT_TRUE(h.gui.ItemTexts(ManagementControls(h).artistList).empty());
    EXPECT_EQ(h.gui.SelectedItem(ManagementControls(h).artistList), -1);
    ClickAndSettle(h, ManagementControls(h).closeButton);
    EXPECT_TRUE(SavedOutline(h).empty());
}

// The deletion takes both titles of B along. The view must then belong to the new selection: it
// shows A's title, and no row of B may remain.
TEST(ManagementWindow, DeletingAnArtistWithTitlesEmptiesTheViewAndSelectsTheFirstArtist) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}}}, {"B", {{"zwei"}, {"drei"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    SelectInManagement(h, 1, 1);
    // The artist's button is pressed while a title row is selected too. It is the button, not the
    // row, that decides what is deleted.
    DeleteAndConfirm(h, ManagementControls(h).deleteArtistButton);
    EXPECT_EQ(h.gui.ItemTexts(ManagementControls(h).artistList), std::vector<std::string>{"A"});
    EXPECT_EQ(h.gui.SelectedItem(ManagementControls(h).artistList), 0);
    EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView),
              std::vector<std::string>{"eins | 0 | 0 | 0 | 0 | "});
    DeleteAndConfirm(h, ManagementControls(h).deleteArtistButton);
    EXPECT_TRUE(h.gui.ItemTexts(ManagementControls(h).artistList).empty());
    EXPECT_EQ(h.gui.RowCount(ManagementControls(h).titleView), 0);
}

// "eins", selected on opening, is neither playing nor next, yet its deletion starts playback,
// because no title is current. "zwei" was drawn on loading and keeps its turn, and "drei" is then
// the one candidate for the next title.
TEST(ManagementWindow, DeletingATitleBeforeAnythingPlayedStartsTheNextTitle) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}, {"zwei"}, {"drei"}}}};
    // The draw is forced before the list is loaded, since loading takes it.
    h.ForceDraws({1});  // "zwei" is the next title after loading
    LoadList(h, plan);
    OpenManagement(h);
    ASSERT_EQ(h.sound.Playing(), nullptr);
    DeleteAndConfirm(h, ManagementControls(h).deleteTitleButton);  // "eins"
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "A-zwei.mp3");
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "zwei");
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), W("nächster Titel: A - drei"));
    EXPECT_NE(h.app.Player().State(), PlayState::idle);
    EXPECT_EQ(Outline(h.app.List()), std::vector<std::string>{"A: zwei@0, drei@0"});
}

// The order of the rows gives the draws their meaning. Index 1 of drei, eins, vier, zwei is
// "eins"; without it, index 1 of drei, vier, zwei is "vier". Deleting the current title and
// deleting the next one are then checked in turn on the same program.
TEST(ManagementWindow, DeletingTheCurrentTitleStartsTheNextAndDeletingTheNextDrawsAgain) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"drei"}, {"eins"}, {"vier"}, {"zwei"}}}};
    h.ForceDraws({1, 1});  // next "eins" after loading; "vier" drawn when it starts
    LoadList(h, plan);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    ASSERT_EQ(h.Text(h.MainControls().titleLabel), "eins");
    ASSERT_EQ(h.app.List().NextTitle()->Titel, "vier");
    OpenManagement(h);

    // The current title: the sound stops, "vier" starts at once and a new next title is drawn.
    h.ForceDraws({1});  // of drei, zwei (vier is current)
    SelectInManagement(h, 0, 1);
    DeleteAndConfirm(h, ManagementControls(h).deleteTitleButton);
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "A-vier.mp3");
    EXPECT_EQ(h.sound.PathOf(h.sound.Queued()), "A-zwei.mp3");
    // One stream plays and one is queued. A third would mean that the stream of the deleted title
    // had been left open.
    EXPECT_EQ(h.sound.OpenStreams(), 2);
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), W("nächster Titel: A - zwei"));
    EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView).size(), 3u);

    // The next title: "vier" plays on, the next title is drawn again.
    FSOUND_STREAM* playing = h.sound.Playing();
    // After the first deletion the rows are drei, vier, zwei, so row 2 is "zwei", the next title.
    SelectInManagement(h, 0, 2);
    DeleteAndConfirm(h, ManagementControls(h).deleteTitleButton);
    // The same stream as before, so "vier" was neither stopped nor opened again by the deletion.
    EXPECT_EQ(h.sound.Playing(), playing);
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), W("nächster Titel: A - drei"));
    EXPECT_EQ(Outline(h.app.List()), std::vector<std::string>{"A: drei@0, vier@0"});
}

// Refusing has to leave more than the list untouched: nothing starts to play, as it does after a
// confirmed deletion with no current title, and the window accepts its buttons again.
TEST(ManagementWindow, NeinDeletesNothingAndTheWindowIsUsableAgain) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    ClickAndSettle(h, ManagementControls(h).deleteArtistButton);
    // Index 0 with a title index of -1 marks the artist himself for deletion, not one of his
    // titles.
    EXPECT_EQ(h.app.Marks().artistIndex, 0);
    EXPECT_EQ(h.app.Marks().titleIndex, -1);
    h.Press(h.app.Windows().confirmation.id, "Nein");
    EXPECT_EQ(h.app.Windows().confirmation.id, 0);
    EXPECT_EQ(Outline(h.app.List()), std::vector<std::string>{"A: eins@0"});
    EXPECT_EQ(h.sound.Playing(), nullptr);
    ClickAndSettle(h, ManagementControls(h).changeArtistButton);
    EXPECT_NE(h.app.Windows().artistDialog.id, 0);
}

// The file still holds both titles after the deletion is confirmed. Closing the main window, with
// the management window open, has to write the change.
TEST(ManagementWindow, ADeletionReachesTheFileAtTheEndWhenTheWindowIsNeverClosed) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}, {"zwei"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    DeleteAndConfirm(h, ManagementControls(h).deleteTitleButton);
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: eins@0, zwei@0"});
    h.gui.ClickCloseBox(h.MainWindow());
    h.Settle();
    ASSERT_TRUE(h.app.Ended());
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: zwei@0"});
}

// While a dialog is open, input to the management window is answered by the guard: dialog to the
// front, one flash, one beep. A row clicked meanwhile is already marked in the view, so the guard
// also has to set the mark back from 5 to the remembered row 3.
TEST(ManagementWindow, TheGuardBringsTheDialogForwardAndUndoesTheBlockedSelection) {
    AppHarness h;
    LoadList(h, TwelveTitles());
    OpenManagement(h);
    SelectInManagement(h, 2, 3);
    ASSERT_EQ(h.app.RememberedTitleRow(), 3);
    ClickAndSettle(h, ManagementControls(h).addTitleButton);
    const WindowId dialog = h.app.Windows().titleDialog.id;
    ASSERT_NE(dialog, 0);
    // The rows are recorded to show that undoing the selection does not change the contents of the
    // view.
    const std::vector<std::string> rows = h.gui.RowTexts(ManagementControls(h).titleView);

    h.gui.ClickRow(ManagementControls(h).titleView, 5);
    h.Settle();
    EXPECT_EQ(h.gui.ForegroundWindow(), dialog);
    EXPECT_EQ(h.gui.Window(dialog).flashes, 1);
    EXPECT_EQ(h.gui.Beeps(), std::vector<BeepSound>{BeepSound::standard});
    EXPECT_EQ(h.gui.SelectedRow(ManagementControls(h).titleView), 3);
    EXPECT_EQ(h.app.RememberedTitleRow(), 3);
    EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView), rows);

    // A blocked button does nothing either.
    h.gui.Click(ManagementControls(h).closeButton);
    h.Settle();
    EXPECT_NE(h.app.Windows().management.id, 0);
    EXPECT_EQ(h.gui.Window(dialog).flashes, 2);

    // While the management window is not in the foreground its input is only dropped.
    h.gui.SwitchTo(h.app.Windows().management.id);
    // There is no Settle between the two switches, so when the program handles the activation the
    // window is no longer in front. The counts therefore stay at 2.
    h.gui.SwitchAway();
    h.Settle();
    EXPECT_EQ(h.gui.Beeps().size(), 2u);
    EXPECT_EQ(h.gui.Window(dialog).flashes, 2);
}

// Every control of the held window: a click, a key, a typed digit or a drop there changes
// nothing on screen or in the program, and the guard answers each with the dialog in front.
TEST(ManagementWindow, WhileADialogIsOpenTheWindowsControlsChangeNothing) {
    AppHarness h;
    LoadList(h, TwelveTitles());
    OpenManagement(h);
    SelectInManagement(h, 2, 3);
    // A copy of the options, since a reference into the program would change along with them and
    // the comparison below could not fail.
    const ListOptions before = h.app.List().Options;
    const ManagementWindow::Controls c = ManagementControls(h);
    const std::vector<bool> checks = {
        h.gui.IsChecked(c.modeOptions[0]), h.gui.IsChecked(c.modeOptions[1]),
        h.gui.IsChecked(c.modeOptions[2]), h.gui.IsChecked(c.keepArtistsApartBox)};
    const std::string maxPos = h.gui.GetText(c.maxPosField);
    ClickAndSettle(h, c.changeArtistButton);
    const WindowId dialog = h.app.Windows().artistDialog.id;
    ASSERT_NE(dialog, 0);

    const std::function<void()> actions[] = {
        [&] { h.gui.Click(c.modeOptions[2]); },      [&] { h.gui.Click(c.keepArtistsApartBox); },
        [&] { h.gui.StepSpinBox(c.volumeSpin, 3); }, [&] { h.gui.Type(c.maxPosField, "7"); },
        [&] { h.gui.ChooseItem(c.artistList, 0); },  [&] { h.gui.ClickRow(c.titleView, 0); },
    };
    int flashes = 0;
    for (const auto& act : actions) {
        act();
        h.Settle();
        EXPECT_EQ(h.gui.ForegroundWindow(), dialog);
        // The expected count rises by one per action, so an action that is answered twice or not
        // at all is caught where it happens.
        EXPECT_EQ(h.gui.Window(dialog).flashes, ++flashes);
    }
    EXPECT_EQ((std::vector<bool>{
                  h.gui.IsChecked(c.modeOptions[0]), h.gui.IsChecked(c.modeOptions[1]),
                  h.gui.IsChecked(c.modeOptions[2]), h.gui.IsChecked(c.keepArtistsApartBox)}),
              checks);
    EXPECT_EQ(h.gui.GetText(c.maxPosField), maxPos);
    EXPECT_EQ(h.gui.SelectedItem(c.artistList), 2);
    EXPECT_EQ(h.gui.SelectedRow(c.titleView), 3);
    EXPECT_EQ(h.app.List().Options.VolumeMode, before.VolumeMode);
    EXPECT_EQ(h.app.List().Options.GlobalVolume, before.GlobalVolume);
    EXPECT_EQ(h.app.List().Options.KeepArtistsApart, before.KeepArtistsApart);
    EXPECT_EQ(h.app.List().Options.MaxPos, before.MaxPos);
    // One beep for each of the six actions, matching the flashes.
    EXPECT_EQ(h.gui.Beeps().size(), std::size(actions));
}

// The window system may deliver a click into the blocked window in two parts: the window's
// activation, and the click on the row, in either order.
TEST(ManagementWindow, TheGuardUndoesABlockedRowClickWhicheverOfItsPartsComesFirst) {
    for (const bool activationFirst : {true, false}) {
        SCOPED_TRACE(activationFirst ? "activation first" : "selection first");
        AppHarness h;
        LoadList(h, TwelveTitles());
        OpenManagement(h);
        SelectInManagement(h, 2, 3);
        ClickAndSettle(h, ManagementControls(h).addTitleButton);
        const WindowId dialog = h.app.Windows().titleDialog.id;
        const WindowId management = h.app.Windows().management.id;
        const ControlId titles = ManagementControls(h).titleView;

        if (activationFirst) {
            h.gui.SwitchTo(management);
            h.Settle();
            // The second part is tested properly only if the guard has already answered the first.
            ASSERT_EQ(h.gui.ForegroundWindow(), dialog);
            h.gui.ClickRowWithoutActivation(titles, 5);
            h.Settle();
        } else {
            h.gui.ClickRowWithoutActivation(titles, 5);
            h.Settle();
            EXPECT_EQ(h.gui.SelectedRow(titles), 3) << "undone at once";
            h.gui.SwitchTo(management);
            h.Settle();
        }
        EXPECT_EQ(h.gui.SelectedRow(titles), 3);
        EXPECT_EQ(h.app.RememberedTitleRow(), 3);
        EXPECT_EQ(h.gui.ForegroundWindow(), dialog);
        // The two parts make up one click of the user, so they are answered by one flash and one
        // beep, not two.
        EXPECT_EQ(h.gui.Window(dialog).flashes, 1);
        EXPECT_EQ(h.gui.Beeps(), std::vector<BeepSound>{BeepSound::standard});
    }
}

// The owner ties a dialog to the management window instead of the main window. The three kinds are
// opened and cancelled one after the other.
TEST(ManagementWindow, ItsDialogsAreDialogsOfIt) {
    AppHarness h;
    LoadList(h, TwelveTitles());
    OpenManagement(h);
    SelectInManagement(h, 0, 0);
    // The dialog is given as a function and not as an id, because the id exists only while the
    // dialog is open; it is read once after opening and again after cancelling.
    const struct {
        ControlId button;
        WindowId (*dialog)(const WindowTable&);
        const char* cancel;
    } cases[] = {
        {ManagementControls(h).addArtistButton,
         [](const WindowTable& w) { return w.artistDialog.id; }, "Abbrechen"},
        {ManagementControls(h).changeTitleButton,
         [](const WindowTable& w) { return w.titleDialog.id; }, "Abbrechen"},
        {ManagementControls(h).deleteTitleButton,
         [](const WindowTable& w) { return w.confirmation.id; }, "Nein"},
    };
    for (const auto& c : cases) {
        ClickAndSettle(h, c.button);
        const WindowId dialog = c.dialog(h.app.Windows());
        ASSERT_NE(dialog, 0);
        EXPECT_EQ(h.gui.Window(dialog).owner, h.app.Windows().management.id)
            << h.gui.WindowTitle(dialog);
        ClickAndSettle(h, h.gui.FindControl(dialog, c.cancel));
        // The dialog must be gone before the next case, or the guard would block the next button.
        ASSERT_EQ(c.dialog(h.app.Windows()), 0);
    }
}

// The title view is open while the titles rotate, so its position column has to be updated by the
// player and not by an action in the window.
TEST(ManagementWindow, ThePositionColumnFollowsEveryRotation) {
    AppHarness h;
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"kurz", 2'000}, {"lang", 60'000}, {"mittel", 30'000}}}};
    h.ForceDraws({0, 0});  // "kurz" next after loading, then "lang"
    LoadList(h, plan);
    OpenManagement(h);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    // "kurz" ends after 2,000 ms, and "lang", with its 60 seconds, is still playing when the cells
    // are read.
    h.Wait(2'400);
    ASSERT_EQ(h.Text(h.MainControls().titleLabel), "lang");
    // p = 3 - 1 = 2 for the played title; the others stay at 0.
    EXPECT_EQ(h.gui.CellText(ManagementControls(h).titleView, 0, 2), "2");
    EXPECT_EQ(h.gui.CellText(ManagementControls(h).titleView, 1, 2), "0");
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: kurz@2, lang@0, mittel@0"});
}

// The chooser does not block the management window as its dialogs do: the button still works while
// it is open, and a second press brings the same window forward.
TEST(ManagementWindow, TheChooserButtonOpensTheChooserOnTheLoadedListOrBringsItForward) {
    AppHarness h;
    h.WriteList("a.dat", TwelveTitles());
    h.WriteList("b.dat", TwelveTitles());
    h.WriteProgramData({{"Erste", "a.dat"}, {"Zweite", "b.dat"}});
    h.StartAndLoad(2);
    OpenManagement(h);
    ClickAndSettle(h, ManagementControls(h).chooserButton);
    const WindowId chooser = h.app.Windows().chooser.id;
    ASSERT_NE(chooser, 0);
    // The choices count the lists from 1, so 2 is "Zweite", the list loaded at the start, and 1
    // below is "Erste".
    EXPECT_EQ(h.gui.SelectedItem(h.ChooserControls().listChoice), 2);
    h.gui.SwitchTo(h.app.Windows().management.id);
    ClickAndSettle(h, ManagementControls(h).chooserButton);
    EXPECT_EQ(h.app.Windows().chooser.id, chooser);
    EXPECT_EQ(h.gui.ForegroundWindow(), chooser);

    // Loading the other list closes the window without saving.
    h.gui.Type(ManagementControls(h).maxPosField, "9");
    // The content is recorded after the 9 was typed, so the comparison shows that switching lists
    // discards the typed value instead of writing it to the list being left.
    const std::string before = FileContent("b.dat");
    h.gui.ChooseItem(h.ChooserControls().listChoice, 1);
    h.Settle();
    h.Press(chooser, kAcceptText);
    EXPECT_EQ(h.app.Windows().management.id, 0);
    EXPECT_EQ(FileContent("b.dat"), before);
}

// The window keeps its id, so it is the same one, with whatever it held, and not a new one in its
// place.
TEST(ManagementWindow, VerwaltenBringsAMinimisedWindowBackInsteadOfOpeningASecond) {
    AppHarness h;
    LoadList(h, TwelveTitles());
    OpenManagement(h);
    const WindowId window = h.app.Windows().management.id;
    h.gui.Minimise(window);
    h.gui.Click(h.MainControls().manageButton);
    h.Settle();
    EXPECT_EQ(h.app.Windows().management.id, window);
    EXPECT_FALSE(h.gui.Window(window).minimised);
    EXPECT_EQ(h.gui.ForegroundWindow(), window);
    // The two windows are the main window and the management window.
    EXPECT_EQ(h.gui.OpenWindows().size(), 2u);
}

}  // namespace
}  // namespace tonvaro::testing
