// The title dialog: both layouts, the file dialog with the relative path rule, "->",
// "Pos. zurücksetzen" and "Übernehmen" with the playing and the next title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

// Texts of windows and controls are compared as Windows-1252 bytes, so a literal with an umlaut
// has to pass through here first. Pure ASCII such as "eins" has the same bytes in both encodings,
// which is why many checks below compare it unconverted.
std::string W(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

const std::vector<VideoSharingWebsite> kPortals = {
    {"Tube", "https://tube.example/watch?v=[ID]", 7},
    {"Other", "http://other.example/v/", 9},
};

// A file with content, which the sound fake plays for lengthMs.
void AddAudioFile(AppHarness& h, const std::string& path, int lengthMs = 120'000) {
    // Both halves are needed: the file on disk lets the title count as present, the entry in the
    // sound fake lets it play. The folder of the path has to exist already, because ofstream
    // creates none.
    std::ofstream(path, std::ios::binary) << "audio";
    h.sound.AddFile(path, lengthMs);
}

// One expected control of the dialog. The rows are matched with the window's controls by index, so
// their order is part of what is checked.
struct LayoutRow {
    ControlKind kind;
    Rect rect;
    const char* text;  // UTF-8
};

// The dialog is opened once as a new title and once as a change, and compared control by control
// with the rows shared by both modes followed by the buttons of the mode. Labels, frames and item
// lists are thus held to one table.
TEST(TitleDialog, BothModesAreBuiltAsTheirLayoutTableSays) {
    AppHarness h;
    ListSpec plan;
    // The values differ from one another so that two swapped fields would show. The portal id 9
    // belongs to the second entry of kPortals, hence the selected row 1 expected in the change
    // mode.
    plan.artists = {{"A",
                     {{.titel = "eins",
                       .startOffset = 1200,
                       .endOffset = 300,
                       .volume = 70,
                       .id = "abc",
                       .videoSharingId = 9,
                       .path = "musik/eins.mp3"}}}};
    LoadList(h, plan, kPortals);
    OpenManagement(h);
    using K = ControlKind;
    // A control added to the dialog needs its row at the same place here, or the rows after it are
    // compared with the wrong controls. Fields whose text depends on the mode are left empty and
    // filled in from Mode::texts.
    const LayoutRow common[] = {
        {K::staticText, {10, 13, 70, 17}, "Interpret:"},
        {K::edit, {80, 10, 200, 20}, "A"},
        {K::staticText, {10, 35, 70, 17}, "Titel:"},
        {K::edit, {80, 32, 200, 20}, ""},
        {K::staticText, {10, 57, 100, 17}, "Pfad:"},
        {K::edit, {80, 54, 172, 20}, ""},
        {K::button, {252, 53, 28, 22}, "..."},
        {K::staticText, {10, 79, 100, 17}, "ID:"},
        {K::edit, {80, 76, 200, 20}, ""},
        {K::staticText, {10, 101, 100, 17}, "Portal:"},
        {K::dropDown, {80, 98, 172, 60}, ""},
        {K::button, {252, 97, 28, 22}, "->"},
        {K::staticText, {10, 123, 70, 17}, "StartOffset:"},
        {K::edit, {80, 120, 60, 20}, ""},
        {K::staticText, {160, 123, 70, 20}, "EndOffset:"},
        {K::edit, {220, 120, 60, 20}, ""},
        {K::staticText, {10, 145, 70, 20}, "Lautstärke:"},
        {K::spinBox, {80, 142, 60, 20}, ""},
        {K::staticText, {160, 145, 70, 20}, "Priorität:"},
        {K::spinBox, {220, 142, 60, 20}, ""},
    };
    // The row is that of the title within the artist, and -1 asks for a new title. The texts name
    // their fields by pointer to member because control ids exist only once the dialog is open.
    struct Mode {
        int row;
        const char* title;
        std::vector<LayoutRow> buttons;
        std::vector<std::pair<ControlId TitleDialog::Controls::*, std::string>> texts;
    };
    // In both modes the buttons run from x = 10 to x = 280, which leaves 10 at the right of the
    // 290 wide window: 10 + 135 + 135 in the first, and 10 + 105, a gap of 5, then 80 + 80 in the
    // second.
    const Mode modes[] = {
        {-1,
         "neuer Titel",
         {{K::button, {10, 164, 135, 25}, "Übernehmen"},
          {K::button, {145, 164, 135, 25}, "Abbrechen"}},
         {}},
        {0,
         "Titel ändern",
         {{K::button, {10, 164, 105, 25}, "Pos. zurücksetzen"},
          {K::button, {120, 164, 80, 25}, "Übernehmen"},
          {K::button, {200, 164, 80, 25}, "Abbrechen"}},
         {{&TitleDialog::Controls::titleField, "eins"},
          {&TitleDialog::Controls::pathField, "musik/eins.mp3"},
          {&TitleDialog::Controls::idField, "abc"},
          {&TitleDialog::Controls::startOffsetField, "1200"},
          {&TitleDialog::Controls::endOffsetField, "300"}}},
    };
    // Both modes share one harness, so the dialog of the first pass must be gone before the second
    // opens its own.
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.title);
        OpenTitleDialog(h, 0, mode.row);
        const FakeWindow& w = h.gui.Window(h.app.Windows().titleDialog.id);
        EXPECT_EQ(w.title, W(mode.title));
        EXPECT_EQ(w.clientWidth, 290);
        EXPECT_EQ(w.clientHeight, 202);
        EXPECT_EQ(w.frame, WindowFrame::closeAndMinimise);
        EXPECT_EQ(w.placement, WindowPlacement::centred);
        std::vector<LayoutRow> rows(std::begin(common), std::end(common));
        rows.insert(rows.end(), mode.buttons.begin(), mode.buttons.end());
        // Stops the test on a wrong count, as the loop below would otherwise read past the end of
        // the window's controls.
        ASSERT_EQ(w.controls.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const FakeControl& c = h.gui.Control(w.controls[i]);
            EXPECT_EQ(c.kind, rows[i].kind);
            EXPECT_EQ(c.rect, rows[i].rect);
            std::string text = W(rows[i].text);
            for (const auto& [field, value] : mode.texts) {
                // The pointer to member is resolved against the dialog open now and compared by
                // id. The value then replaces the empty text of the table; it is plain ASCII and
                // needs no conversion.
                if (TitleDialogControls(h).*field == w.controls[i]) {
                    text = value;
                }
            }
            EXPECT_EQ(c.text, text);
        }
        EXPECT_EQ(h.gui.Control(TitleDialogControls(h).artistField).editStyle, EditStyle::readOnly);
        EXPECT_EQ(h.gui.Control(TitleDialogControls(h).pathField).content, FieldContent::path);
        EXPECT_EQ(h.gui.Control(TitleDialogControls(h).startOffsetField).editStyle,
                  EditStyle::digitsOnly);
        EXPECT_EQ(h.gui.Control(TitleDialogControls(h).endOffsetField).editStyle,
                  EditStyle::digitsOnly);
        EXPECT_EQ(h.gui.GetToolTip(TitleDialogControls(h).videoButton),
                  W("Originalvideo im Browser öffnen"));
        EXPECT_EQ(h.gui.ItemTexts(TitleDialogControls(h).portalList),
                  (std::vector<std::string>{"Tube", "Other"}));
        // The portal of the title's VideoSharingID; the first one for a new title.
        EXPECT_EQ(h.gui.SelectedItem(TitleDialogControls(h).portalList), mode.row < 0 ? 0 : 1);
        // The plan gives the existing title a volume of 70 but no priority, so the priority below
        // is 0 in both modes.
        EXPECT_EQ(h.gui.GetValue(TitleDialogControls(h).volumeSpin), mode.row < 0 ? 0 : 70);
        EXPECT_EQ(h.gui.Control(TitleDialogControls(h).volumeSpin).maximum, 100);
        EXPECT_EQ(h.gui.GetValue(TitleDialogControls(h).prioritySpin), 0);
        // Cancelling leaves the list as it was, so the second pass finds "eins" still in row 0.
        h.Press(h.app.Windows().titleDialog.id, "Abbrechen");
    }
}

