// The overview of all titles: its layout and title, the order by position, the artist of each
// title, and a snapshot that later changes do not reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "playback/player.h"
#include "ui/app_harness.h"

namespace tonvaro::testing {
namespace {

// Runs the program on the harness's fake windows and reads back what its overview window shows.
// Load writes a list and the program data that names it, then starts the program; OpenOverview
// opens the window, and Rows returns each row of the list view as one string, its cells joined by
// " | ". Overview and View ask for the ids anew at each call, so they still fit after the window
// was closed and opened again; Overview gives 0 while it is closed.
class OverviewTest : public ::testing::Test {
  protected:
    void Load(const ListSpec& plan, std::vector<std::uint32_t> draws = {}) {
        h.WriteList("liste.dat", plan);
        h.WriteProgramData({{"Liste", "liste.dat"}});
        // The draws must be set before the start, because loading already picks the title that
        // plays next.
        h.ForceDraws(std::move(draws));
        h.StartAndLoad();
    }
    // What the management window's "Übersicht aller Titel" does while the overview is closed.
    void OpenOverview() {
        // A failed ASSERT leaves this helper, not the test that called it. The check for 0 makes
        // sure that the id found below belongs to a window opened here.
        ASSERT_EQ(h.app.Windows().overview.id, 0);
        h.app.OpenOverview();
        h.Settle();
        ASSERT_NE(Overview(), 0);
    }
    [[nodiscard]] WindowId Overview() const { return h.app.Windows().overview.id; }
    [[nodiscard]] ControlId View() const { return h.Windows().overview.controls.titleView; }
    [[nodiscard]] std::vector<std::string> Rows() const { return h.gui.RowTexts(View()); }

    AppHarness h;
};

TEST_F(OverviewTest, TwelveTitlesInTheTitleAndRowsByPositionNegativeFirst) {
    ListSpec plan;
    // After the name and length come the missing flag, Position, Priorität, StartOffset,
    // EndOffset, a value that no row shows, and the ID. So a1 with 5, 1, 10, 20 and "id1" is
    // expected as "5 | Alpha | a1 | 1 | 10 | 20 | id1". The positions interleave the three
    // artists, so rows grouped by artist would fail.
    plan.artists = {{"Alpha",
                     {{"a1", 1000, false, 5, 1, 10, 20, 0, "id1"},
                      {"a2", 1000, false, 0},
                      {"a3", 1000, true, 11},
                      {"a4", 1000, false, 3}}},
                    {"Beta",
                     {{"b1", 1000, false, -2, 4},
                      {"b2", 1000, false, 7},
                      {"b3", 1000, false, 1, -3, -5, -6, 0, "x y&z"},
                      {"b4", 1000, false, 9}}},
                    {"Gamma",
                     {{"g1", 1000, false, 2},
                      {"g2", 1000, false, 10},
                      {"g3", 1000, false, 4},
                      {"g4", 1000, false, 8}}}};
    Load(plan);
    OpenOverview();
    const FakeWindow& window = h.gui.Window(Overview());
    // The filter's row on top, the list view below it.
    ExpectShownCentredWindow(window, "Tonvaro - Titelübersicht (12)", 460, 525);
    ASSERT_EQ(window.controls.size(), 3u);
    EXPECT_EQ(h.gui.Control(window.controls[0]).text, "Filter:");
    const FakeControl& filter = h.gui.Control(h.Windows().overview.controls.filterField);
    EXPECT_EQ(filter.kind, ControlKind::edit);
    EXPECT_EQ(filter.rect, (Rect{50, 2, 400, 20}));
    const FakeControl& view = h.gui.Control(View());
    EXPECT_EQ(view.kind, ControlKind::listView);
    // The view begins at 25, under the filter's row, and its height of 500 fills the window's 525.
    EXPECT_EQ(view.rect, (Rect{0, 25, 460, 500}));
    EXPECT_EQ(view.toolTip, "");
    std::vector<std::string> columns;
    for (const ListColumn& column : view.columns) {
        // The position column has an empty header, so its entry is just a space and the width: "
        // 30".
        columns.push_back(column.header + " " + std::to_string(column.width));
    }
    EXPECT_EQ(columns, (std::vector<std::string>{" 30", "Interpret 100", "Titel 100",
                                                 Utf8ToWindows1252("Priorität 60"),
                                                 "StartOffset 70", "EndOffset 70", "ID 95"}));
    // Positions sort as numbers: 10 and 11 come after 9, where a text sort would put them after 1.
    // Position 6 is taken by no title and leaves no empty row. A title without an ID ends in a
    // bare separator.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "-2 | Beta | b1 | 4 | 0 | 0 | ",
                          "0 | Alpha | a2 | 0 | 0 | 0 | ",
                          "1 | Beta | b3 | -3 | -5 | -6 | x y&z",
                          "2 | Gamma | g1 | 0 | 0 | 0 | ",
                          "3 | Alpha | a4 | 0 | 0 | 0 | ",
                          "4 | Gamma | g3 | 0 | 0 | 0 | ",
                          "5 | Alpha | a1 | 1 | 10 | 20 | id1",
                          "7 | Beta | b2 | 0 | 0 | 0 | ",
                          "8 | Gamma | g4 | 0 | 0 | 0 | ",
                          "9 | Beta | b4 | 0 | 0 | 0 | ",
                          "10 | Gamma | g2 | 0 | 0 | 0 | ",
                          "11 | Alpha | a3 | 0 | 0 | 0 | ",
                      }));
    for (int row = 0; row < 12; ++row) {
        // The missing title is a3, in row 11. No row has a colour of its own here, whereas the
        // picker greys such a title.
        EXPECT_EQ(h.gui.RowTextColour(View(), row), std::nullopt) << "a missing file is not grey";
    }
}

