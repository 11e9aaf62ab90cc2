// Start-up, the ways out before a list is loaded, the end with saving, and the start-up failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "support/special_files.h"
#include "ui/app_harness.h"
#include "ui/program.h"

namespace tonvaro::testing {
namespace {

// The fake GUI holds texts as Windows-1252, so UTF-8 literals with umlauts are converted before
// they are searched for or compared.
const std::string kAccept = Utf8ToWindows1252("Übernehmen");

// With no list known the chooser is the only window, and accepting while just the hint is there
// ends the program exactly as cancelling or closing does.
TEST(ApplicationStart, WithoutDataFileOnlyTheHintIsOfferedAndEveryWayOutEnds) {
    enum class Way { closeBox, cancel, accept };
    for (const Way way : {Way::closeBox, Way::cancel, Way::accept}) {
        SCOPED_TRACE(static_cast<int>(way));
        // A new harness for each way, because each one ends the application.
        AppHarness h;
        ASSERT_TRUE(h.Start());
        EXPECT_TRUE(h.sound.Initialised());
        EXPECT_EQ(h.gui.PriorityRaises(), 1);
        const WindowId chooser = h.Chooser();
        ASSERT_EQ(h.gui.OpenWindows(), std::vector<WindowId>{chooser});
        EXPECT_EQ(h.gui.WindowTitle(chooser), Utf8ToWindows1252("Tonvaro - Titelliste wählen"));
        EXPECT_EQ(
            h.gui.ItemTexts(h.ChooserControls().listChoice),
            std::vector<std::string>{Utf8ToWindows1252("Titelliste auswählen oder 'Neu' drücken")});
        switch (way) {
            case Way::closeBox:
                h.gui.ClickCloseBox(chooser);
                break;
            case Way::cancel:
                h.gui.Click(h.gui.FindControl(chooser, "Abbrechen"));
                break;
            case Way::accept:
                h.gui.Click(h.gui.FindControl(chooser, kAccept));
                break;
        }
        h.Settle();
        EXPECT_TRUE(h.app.Ended());
        EXPECT_EQ(h.app.ExitCode(), 0);
        EXPECT_FALSE(h.sound.Initialised());
        EXPECT_TRUE(h.gui.OpenWindows().empty());
        // Leaving without a list writes no file.
        EXPECT_FALSE(std::filesystem::exists(h.File("Data.dat")));
    }
}

// "Data.dat" as a FIFO nobody writes to or a link to a device: read like a missing file, at
// once, so the chooser offers only the hint; the entry stays as it was.
TEST(ApplicationStart, ASpecialDataFileIsReadAsMissing) {
    const std::size_t kinds = [] {
        AppHarness probe;
        return MakeSpecialFiles(probe.folder()).size();
    }();
    for (std::size_t i = 0; i < kinds; ++i) {
        AppHarness h;
        const SpecialFile special = MakeSpecialFiles(h.folder())[i];
        SCOPED_TRACE(special.what);
        std::filesystem::rename(special.path, h.File("Data.dat"));
        const auto type = std::filesystem::symlink_status(h.File("Data.dat")).type();
        ASSERT_TRUE(h.Start());
        EXPECT_TRUE(h.app.Data().KnownLists.empty());
        EXPECT_EQ(h.gui.ItemTexts(h.gui.ControlAt(h.Chooser(), 0)).size(), 1u);
        h.gui.ClickCloseBox(h.Chooser());
        h.Settle();
        EXPECT_TRUE(h.app.Ended());
        EXPECT_EQ(std::filesystem::symlink_status(h.File("Data.dat")).type(), type);
    }
}

// A start without sound output is a failure: exit code 1, with a box that says what to do, and
// the same line on the terminal. The chooser, opened before the sound, closes, and no file is
// written.
TEST(ApplicationStart, ASoundSystemThatDoesNotStartShowsWhyAndEndsWithOne) {
    struct Case {
        int code;
        std::string text;  // UTF-8
    };
    const Case cases[] = {
        {FSOUND_ERR_OUTPUT_DEVICE,
         "Keine Tonausgabe gefunden. Läuft ein Sound-Server (PulseAudio, PipeWire)?"},
        {FSOUND_ERR_MEMORY, "Für die Tonausgabe fehlt der Speicher."},
        {FSOUND_ERR_INVALID_PARAM, "Die Tonausgabe lässt sich nicht starten (Fehler 14)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AppHarness h;
        h.WriteProgramData({{"Liste", "liste.dat"}});
        const std::string data = ReadBytes(h.File("Data.dat"));
        h.sound.FailInit(c.code);
        h.gui.AnswerMessage();
        std::ostringstream terminal;
        EXPECT_EQ(RunProgram(h.gui, {}, h.sound.Table(), terminal), 1);
        ASSERT_EQ(h.gui.Messages().size(), 1u);
        EXPECT_EQ(h.gui.Messages()[0].caption, Utf8ToWindows1252("Tonvaro - Fehler"));
        EXPECT_EQ(h.gui.Messages()[0].text, Utf8ToWindows1252(c.text));
        EXPECT_EQ(h.gui.Messages()[0].icon, MessageIcon::error);
        EXPECT_EQ(terminal.str(), "tonvaro: " + c.text + "\n");
        EXPECT_TRUE(h.gui.OpenWindows().empty());
        EXPECT_EQ(ReadBytes(h.File("Data.dat")), data);
    }
}

// The sound library loads once the chooser is open, so that the first window does not wait.
TEST(ApplicationStart, TheSoundLibraryLoadsOnceTheChooserIsOpen) {
    AppHarness h;
    bool chooserWasOpen = false;
    ASSERT_TRUE(h.app.Start([&] {
        chooserWasOpen = h.app.Windows().chooser.id != 0;
        return SoundLoadResult{};
    }));
    EXPECT_TRUE(chooserWasOpen);
    EXPECT_TRUE(h.sound.Initialised());
}

TEST(ApplicationStart, AMissingLibraryOrNameShowsTheBoxAndEndsWithOne) {
    struct Case {
        SoundLoadResult load;
        std::string text;  // UTF-8
    };
    const Case cases[] = {
        {{SoundLoadStatus::libraryNotLoadable, "cannot open shared object file"},
         "Die Tonbibliothek lässt sich nicht laden: cannot open shared object file"},
        {{SoundLoadStatus::nameMissing, "FSOUND_SetVolume"},
         "In der Tonbibliothek fehlt die Funktion FSOUND_SetVolume."},
    };
    for (const Case& c : cases) {
        FakeGui gui;
        FakeSound sound;
        gui.AnswerMessage();
        std::ostringstream terminal;
        EXPECT_EQ(RunProgram(
                      gui, [&c] { return c.load; }, sound.Table(), terminal),
                  1);
        ASSERT_EQ(gui.Messages().size(), 1u);
        EXPECT_EQ(gui.Messages()[0].caption, "libtonvaro-sound.so");
        EXPECT_EQ(gui.Messages()[0].text, Utf8ToWindows1252(c.text));
        EXPECT_EQ(gui.Messages()[0].icon, MessageIcon::error);
        EXPECT_EQ(terminal.str(), "tonvaro: " + c.text + "\n");
        EXPECT_TRUE(gui.OpenWindows().empty());
        EXPECT_FALSE(sound.Initialised());
    }
}

TEST(ApplicationEnd, TheMainWindowsCloseBoxSavesBothFilesAndClosesTheStream) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"eins"}, {"zwei"}}}};
    h.WriteList("liste.dat", plan);
    h.WriteProgramData({{"Liste", "liste.dat"}});
    h.StartAndLoad();
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    ASSERT_EQ(h.sound.OpenStreams(), 2) << "the title and the next one, queued";
    h.gui.DragWindow(h.MainWindow(), {300, 200});
    h.Settle();
    h.app.Data().KnownLists[0].Name = "Umbenannt";
    h.sound.ClearCalls();

    h.gui.ClickCloseBox(h.MainWindow());
    h.Settle();
    EXPECT_TRUE(h.app.Ended());
    EXPECT_EQ(h.app.ExitCode(), 0);
    EXPECT_TRUE(h.gui.OpenWindows().empty()) << "the windows go before the saves";
    // The tick of the last pass polls; then the streams are closed without stopping the channel.
    const std::vector<std::string>& calls = h.sound.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"FSOUND_Stream_Close(#1)", "FSOUND_Stream_Close(#2)",
                                        "FSOUND_Close()"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FSOUND_StopSound(0)"), 0);
    TitleList saved;
    h.ReadList("liste.dat", saved);
    EXPECT_EQ(saved.Options.WindowX, 300);
    EXPECT_EQ(saved.Options.WindowY, 200);
    ProgramData data;
    ASSERT_TRUE(ReadProgramData(data));
    ASSERT_EQ(data.KnownLists.size(), 1u);
    EXPECT_EQ(data.KnownLists[0].Name, "Umbenannt");
}