TEST(TitleDialog, TheTitleIsKeptToTheLengthLimit) {
    AppHarness h;
    ListSpec plan;
    // The limit is checked twice: first on a long title that comes from the loaded list, then on a
    // letter typed into the field that is already full.
    plan.artists = {{"A", {{std::string(4118, 't')}}}};
    LoadList(h, plan);
    OpenManagement(h);
    OpenTitleDialog(h, 0, 0);
    const ControlId field = TitleDialogControls(h).titleField;
    // EXPECT_TRUE on a comparison, instead of EXPECT_EQ, keeps thousands of letters out of the
    // message of a failure.
    EXPECT_TRUE(h.gui.GetText(field) == std::string(kMaxNameLength, 't'));
    h.gui.Type(field, "u");
    AcceptTitleDialog(h);
    // The stored title is still made of "t" alone, so the typed "u" was refused and did not push
    // out another letter.
    EXPECT_TRUE(h.app.List().Titles().front()->Titel == std::string(kMaxNameLength, 't'));
}

TEST(TitleDialog, ANewTitleWithEveryFieldEmptyGetsZerosAndTheFirstPortal) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}}}, {"B", {{"zwei"}}}};
    LoadList(h, plan, kPortals);
    OpenManagement(h);
    // Without a row the helper opens the dialog for a new title, here for the first artist.
    OpenTitleDialog(h, 0);
    AcceptTitleDialog(h);
    // Stored after A's last title, and in name order the empty name comes first.
    EXPECT_EQ(Outline(h.app.List()), (std::vector<std::string>{"A: @0, eins@0", "B: zwei@0"}));
    // The index counts within the artist. The empty name sorts before "eins", so the new title is
    // at 0 although it was added after it.
    const Title& added = *h.app.List().TitleOfArtist(*h.app.List().Artists()[0], 0);
    EXPECT_EQ(added.Path, "");
    EXPECT_EQ(added.ID, "");
    EXPECT_EQ(added.StartOffset, 0);
    EXPECT_EQ(added.EndOffset, 0);
    EXPECT_EQ(added.Lautstaerke, 0);
    EXPECT_EQ(added.Prioritaet, 0);
    // An empty path names no file, so the title counts as missing.
    EXPECT_EQ(added.Format, Availability::missing);
    // The first portal is preselected, and what is stored is its id 7, not its row 0.
    EXPECT_EQ(added.VideoSharingID, 7);
    // The columns are name, priority, position, start offset, end offset and ID. The new title's
    // row therefore begins with the separator.
    EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView),
              (std::vector<std::string>{" | 0 | 0 | 0 | 0 | ", "eins | 0 | 0 | 0 | 0 | "}));
    // Reading the file back shows that accepting the dialog saves at once, with the management
    // window still open.
    TitleList saved;
    h.ReadList("liste.dat", saved);
    ASSERT_EQ(Outline(saved), (std::vector<std::string>{"A: @0, eins@0", "B: zwei@0"}));
    EXPECT_EQ(saved.TitleOfArtist(*saved.Artists()[0], 0)->VideoSharingID, 7);
}