TEST_F(OverviewTest, TheFilterKeepsThePositionOrderAndEscapeEmptiesItThenCloses) {
    ListSpec plan;
    plan.artists = {
        {Utf8ToWindows1252("Müller"), {{"Sonne", 1000, false, 5}, {"Regen", 1000, false, 1}}},
        {"Band", {{"Wind", 1000, false, 3}, {Utf8ToWindows1252("Mühle"), 1000, false, 0}}}};
    Load(plan);
    OpenOverview();
    const ControlId filter = h.Windows().overview.controls.filterField;
    // Case and accents are ignored, so "MUL" is found in "Müller" and brings both of that artist's
    // titles. "Mühle" has no "mul" and drops out. Regen at 1 comes before Sonne at 5, although the
    // list file has them the other way round.
    h.gui.Type(filter, "MUL");
    h.Settle();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{Utf8ToWindows1252("1 | Müller | Regen | 0 | 0 | 0 | "),
                                        Utf8ToWindows1252("5 | Müller | Sonne | 0 | 0 | 0 | ")}));
    // Each word must be found, but they may be spread over artist and title: "band" matches the
    // artist and "muh" the title "Mühle". "Wind" has the first word only.
    h.gui.ReplaceText(filter, "band muh");
    h.Settle();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{Utf8ToWindows1252("0 | Band | Mühle | 0 | 0 | 0 | ")}));
    // While the filter holds text, Escape empties it and all four rows return; only the next
    // Escape closes the window.
    h.gui.PressEscape(Overview());
    h.Settle();
    EXPECT_EQ(h.gui.GetText(filter), "");
    EXPECT_EQ(Rows().size(), 4u);
    h.gui.PressEscape(Overview());
    h.Settle();
    EXPECT_EQ(h.Windows().overview.id, 0);
}

TEST_F(OverviewTest, AnEmptyListGivesAnEmptyOverviewWithZeroInTheTitle) {
    for (const bool withArtist : {false, true}) {
        // Each round needs a program of its own, so the fixture's h and its helpers, which act on
        // h, are not used here.
        AppHarness local;
        local.WriteList("liste.dat", ListSpec{});
        local.WriteProgramData({{"Liste", "liste.dat"}});
        local.StartAndLoad();
        if (withArtist) {
            local.app.List().AddArtist().Name = "Niemand";  // as the artist dialog adds one
        }
        local.app.OpenOverview();
        local.Settle();
        const WindowId overview = local.app.Windows().overview.id;
        // The number counts titles, not artists: it stays 0 in the round with "Niemand".
        EXPECT_EQ(local.gui.WindowTitle(overview),
                  Utf8ToWindows1252("Tonvaro - Titelübersicht (0)"));
        EXPECT_EQ(local.gui.RowCount(local.Windows().overview.controls.titleView), 0);
    }
}