// Every save here goes to the background where the build has it. The list that goes is saved
// under its own path before the next one comes, and the end takes the list as it is then.
TEST(ApplicationSaves, BackgroundSavesEndUnderTheirOwnListAndTheEndTakesTheLastState) {
    AppHarness h;
    h.app.Saves().SaveInBackgroundFrom(0);
    ListSpec first;
    first.artists = {{"A", {{"eins"}, {"zwei"}}}};
    ListSpec second;
    second.artists = {{"B", {{"drei"}}}};
    h.WriteList("eins.dat", first);
    h.WriteList("zwei.dat", second);
    h.WriteProgramData({{"Eins", "eins.dat"}, {"Zwei", "zwei.dat"}});
    h.StartAndLoad(1);
    h.app.List().Options.MaxPos = 5;
    h.app.SaveTitleList();
    h.app.List().Options.MaxPos = 6;
    h.app.SaveTitleList();  // waits for the first
    EXPECT_EQ(h.app.Saves().Running(), ListSaving::kBackgroundAvailable);

    h.app.OpenChooser();
    h.gui.ChooseItem(h.ChooserControls().listChoice, 2);
    h.Settle();
    h.Press(h.Chooser(), kAccept);
    TitleList saved;
    h.ReadList("eins.dat", saved);
    EXPECT_EQ(saved.Options.MaxPos, 6);
    ASSERT_EQ(saved.Artists().size(), 1u);
    EXPECT_EQ(saved.Artists()[0]->Name, "A");

    h.app.List().Options.MaxPos = 7;
    h.app.SaveTitleList();
    h.app.List().Options.MaxPos = 8;
    h.gui.ClickCloseBox(h.MainWindow());
    h.Settle();
    EXPECT_TRUE(h.app.Ended());
    EXPECT_FALSE(h.app.Saves().Running());
    TitleList end;
    h.ReadList("zwei.dat", end);
    EXPECT_EQ(end.Options.MaxPos, 8);
    ASSERT_EQ(end.Artists().size(), 1u);
    EXPECT_EQ(end.Artists()[0]->Name, "B");
    for (const auto& entry : std::filesystem::directory_iterator(h.folder())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tonvaro-")) << entry.path();
    }
}

TEST(ApplicationLoop, ATimeoutIsNeverDispatchedAndTheClockAdvancesWithoutInput) {
    AppHarness h;
    ListSpec plan;
    plan.artists = {{"A", {{"kurz", 2'000}, {"lang", 60'000}}}};
    plan.options.MaxPos = 5;
    h.WriteList("liste.dat", plan);
    h.WriteProgramData({{"Liste", "liste.dat"}});
    h.ForceDraws({0, 0});  // "kurz" next after loading; then "lang"
    h.StartAndLoad();
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "kurz");
    // Eight steps of 300 ms. "kurz" lasts 2000 ms and so ends within the seventh, at 2100; the
    // queued "lang" plays the remaining 100 ms of that step, and the pass after it can update the
    // label.
    h.Wait(2'400);
    // The title ended by itself and the next one follows without any input.
    EXPECT_EQ(h.Text(h.MainControls().titleLabel), "lang");
    EXPECT_EQ(h.gui.QueuedEvents(), 0u);
}

}  // namespace
}  // namespace tonvaro::testing