// A new title plays at the list's standard volume: in the absolute mode that is the list's
// volume, in the relative mode 0.
TEST(TitleDialog, ANewTitleStartsAtTheListsStandardVolume) {
    // Both cases set the list's volume to 70, so the 0 of the relative mode cannot come from a
    // list that happens to be at 0.
    const struct {
        VolumeMode mode;
        int volume;
    } cases[] = {{VolumeMode::absolute, 70}, {VolumeMode::relativeToStandard, 0}};
    for (const auto& c : cases) {
        AppHarness h;
        ListSpec plan;
        plan.options.VolumeMode = c.mode;
        plan.options.GlobalVolume = 70;
        plan.artists = {{"A", {{"eins"}}}};
        LoadList(h, plan);
        OpenManagement(h);
        OpenTitleDialog(h, 0);
        EXPECT_EQ(h.gui.GetValue(TitleDialogControls(h).volumeSpin), c.volume);
        AcceptTitleDialog(h);
        EXPECT_EQ(h.app.List().TitleOfArtist(*h.app.List().Artists()[0], 0)->Lautstaerke, c.volume);
    }
}

TEST(TitleDialog, WithoutPortalsTheListIsEmptyTheArrowDoesNothingAndTheIdIsZero) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{.titel = "eins", .id = "abc", .videoSharingId = 7}}}};
    // No portals are passed, so the title's id 7 matches nothing and no row can be selected.
    LoadList(h, plan);
    OpenManagement(h);
    OpenTitleDialog(h, 0, 0);
    EXPECT_EQ(h.gui.ItemCount(TitleDialogControls(h).portalList), 0);
    ClickAndSettle(h, TitleDialogControls(h).videoButton);
    EXPECT_TRUE(h.gui.OpenedWebAddresses().empty());
    AcceptTitleDialog(h);
    // Accepting writes the dialog's selection, and with none that is 0: the 7 loaded with the
    // title is replaced although no field was touched.
    EXPECT_EQ(h.app.List().Titles().front()->VideoSharingID, 0);
}

