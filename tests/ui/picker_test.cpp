// The title picker: its layout, the grey rows of missing files, the state of "Auswählen", the
// choice of the next title, and what happens when the list changed behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "playback/player.h"
#include "ui/app_harness.h"
#include "ui/list_views.h"

namespace tonvaro::testing {
namespace {

// As the artist dialog adds one: in memory, in name order.
void AddEmptyArtist(AppHarness& h, std::string name) {
    h.app.List().AddArtist().Name = std::move(name);
    // The sort goes by name, so the name must be set first. "Leer" lands between "Band" and
    // "Solo", at index 1.
    SortArtists(h.app.List());
}

// Drives the title picker through the main window's button and the fake controls. The helpers that
// click or choose end with Settle, so that the expectations after them see the result. Picker and
// Controls are read anew at each call, because some tests close the picker and open it again. The
// outcome of a choice is read from the list's NextTitle and from the main window's line, which
// NextLine returns.
class PickerTest : public ::testing::Test {
  protected:
    void Load(const ListSpec& plan, std::vector<std::uint32_t> draws = {}) {
        h.WriteList("liste.dat", plan);
        h.WriteProgramData({{"Liste", "liste.dat"}});
        // Set before the start, since a title to play next exists as soon as the list is loaded.
        h.ForceDraws(std::move(draws));
        h.StartAndLoad();
    }
    // Band (three titles, the second missing), Leer (no titles: only an artist added since the
    // load has none) and Solo (one title).
    void LoadBands(std::vector<std::uint32_t> draws = {}) {
        ListSpec plan;
        plan.options.MaxPos = 5;
        // Positions are 1, 4 and 7 with MaxPos 5, so drei lies beyond the limit, and zwei is the
        // missing file. The spec gives Position before Priorität, the picker's columns the
        // reverse: eins with 1, 2 shows as "eins | 2 | 1 | 100 | 200 | v1".
        plan.artists = {{"Band",
                         {{"eins", 3'000, false, 1, 2, 100, 200, 0, "v1"},
                          {"zwei", 3'000, true, 4},
                          {"drei", 3'000, false, 7, 9}}},
                        {"Solo", {{"Lied"}}}};
        Load(plan, std::move(draws));
        // Must follow the load: the artist exists in memory only, not in the list file. Afterwards
        // the indexes are Band 0, Leer 1, Solo 2.
        AddEmptyArtist(h, "Leer");
    }
    void OpenPicker() {
        h.gui.Click(h.MainControls().pickButton);
        h.Settle();
        ASSERT_NE(h.app.Windows().titlePicker.id, 0);
    }
    [[nodiscard]] WindowId Picker() const { return h.Picker(); }
    [[nodiscard]] TitlePicker::Controls Controls() const { return h.PickerControls(); }
    void ClickRow(int row) {
        h.gui.ClickRow(Controls().titleView, row);
        h.Settle();
    }
    void ChooseArtist(int index) {
        h.gui.ChooseItem(Controls().artistChoice, index);
        h.Settle();
    }
    void Click(ControlId control) {
        h.gui.Click(control);
        h.Settle();
    }
    [[nodiscard]] bool ChooseEnabled() { return h.gui.IsEnabled(Controls().chooseButton); }
    [[nodiscard]] std::string NextLine() const { return h.Text(h.MainControls().nextTitleLabel); }

    AppHarness h;
};

TEST_F(PickerTest, OpensWithItsLayoutTheFirstArtistAndItsTitles) {
    LoadBands();
    OpenPicker();
    const FakeWindow& window = h.gui.Window(Picker());
    ExpectShownCentredWindow(window, "Tonvaro - Titel auswählen", 290, 305);
    EXPECT_EQ(h.gui.ForegroundWindow(), Picker());

    struct Expected {
        ControlKind kind;
        Rect rect;
        std::string text;
    };
    // The filter's row on top; the rest as before, one row lower.
    const Expected controls[] = {
        {ControlKind::staticText, {10, 13, 70, 17}, "Filter:"},
        {ControlKind::edit, {80, 10, 200, 20}, ""},
        {ControlKind::staticText, {10, 38, 70, 17}, "Interpret:"},
        {ControlKind::dropDown, {80, 35, 200, 20 * 3 + 20}, ""},
        {ControlKind::listView, {10, 57, 270, 210}, ""},
        {ControlKind::button, {10, 277, 135, 25}, Utf8ToWindows1252("Auswählen")},
        {ControlKind::button, {145, 277, 135, 25}, "Abbrechen"},
    };
    // An ASSERT, since the loop below indexes the window's controls by the length of the expected
    // table. The table's drop-down height of 80 is 20 for each of the three artists, the empty one
    // included, plus 20.
    ASSERT_EQ(window.controls.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const FakeControl& control = h.gui.Control(window.controls[i]);
        EXPECT_EQ(control.kind, controls[i].kind) << i;
        EXPECT_EQ(control.rect, controls[i].rect) << i;
        EXPECT_EQ(control.text, controls[i].text) << i;
        // Only the filter field has a tooltip.
        EXPECT_EQ(control.toolTip.empty(), i != 1) << i;
    }
    // The filter has the focus, so typing searches at once without a click.
    EXPECT_EQ(window.focus, Controls().filterField);
    std::vector<std::string> columns;
    for (const ListColumn& column : h.gui.Control(Controls().titleView).columns) {
        columns.push_back(column.header + " " + std::to_string(column.width));
    }
    EXPECT_EQ(columns,
              (std::vector<std::string>{"Titel 100", Utf8ToWindows1252("Priorität 60"), "Pos. 40",
                                        "StartOffset 70", "EndOffset 70", "ID 100"}));

    EXPECT_EQ(h.gui.ItemTexts(Controls().artistChoice),
              (std::vector<std::string>{"Band", "Leer", "Solo"}));
    EXPECT_EQ(h.gui.SelectedItem(Controls().artistChoice), 0);
    EXPECT_EQ(h.gui.RowTexts(Controls().titleView),
              (std::vector<std::string>{"eins | 2 | 1 | 100 | 200 | v1", "zwei | 0 | 4 | 0 | 0 | ",
                                        "drei | 9 | 7 | 0 | 0 | "}));
    // The first row is selected on opening, so "Auswählen" works without a click on a row.
    EXPECT_EQ(h.gui.SelectedRow(Controls().titleView), 0);
    EXPECT_TRUE(ChooseEnabled());
}

TEST_F(PickerTest, TheFilterFindsTitlesOfEveryArtistByWordsWithoutCaseAndAccents) {
    ListSpec plan;
    // Regen is the missing title. The artists stay in the order written here, Müller before Band,
    // and the found rows are expected in that order.
    plan.artists = {{Utf8ToWindows1252("Müller"), {{"Sonne"}, {"Regen", 3'000, true}}},
                    {"Band", {{Utf8ToWindows1252("Über Müllberge")}, {"Wind"}}},
                    {"Solo", {{"Lied"}}}};
    Load(plan);
    OpenPicker();
    const ControlId filter = Controls().filterField;
    const ControlId titles = Controls().titleView;
    struct Case {
        const char* typed;              // UTF-8
        std::vector<std::string> rows;  // UTF-8
    };
    const Case cases[] = {
        {"mull", {"Müller - Sonne", "Müller - Regen", "Band - Über Müllberge"}},
        {"MÜLL reg", {"Müller - Regen"}},
        {"uber", {"Band - Über Müllberge"}},
        {"nichts", {}},
    };
    // "mull" matches the artist Müller, and so both of its titles, but also a title of Band. "MÜLL
    // reg" needs one word from the artist and one from the title, and its sole hit is the missing
    // Regen, so the button is disabled. "nichts" finds no row, which leaves no selection, -1, and
    // a disabled button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        h.gui.ReplaceText(filter, Utf8ToWindows1252(c.typed));
        h.Settle();
        std::vector<std::string> rows;
        for (int row = 0; row < h.gui.RowCount(titles); ++row) {
            // While a filter is set, the first column holds "artist - title"; without one it holds
            // the bare title.
            rows.push_back(h.gui.CellText(titles, row, 0));
        }
        std::vector<std::string> expected;
        for (const std::string& row : c.rows) {
            expected.push_back(Utf8ToWindows1252(row));
        }
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(h.gui.SelectedRow(titles), c.rows.empty() ? -1 : 0);
        // "Auswählen" follows the first row, which is grey for a missing file.
        EXPECT_EQ(ChooseEnabled(),
                  !c.rows.empty() && h.gui.RowTextColour(titles, 0) == std::nullopt);
    }

    // The missing title is grey among the found ones, and cannot be chosen.
    h.gui.ReplaceText(filter, "m");
    h.Settle();
    // "m" finds the same three rows as "mull" did, so row 1 is the missing Regen.
    EXPECT_EQ(h.gui.RowTextColour(titles, 1), kGreyedRow);
    ClickRow(1);
    EXPECT_FALSE(ChooseEnabled());

    // Enter picks the first row of what the filter found.
    h.gui.ReplaceText(filter, "wind");
    h.Settle();
    // Enter goes to the window, with no row clicked after the filter changed. It takes the
    // selected first row and closes the picker as the button would.
    h.gui.PressEnter(Picker());
    h.Settle();
    EXPECT_EQ(h.app.Windows().titlePicker.id, 0);
    EXPECT_EQ(NextLine(), Utf8ToWindows1252("nächster Titel: Band - Wind"));
}

TEST_F(PickerTest, EscapeEmptiesTheFilterThenCloses) {
    LoadBands();
    OpenPicker();
    const ControlId filter = Controls().filterField;
    h.gui.Type(filter, "lied");
    h.Settle();
    // Makes sure the filter is in effect; otherwise the three rows expected after Escape would
    // prove nothing.
    ASSERT_EQ(h.gui.RowCount(Controls().titleView), 1);
    h.gui.PressEscape(Picker());
    h.Settle();
    EXPECT_EQ(h.gui.GetText(filter), "");
    // Emptying the filter returns to the artist chosen in the drop-down, here still Band, the
    // first one.
    EXPECT_EQ(h.gui.RowTexts(Controls().titleView).size(), 3u) << "Band's titles again";
    EXPECT_NE(h.app.Windows().titlePicker.id, 0);
    h.gui.PressEscape(Picker());
    h.Settle();
    EXPECT_EQ(h.app.Windows().titlePicker.id, 0);
}

TEST_F(PickerTest, ChoosingAnArtistLeavesTheFilter) {
    LoadBands();
    OpenPicker();
    h.gui.Type(Controls().filterField, "lied");
    h.Settle();
    // Band is already the selected artist, yet choosing it again still empties the filter and
    // brings back its own titles.
    ChooseArtist(0);
    EXPECT_EQ(h.gui.GetText(Controls().filterField), "");
    EXPECT_EQ(h.gui.CellText(Controls().titleView, 0, 0), "eins");
    // No row was clicked: the first row is selected after the filter is left, so this chooses
    // eins.
    Click(Controls().chooseButton);
    EXPECT_EQ(NextLine(), Utf8ToWindows1252("nächster Titel: Band - eins"));
}

TEST_F(PickerTest, TheMissingTitleIsGreyAndOnlyPresentTitlesEnableAuswaehlen) {
    LoadBands();
    OpenPicker();
    const ControlId titles = Controls().titleView;
    EXPECT_EQ(h.gui.RowTextColour(titles, 0), std::nullopt);
    // Written as numbers, where other tests use kGreyedRow, so that the colour itself is pinned.
    EXPECT_EQ(h.gui.RowTextColour(titles, 1), (Rgb{191, 191, 191}));
    EXPECT_EQ(h.gui.RowTextColour(titles, 2), std::nullopt);

    ClickRow(1);
    EXPECT_FALSE(ChooseEnabled());
    Click(Controls().chooseButton);  // a disabled button reaches only its window
    ClickRow(0);
    EXPECT_TRUE(ChooseEnabled());
    ClickRow(1);
    // A second click on the same grey row must not switch the button back on.
    ClickRow(1);
    EXPECT_FALSE(ChooseEnabled());
    ClickRow(2);
    EXPECT_TRUE(ChooseEnabled());

    // Kept because the program's own id for the picker is 0 once it is closed, while the check on
    // the window needs the old one.
    const WindowId picker = Picker();
    Click(Controls().chooseButton);
    EXPECT_EQ(h.app.Windows().titlePicker.id, 0);
    EXPECT_FALSE(h.gui.IsOpen(picker));
    // An ASSERT, as the next line dereferences the title.
    ASSERT_NE(h.app.List().NextTitle(), nullptr);
    EXPECT_EQ(h.app.List().NextTitle()->Titel, "drei");
    EXPECT_EQ(h.app.List().NextArtist()->Name, "Band");
    EXPECT_EQ(NextLine(), Utf8ToWindows1252("nächster Titel: Band - drei"));

    // It plays next although its Position lies beyond MaxPos.
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    // drei has Position 7 and MaxPos is 5: the choice overrides the limit that holds for drawn
    // titles.
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "drei");
}

TEST_F(PickerTest, AGreyFirstRowLeavesAuswaehlenEnabledButChoosesNothing) {
    ListSpec plan;
    plan.artists = {{"A", {{"fehlt", 3'000, true}, {"da"}}}};
    Load(plan);
    // The missing title is not picked on loading, so the line already names "da" and must stay as
    // it is.
    const std::string before = NextLine();
    OpenPicker();
    EXPECT_EQ(h.gui.RowTextColour(Controls().titleView, 0), kGreyedRow);
    // On opening, the button is enabled although the selected row is grey; a click on a grey row
    // or a filter with a grey first row disables it. The press itself must therefore refuse a
    // missing title: the picker stays open and the next title is kept.
    EXPECT_TRUE(ChooseEnabled());
    Click(Controls().chooseButton);
    EXPECT_NE(h.app.Windows().titlePicker.id, 0);
    EXPECT_EQ(h.app.List().NextTitle()->Titel, "da");
    EXPECT_EQ(NextLine(), before);
}

TEST_F(PickerTest, ThePlayingTitleCanBeChosenAndPlaysAgainAfterItself) {
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"eins", 3'000}, {"zwei", 3'000}}}};
    // The draws make eins play and zwei come next, so choosing eins has to replace a next title
    // that is already set.
    Load(plan, {0, 0});
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    ASSERT_EQ(h.Text(h.MainControls().titleLabel), "eins");
    ASSERT_EQ(h.app.List().NextTitle()->Titel, "zwei");

    OpenPicker();
    Click(Controls().chooseButton);  // row 0: the playing title
    EXPECT_EQ(h.app.Windows().titlePicker.id, 0);
    // Both pointers denote the same title object, not merely titles of equal name.
    EXPECT_EQ(h.app.List().NextTitle(), h.app.List().CurrentTitle());
    EXPECT_EQ(NextLine(), Utf8ToWindows1252("nächster Titel: A - eins"));
    // The 3,000 ms of eins and 300 more: by now it has ended and started again.
    h.Wait(3'300);
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "eins");
    EXPECT_EQ(h.sound.OpenStreams(), 2) << "eins, and zwei queued after it";
}

TEST_F(PickerTest, AnArtistWithoutTitlesEmptiesTheViewAndAuswaehlenKeepsItsStateButDoesNothing) {
    LoadBands();
    OpenPicker();
    // No draw is forced, so the test does not say which title this is; it only checks that the
    // pointer stays the same.
    Title* next = h.app.List().NextTitle();
    ChooseArtist(1);
    EXPECT_EQ(h.gui.RowCount(Controls().titleView), 0);
    EXPECT_EQ(h.gui.SelectedRow(Controls().titleView), -1);
    // Changing the artist leaves the button's state alone: it is still enabled from the opening.
    // With no row selected, the press finds nothing to choose.
    EXPECT_TRUE(ChooseEnabled());
    Click(Controls().chooseButton);
    EXPECT_NE(h.app.Windows().titlePicker.id, 0);
    EXPECT_EQ(h.app.List().NextTitle(), next);

    // Back to the first artist: with no row selected, its first row is.
    ChooseArtist(0);
    EXPECT_EQ(h.gui.SelectedRow(Controls().titleView), 0);
    // Selects the grey zwei, which disables the button. The next artist then inherits both the row
    // number 1 and the disabled state. Solo has row 0 only, so nothing is selected, and the button
    // stays disabled although Lied is present.
    ClickRow(1);
    ChooseArtist(2);
    EXPECT_EQ(h.gui.RowTexts(Controls().titleView),
              std::vector<std::string>{"Lied | 0 | 0 | 0 | 0 | "});
    EXPECT_EQ(h.gui.SelectedRow(Controls().titleView), -1) << "row 1 lies beyond one title";
    EXPECT_FALSE(ChooseEnabled()) << "the grey row's state is kept";
}

TEST_F(PickerTest, ListsWithoutArtistsOrWithoutTitlesOpenEmptyWithAuswaehlenDisabled) {
    // The loop value is both the case and the expected number of entries. The drop-down's height
    // follows it: 20 with no artist, 40 with one.
    for (const int artists : {0, 1}) {
        AppHarness local;
        local.WriteList("liste.dat", ListSpec{});
        local.WriteProgramData({{"Liste", "liste.dat"}});
        local.StartAndLoad();
        if (artists == 1) {
            AddEmptyArtist(local, "Niemand");
        }
        local.gui.Click(local.MainControls().pickButton);
        local.Settle();
        const WindowId picker = local.app.Windows().titlePicker.id;
        ASSERT_NE(picker, 0);
        EXPECT_EQ(local.gui.ItemCount(local.PickerControls().artistChoice), artists);
        EXPECT_EQ(local.gui.RowCount(local.PickerControls().titleView), 0);
        // Unlike an empty artist chosen later, which keeps an enabled button, a picker that opens
        // without rows starts with it disabled.
        EXPECT_FALSE(local.gui.IsEnabled(local.PickerControls().chooseButton));
        EXPECT_EQ(local.gui.Control(local.PickerControls().artistChoice).rect.height,
                  20 * artists + 20);
    }
}

TEST_F(PickerTest, AuswahlBringsTheOpenPickerForwardUnchanged) {
    LoadBands();
    OpenPicker();
    const WindowId picker = Picker();
    // Moves away from the first artist, so that a picker built anew or reset would show up as
    // index 0 instead of 2.
    ChooseArtist(2);
    h.gui.Minimise(picker);
    h.gui.Click(h.MainControls().pickButton);
    h.Settle();
    EXPECT_EQ(Picker(), picker);
    EXPECT_FALSE(h.gui.Window(picker).minimised);
    EXPECT_EQ(h.gui.ForegroundWindow(), picker);
    EXPECT_EQ(h.gui.SelectedItem(Controls().artistChoice), 2);
    int pickers = 0;
    for (const WindowId window : h.gui.OpenWindows()) {
        // The comparison adds 1 for each window with the picker's title; other open windows add 0.
        pickers += h.gui.WindowTitle(window) == Utf8ToWindows1252("Tonvaro - Titel auswählen");
    }
    EXPECT_EQ(pickers, 1);
}

TEST_F(PickerTest, AbbrechenAndTheCloseBoxCloseWithoutChoosing) {
    LoadBands({0});
    Title* next = h.app.List().NextTitle();
    OpenPicker();
    // drei is present and can be chosen, and with Position 7 beyond MaxPos 5 it is not the title
    // drawn on loading. Had closing taken over the selected row, the next title would differ.
    ClickRow(2);
    Click(Controls().cancelButton);
    EXPECT_EQ(h.app.Windows().titlePicker.id, 0);
    OpenPicker();
    ClickRow(2);
    h.gui.ClickCloseBox(Picker());
    h.Settle();
    EXPECT_EQ(h.app.Windows().titlePicker.id, 0);
    EXPECT_EQ(h.app.List().NextTitle(), next);
}

TEST_F(PickerTest, RowsAndArtistsDeletedMeanwhileChooseNothing) {
    LoadBands({0});
    OpenPicker();
    ClickRow(2);
    TitleList& list = h.app.List();
    Player& player = h.app.Player();
    Artist& band = *list.Artists()[0];

    // The third title goes as the management window deletes it; the picker still shows it.
    player.RemoveTitle(band, 2);
    // Read after the removal, so that the comparison below judges the button press alone.
    Title* next = list.NextTitle();
    EXPECT_EQ(h.gui.RowCount(Controls().titleView), 3);
    // The selected row is still 2, but Band now has just the titles 0 and 1, so the row denotes
    // nothing.
    Click(Controls().chooseButton);
    EXPECT_NE(h.app.Windows().titlePicker.id, 0);
    EXPECT_EQ(list.NextTitle(), next);

    // Every artist after the first goes: the selected "Solo" entry denotes none any more.
    ChooseArtist(2);
    ClickRow(0);
    // From the highest index down, so the remaining index stays valid. Counting up, removing 1
    // would move Solo there and leave no artist at 2.
    for (int i = 2; i >= 1; --i) {
        player.RemoveArtist(*list.Artists()[static_cast<std::size_t>(i)]);
    }
    // Read again, because the title it pointed to may have gone with its artist.
    next = list.NextTitle();
    // A disabled button would not reach the code that has to cope with the deleted artist, and the
    // test would pass for nothing.
    ASSERT_TRUE(ChooseEnabled());
    Click(Controls().chooseButton);
    EXPECT_NE(h.app.Windows().titlePicker.id, 0);
    EXPECT_EQ(list.NextTitle(), next);
}

TEST_F(PickerTest, LoadingAnotherListClosesThePickerAndTheOverview) {
    ListSpec first;
    first.artists = {{"Erste", {{"x"}}}};
    ListSpec other;
    other.artists = {{"Andere", {{"y"}}}};
    // Written here and not through Load, which knows a single list.
    h.WriteList("liste.dat", first);
    h.WriteList("andere.dat", other);
    h.WriteProgramData({{"Liste", "liste.dat"}, {"Andere", "andere.dat"}});
    h.StartAndLoad(1);
    OpenPicker();
    h.app.OpenOverview();
    h.Settle();
    // As the management window's "Liste laden/erstellen" reopens the chooser.
    h.app.OpenChooser();
    h.Settle();
    // Entry 2 is "Andere", the second list of the program data; the index counts from 0, so one
    // entry stands ahead of the lists.
    h.gui.ChooseItem(h.ChooserControls().listChoice, 2);
    h.Settle();
    h.Press(h.Chooser(), Utf8ToWindows1252("Übernehmen"));
    // Both windows show titles of the list that has just been replaced, so neither may stay open.
    EXPECT_EQ(h.app.Windows().titlePicker.id, 0);
    EXPECT_EQ(h.app.Windows().overview.id, 0);
    // Confirms that the other list was really loaded, not just that the windows closed.
    EXPECT_EQ(h.app.List().Artists()[0]->Name, "Andere");
}

}  // namespace
}  // namespace tonvaro::testing