TEST_F(OverviewTest, ARenamedArtistThatMovedInTheNameOrderKeepsItsOwnTitles) {
    ListSpec plan;
    plan.artists = {{"Alpha", {{"a1", 1000, false, 2}, {"a2", 1000, false, 4}}},
                    {"Beta", {{"b1", 1000, false, 1}, {"b2", 1000, false, 3}}}};
    Load(plan);
    // As the artist dialog renames: the name, then the artists sorted; the titles stay put.
    TitleList& list = h.app.List();
    // After the sort the artists stand as Beta, Zeta, while the titles still begin with a1.
    // Matching titles to artists by their order would now give a1 to Beta; the rows must show it
    // under Zeta.
    list.Artists()[0]->Name = "Zeta";
    SortArtists(list);
    // These two checks establish that the orders of artists and titles really differ before the
    // overview is opened.
    ASSERT_EQ(list.Artists()[0]->Name, "Beta");
    ASSERT_EQ(list.Titles().front()->Titel, "a1");
    OpenOverview();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "1 | Beta | b1 | 0 | 0 | 0 | ",
                          "2 | Zeta | a1 | 0 | 0 | 0 | ",
                          "3 | Beta | b2 | 0 | 0 | 0 | ",
                          "4 | Zeta | a2 | 0 | 0 | 0 | ",
                      }));
}

TEST_F(OverviewTest, IsASnapshotThatAnEndedTitleDoesNotChange) {
    ListSpec plan;
    plan.options.MaxPos = 1;
    plan.options.lastPos = 2;
    plan.artists = {{"A", {{"eins", 3'000, false, 0}, {"zwei", 3'000, false, 1}}},
                    {"B", {{"drei", 3'000, false, 2}}}};
    // The two draws make eins play first and zwei follow it.
    Load(plan, {0, 0});
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    ASSERT_EQ(h.Text(h.MainControls().titleLabel), "eins");
    OpenOverview();
    const WindowId overview = Overview();
    // Kept as a copy of the texts, to be compared after the positions have changed.
    const std::vector<std::string> before = Rows();
    EXPECT_EQ(before, (std::vector<std::string>{"0 | A | eins | 0 | 0 | 0 | ",
                                                "1 | A | zwei | 0 | 0 | 0 | ",
                                                "2 | B | drei | 0 | 0 | 0 | "}));

    // eins lasts 3,000 ms, so this ends 300 ms into zwei. zwei has not been rotated yet when the
    // overview is opened again below.
    h.Wait(3'300);
    ASSERT_EQ(h.Text(h.MainControls().titleLabel), "zwei");
    ASSERT_NE(h.app.List().Titles().front()->Position, 0) << "the rotation moved eins";
    h.gui.ClickRow(View(), 2);  // the overview ignores its list view
    h.Settle();
    // The same id shows that the window stayed open and was not replaced by a fresh one with equal
    // rows.
    EXPECT_EQ(Overview(), overview);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(h.gui.WindowTitle(overview), Utf8ToWindows1252("Tonvaro - Titelübersicht (3)"));

    // Closed and opened again, it shows the positions of now.
    h.gui.ClickCloseBox(overview);
    h.Settle();
    EXPECT_EQ(h.app.Windows().overview.id, 0);
    EXPECT_FALSE(h.gui.IsOpen(overview));
    OpenOverview();
    // eins moved from 0 to lastPos, 2, and the two others each moved down by one: zwei from 1 to
    // 0, drei from 2 to 1.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 | A | zwei | 0 | 0 | 0 | ",
                                                "1 | B | drei | 0 | 0 | 0 | ",
                                                "2 | A | eins | 0 | 0 | 0 | "}));
}

}  // namespace
}  // namespace tonvaro::testing