TEST(TitleDialog, TheArrowOpensTheVideoAsTheFieldsShowItNow) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{.titel = "eins", .id = "alt", .videoSharingId = 7}}}};
    LoadList(h, plan, kPortals);
    OpenManagement(h);
    OpenTitleDialog(h, 0, 0);
    // The first click uses the fields as loaded, "alt" with the first portal; the second follows
    // after both were changed. The addresses are collected over both clicks and compared in that
    // order.
    ClickAndSettle(h, TitleDialogControls(h).videoButton);
    h.gui.ReplaceText(TitleDialogControls(h).idField, "neu");
    h.gui.ChooseItem(TitleDialogControls(h).portalList, 1);
    h.Settle();
    ClickAndSettle(h, TitleDialogControls(h).videoButton);
    EXPECT_EQ(h.gui.OpenedWebAddresses(),
              (std::vector<std::string>{"https://tube.example/watch?v=alt",
                                        "http://other.example/v/neu"}));
    // Nothing is stored until "Übernehmen".
    EXPECT_EQ(h.app.List().Titles().front()->ID, "alt");
}

TEST(TitleDialog, TheFileDialogStoresFilesBelowTheProgramsFolderRelativeToIt) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{.titel = "eins", .path = "alt/eins.mp3"}}}};
    LoadList(h, plan);
    OpenManagement(h);
    // The closing slash belongs to the prefix that is taken off a chosen path, so that folder +
    // "Musik/lied.mp3" leaves "Musik/lied.mp3".
    const std::string folder = h.folder() + "/";
    std::string otherCase = folder;
    // Index 0 is the leading slash of the absolute path, so this changes the first letter of its
    // first folder: "/tmp/x/" becomes "/Tmp/x/". The cast is needed because toupper is undefined
    // for negative char values.
    otherCase[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(otherCase[1])));
    // If that character has no other upper case form, the case below would test the same folder
    // again, so the test stops here.
    ASSERT_NE(otherCase, folder);

    OpenTitleDialog(h, 0);
    const ControlId path = TitleDialogControls(h).pathField;
    // The answer has to be set before the click, since the file dialog is answered while the click
    // is handled.
    h.gui.AnswerOpenFile(folder + "Musik/lied.mp3");
    ClickAndSettle(h, TitleDialogControls(h).fileButton);
    ASSERT_EQ(h.gui.OpenFileRequests().size(), 1u);
    const OpenFileRequest& request = h.gui.OpenFileRequests()[0];
    EXPECT_EQ(request.title, W("Tonvaro - Musikdatei auswählen"));
    // A new title has no stored path, so the dialog proposes the program's folder.
    EXPECT_EQ(request.proposedName, folder);
    // First every kind of music file, so that a folder of FLAC, Opus or M4A files shows them.
    ASSERT_FALSE(request.filters.empty());
    EXPECT_EQ(request.filters[0].description, "Alle Musikdateien");
    for (const char* pattern : {"*.mp3", "*.flac", "*.opus", "*.m4a", "*.ogg", "*.wav", "*.wma",
                                "*.mp2", "*.FLAC", "*.M4A"}) {
        // Semicolons around both strings make the search match whole entries: "*.mp3;*.wav"
        // becomes ";*.mp3;*.wav;", in which ";*.mp3;" is found but a mere part such as "*.mp"
        // would not be.
        EXPECT_NE((";" + request.filters[0].pattern + ";").find(";" + std::string(pattern) + ";"),
                  std::string::npos)
            << pattern;
    }
    // The first pattern is copied from the request itself, so this table fixes its description and
    // place but not its full list; the loop above checks the endings that matter.
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Alle Musikdateien", request.filters[0].pattern},
        {"MPEG I/II Layer 3 (*.MP3)", "*.mp3;*.MP3"},
        {"MPEG I/II Layer 2 (*.MP2)", "*.mp2;*.MP2"},
        {"Ogg-Vorbis-Format (*.OGG)", "*.ogg;*.OGG"},
        {"Windows-Media-Audio-Format (*.wma)", "*.wma;*.WMA"},
        {"Microsoft-Wave-Dateien (*.wav)", "*.wav;*.WAV"},
        {"Alle Dateien", "*.*"},
    };
    ASSERT_EQ(request.filters.size(), filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(request.filters[i].description, filters[i].first);
        EXPECT_EQ(request.filters[i].pattern, filters[i].second);
    }
    EXPECT_EQ(h.gui.GetText(path), "Musik/lied.mp3");

    // Other letter case, a folder beside it and a cancelled dialog.
    struct Case {
        std::string answer;
        std::string shown;
    };
    // The cases build on one another: the empty answer stands for a cancelled dialog and must
    // leave the path of the case before it. The "-daneben" folder begins with the same text as the
    // program's folder but lacks the slash, so a plain prefix test would wrongly shorten it to
    // "-daneben/lied.mp3".
    const Case cases[] = {
        {otherCase + "Musik/lied.mp3", otherCase + "Musik/lied.mp3"},
        {h.folder() + "-daneben/lied.mp3", h.folder() + "-daneben/lied.mp3"},
        {"", h.folder() + "-daneben/lied.mp3"},
    };
    for (const Case& c : cases) {
        h.gui.AnswerOpenFile(c.answer);
        ClickAndSettle(h, TitleDialogControls(h).fileButton);
        EXPECT_EQ(h.gui.GetText(path), c.shown) << c.answer;
    }
    h.Press(h.app.Windows().titleDialog.id, "Abbrechen");

    // The change mode proposes the stored path, not what the field shows.
    OpenTitleDialog(h, 0, 0);
    h.gui.ReplaceText(TitleDialogControls(h).pathField, "getippt.mp3");
    h.gui.AnswerOpenFile(folder + "neu.mp3");
    ClickAndSettle(h, TitleDialogControls(h).fileButton);
    EXPECT_EQ(h.gui.OpenFileRequests().back().proposedName, "alt/eins.mp3");
    EXPECT_EQ(h.gui.GetText(TitleDialogControls(h).pathField), "neu.mp3");
    // The file must exist before the dialog is accepted, as the title's availability is expected
    // to be present straight after.
    AddAudioFile(h, "neu.mp3");
    AcceptTitleDialog(h);
    const Title& title = *h.app.List().Titles().front();
    EXPECT_EQ(title.Path, "neu.mp3");
    EXPECT_EQ(title.Format, Availability::present);
}

TEST(TitleDialog, ChangingEveryFieldOfATitleStoresItSortsAndSaves) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"b-titel"}, {"c-titel"}}}, {"B", {{"d"}}}};
    // Set before loading, because loading the list already draws the next title.
    h.ForceDraws({0});  // "b-titel" is the next title
    LoadList(h, plan, kPortals);
    OpenManagement(h);
    OpenTitleDialog(h, 0, 0);
    // The blank at the end is intended: it stays in the label and the view, and is gone in the
    // saved file.
    h.gui.ReplaceText(TitleDialogControls(h).titleField, "z-titel ");
    h.gui.ReplaceText(TitleDialogControls(h).idField, "vid");
    h.gui.ReplaceText(TitleDialogControls(h).startOffsetField, "1500");
    h.gui.ReplaceText(TitleDialogControls(h).endOffsetField, "250");
    // The spin boxes start at 0 here, so five steps give the volume 5 and three steps the priority
    // 3.
    h.gui.StepSpinBox(TitleDialogControls(h).volumeSpin, 5);
    h.gui.StepSpinBox(TitleDialogControls(h).prioritySpin, 3);
    h.gui.ChooseItem(TitleDialogControls(h).portalList, 1);
    AcceptTitleDialog(h);
    // The next title keeps its record and shows its new name.
    EXPECT_EQ(h.Text(h.MainControls().nextTitleLabel), W("nächster Titel: A - z-titel "));
    // The new name moves the title behind "c-titel". The two blanks after "z-titel" are its own
    // and that of the separator.
    EXPECT_EQ(h.gui.RowTexts(ManagementControls(h).titleView),
              (std::vector<std::string>{"c-titel | 0 | 0 | 0 | 0 | ",
                                        "z-titel  | 3 | 0 | 1500 | 250 | vid"}));
    TitleList saved;
    h.ReadList("liste.dat", saved);
    EXPECT_EQ(Outline(saved), (std::vector<std::string>{"A: c-titel@0, z-titel@0", "B: d@0"}));
    const Title& changed = *saved.TitleOfArtist(*saved.Artists()[0], 1);
    // The file drops blanks at the ends of its values.
    EXPECT_EQ(changed.Titel, "z-titel");
    EXPECT_EQ(changed.ID, "vid");
    EXPECT_EQ(changed.StartOffset, 1500);
    EXPECT_EQ(changed.EndOffset, 250);
    EXPECT_EQ(changed.Lautstaerke, 5);
    EXPECT_EQ(changed.Prioritaet, 3);
    EXPECT_EQ(changed.VideoSharingID, 9);
    // The path the harness gave the title was formed from its old name; renaming the title leaves
    // it alone.
    EXPECT_EQ(changed.Path, "A-b-titel.mp3");
}

// The playing title "eins" (current) with "zwei" next, "drei" a third.
class PlayingTitle : public ::testing::Test {
  protected:
    // Leaves "eins" playing for three seconds, "zwei" queued and the change dialog open on "eins".
    // "drei" has no file, so it cannot be started in place of the others.
    void SetUp() override {
        ListSpec plan;
        plan.options.MaxPos = 5;
        plan.artists = {{"A",
                         {{.titel = "eins", .startOffset = 2000},
                          {"zwei"},
                          {.titel = "drei", .missing = true}}}};
        h.ForceDraws({0, 0});  // "eins" next after loading and started; then "zwei"
        LoadList(h, plan);
        h.gui.Click(h.MainControls().playPauseButton);
        h.Settle();
        ASSERT_EQ(h.Text(h.MainControls().titleLabel), "eins");
        h.Wait(3'000);
        OpenManagement(h);
        OpenTitleDialog(h, 0, 0);
        // Comes last so that Opens() counts just the streams a test itself causes to be opened,
        // not those of loading and starting.
        h.sound.ClearCalls();
    }

    // Counts the stream openings since the calls were last cleared. The bracket in the prefix
    // keeps a function with a longer name from being counted.
    [[nodiscard]] int Opens() const {
        int opens = 0;
        for (const std::string& call : h.sound.Calls()) {
            opens += call.starts_with("FSOUND_Stream_Open(") ? 1 : 0;
        }
        return opens;
    }

    AppHarness h;
};

TEST_F(PlayingTitle, ANewNameKeepsItPlayingAndShowsTheName) {
    // The same stream before and after, together with no new opening, proves that playback went on
    // and was not quickly restarted.
    FSOUND_STREAM* playing = h.sound.Playing();
    h.gui.ReplaceText(TitleDialogControls(h).titleField, "vier");
    AcceptTitleDialog(h);
    EXPECT_EQ(h.sound.Playing(), playing);
    EXPECT_EQ(Opens(), 0);
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "vier");
    EXPECT_EQ(h.app.List().CurrentTitle()->Titel, "vier");
    EXPECT_EQ(Outline(h.app.List()), std::vector<std::string>{"A: drei@0, vier@0, zwei@0"});
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: drei@0, vier@0, zwei@0"});
}

TEST_F(PlayingTitle, AnotherExistingFileRestartsItFromItsStartOffset) {
    AddAudioFile(h, "anders.mp3");
    h.gui.ReplaceText(TitleDialogControls(h).pathField, "anders.mp3");
    AcceptTitleDialog(h);
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "anders.mp3");
    // One opening for the new file; the queued "zwei" is not opened again.
    EXPECT_EQ(Opens(), 1);
    const std::vector<std::string>& calls = h.sound.Calls();
    // Clearing the calls does not restart the numbering of streams: "eins" and "zwei" were the
    // first two, so the new file is #3. The 2000 is the start offset from SetUp, which the change
    // of path keeps.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "FSOUND_Stream_SetTime(#3, 2000)"),
              calls.end());
    EXPECT_EQ(h.sound.OpenStreams(), 2) << "zwei stays queued";
    EXPECT_EQ(h.app.List().CurrentTitle()->Titel, "eins");
    EXPECT_NE(h.app.Player().State(), PlayState::idle);
    // No rotation: the positions stay; the run is in name order now.
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: drei@0, eins@0, zwei@0"});
}

TEST_F(PlayingTitle, AMissingFileStopsItAndStartsTheNextTitle) {
    // No such file is created, which is what makes the title missing once the dialog is accepted.
    h.gui.ReplaceText(TitleDialogControls(h).pathField, "fehlt.mp3");
    AcceptTitleDialog(h);
    EXPECT_EQ(h.sound.PathOf(h.sound.Playing()), "A-zwei.mp3");
    // Just "zwei" is open: "eins" is missing now and "drei" was from the start, so nothing is left
    // to queue behind it.
    EXPECT_EQ(h.sound.OpenStreams(), 1);
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "zwei");
    EXPECT_NE(h.app.Player().State(), PlayState::idle);
    // The advance rotated "eins" to p = 2; the view and the file show it, in name order.
    const Title& changed = *h.app.List().TitleOfArtist(*h.app.List().Artists()[0], 1);
    EXPECT_EQ(changed.Titel, "eins");
    EXPECT_EQ(changed.Path, "fehlt.mp3");
    EXPECT_EQ(changed.Format, Availability::missing);
    // Row 1 is "eins" after sorting, between "drei" and "zwei"; column 0 holds the name and column
    // 2 the position.
    EXPECT_EQ(h.gui.CellText(ManagementControls(h).titleView, 1, 0), "eins");
    EXPECT_EQ(h.gui.CellText(ManagementControls(h).titleView, 1, 2), "2");
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: drei@0, eins@2, zwei@0"});
}

TEST_F(PlayingTitle, PosResettenShowsZeroAtOnceAndAbbrechenKeepsItInMemoryOnly) {
    // Closes the dialog that SetUp opened, so that the title can play to its end and get a
    // position other than 0 to reset.
    h.Press(h.app.Windows().titleDialog.id, "Abbrechen");
    // "eins" plays to its end and is rotated to 2.
    h.Wait(180'000);
    ASSERT_EQ(h.Text(h.MainControls().titleLabel), "zwei");
    // Row 0 is still "eins": cancelling does not sort, so the titles keep the order they were
    // loaded in.
    ASSERT_EQ(h.gui.CellText(ManagementControls(h).titleView, 0, 2), "2");
    OpenTitleDialog(h, 0, 0);
    h.Press(h.app.Windows().titleDialog.id, Utf8ToWindows1252("Pos. zurücksetzen"));
    // The reset button leaves the dialog open, and the view behind it shows the 0 already.
    EXPECT_NE(h.app.Windows().titleDialog.id, 0);
    EXPECT_EQ(h.gui.CellText(ManagementControls(h).titleView, 0, 2), "0");
    h.Press(h.app.Windows().titleDialog.id, "Abbrechen");
    EXPECT_EQ(h.app.List().Titles().front()->Position, 0);
    // The file keeps the 2 from the rotation, while memory has the 0 that cancelling did not take
    // back. Closing the management window then writes it.
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: eins@2, zwei@0, drei@0"});
    ClickAndSettle(h, ManagementControls(h).closeButton);
    EXPECT_EQ(SavedOutline(h), std::vector<std::string>{"A: eins@0, zwei@0, drei@0"});
}

TEST(TitleDialog, TheCloseBoxBringsBackAMinimisedManagementWindowAbbrechenDoesNot) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox);
        AppHarness h;
        ListSpec plan;
        plan.artists = {{"A", {{"eins"}}}};
        LoadList(h, plan);
        OpenManagement(h);
        const WindowId management = h.app.Windows().management.id;
        OpenTitleDialog(h, 0, 0);
        h.gui.ReplaceText(TitleDialogControls(h).titleField, "anders");
        // Minimised after the dialog is open, so that what restores it can only be the way the
        // dialog is closed.
        h.gui.Minimise(management);
        if (closeBox) {
            h.gui.ClickCloseBox(h.app.Windows().titleDialog.id);
        } else {
            h.gui.Click(h.gui.FindControl(h.app.Windows().titleDialog.id, "Abbrechen"));
        }
        h.Settle();
        EXPECT_EQ(h.app.Windows().titleDialog.id, 0);
        // The close box leaves the window restored, the button leaves it minimised.
        EXPECT_EQ(h.gui.Window(management).minimised, !closeBox);
        if (closeBox) {
            EXPECT_EQ(h.gui.ForegroundWindow(), management);
        }
        // Both ways discard the typed "anders".
        EXPECT_EQ(h.app.List().Titles().front()->Titel, "eins");
    }
}

}  // namespace
}  // namespace tonvaro::testing
