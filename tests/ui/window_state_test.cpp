// What the windows show after a change of state: no value of the previous list after another is
// loaded, a play button whose tooltip says what it does, and the chooser's button after "Neu".
#include <gtest/gtest.h>

#include <string>

#include "core/text_encoding.h"
#include "ui/app_harness.h"

namespace tonvaro::testing {
namespace {

const std::string kPauseToolTip = "pausiert aktuellen Titel (Strg+Leertaste)";
const std::string kResumeToolTip = "setzt aktuellen Titel fort (Strg+Leertaste)";

// The second list's volume options, and what the main window's volume box shows after it loads.
struct SecondList {
    const char* what;
    std::int32_t mode;
    std::int32_t globalVolume;
    int volumeShown;
};

void Click(AppHarness& h, ControlId control) {
    h.gui.Click(control);
    h.Settle();
}

// "erste" plays a title with a video for 3:36 of its 5:27, at volume 80 in mode 0; then
// "zweite", with the volume options given, is loaded from the chooser.
void PlayFirstListThenLoadSecond(AppHarness& h, const SecondList& second) {
    ListSpec first;
    first.options.VolumeMode = VolumeMode::relativeToStandard;
    first.options.MaxPos = 5;
    first.artists = {{"A", {{"lang", 327'000, false, 0, 0, 0, 0, 80, "v1", 1}, {"kurz"}}}};
    h.WriteList("erste.dat", first);
    ListSpec next;
    next.options.VolumeMode = VolumeModeOfNumber(second.mode);
    next.options.GlobalVolume = second.globalVolume;
    next.options.MaxPos = 5;
    next.artists = {{"B", {{"neu", 200'000, false, 0, 0, 0, 0, 30, "v2", 1}}}};
    h.WriteList("zweite.dat", next);
    h.WriteProgramData({{"Erste", "erste.dat"}, {"Zweite", "zweite.dat"}},
                       {{"Portal", "https://video.example/watch?v=[ID]", 1}});
    h.ForceDraws({0, 0});
    h.StartAndLoad(1);
    Click(h, h.MainControls().playPauseButton);
    h.Wait(216'000);
    ASSERT_EQ(h.Text(h.MainControls().timeLabel), "03:36 (05:27)");
    ASSERT_EQ(h.gui.GetValue(h.MainControls().volumeSpin), 80);
    ASSERT_TRUE(h.gui.IsEnabled(h.MainControls().videoButton));

    h.app.OpenChooser();
    h.gui.ChooseItem(h.ChooserControls().listChoice, 2);
    h.Settle();
    h.Press(h.Chooser(), Utf8ToWindows1252("Übernehmen"));
    ASSERT_EQ(h.app.List().LoadedListIndex, 1);
}

TEST(WindowState, AnotherListShowsNothingOfThePreviousTitle) {
    const SecondList cases[] = {
        {"one volume for all", 2, 50, 50},
        {"relative volumes", 0, 50, 0},
        {"absolute volumes", 1, 50, 0},
    };
    for (const SecondList& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        PlayFirstListThenLoadSecond(h, c);
        const MainWindow::Controls main = h.MainControls();
        const FakeControl& bar = h.gui.Control(main.positionBar);
        EXPECT_EQ(h.Text(main.timeLabel), "00:00 (00:00)");
        EXPECT_EQ(bar.value, 0);
        EXPECT_EQ(bar.maximum, 0);
        EXPECT_EQ(h.gui.GetValue(main.volumeSpin), c.volumeShown);
        EXPECT_FALSE(h.gui.IsEnabled(main.videoButton)) << "no title is current";
        EXPECT_EQ(h.Text(main.playPauseButton), ">");
        EXPECT_EQ(h.gui.Control(main.playPauseButton).toolTip, kResumeToolTip);
        EXPECT_EQ(h.Text(main.titleLabel), "");

        // The new list's title starts with its own values, and sounds as the box says.
        Click(h, main.playPauseButton);
        ASSERT_EQ(h.Text(main.titleLabel), "neu");
        EXPECT_EQ(h.Text(main.timeLabel), "00:00 (03:20)");
        EXPECT_EQ(h.gui.Control(main.positionBar).maximum, 200);
        EXPECT_TRUE(h.gui.IsEnabled(main.videoButton));
        const int shown = h.gui.GetValue(main.volumeSpin);
        EXPECT_EQ(shown, c.mode == 2 ? 50 : 30);
        EXPECT_EQ(h.sound.Volume(), h.app.Player().VolumeLevel());
        if (c.mode == 2) {
            EXPECT_EQ(h.sound.Volume(), 127);
        }
    }
}

TEST(WindowState, ThePlayButtonsTooltipSaysWhatAClickDoesFromTheFirstStartOn) {
    AppHarness h;
    ListSpec plan;
    plan.options.MaxPos = 5;
    plan.artists = {{"A", {{"eins", 100'000}, {"zwei", 100'000}}}};
    h.WriteList("liste.dat", plan);
    h.WriteProgramData({{"Liste", "liste.dat"}});
    h.StartAndLoad();
    const ControlId button = h.MainControls().playPauseButton;
    EXPECT_EQ(h.Text(button), ">");
    EXPECT_EQ(h.gui.Control(button).toolTip, kResumeToolTip);
    const struct {
        const char* after;
        const char* text;
        const std::string& toolTip;
    } steps[] = {
        {"the first start", "||", kPauseToolTip},
        {"a pause", ">", kResumeToolTip},
        {"the resume", "||", kPauseToolTip},
    };
    for (const auto& step : steps) {
        Click(h, button);
        EXPECT_EQ(h.Text(button), step.text) << "after " << step.after;
        EXPECT_EQ(h.gui.Control(button).toolTip, step.toolTip) << "after " << step.after;
    }
    // "Wechseln" keeps the play request, and the button with it.
    Click(h, h.MainControls().skipButton);
    EXPECT_EQ(h.Text(button), "||");
    EXPECT_EQ(h.gui.Control(button).toolTip, kPauseToolTip);
}

TEST(WindowState, TheChoosersButtonChangesTheListThatNeuHasJustMade) {
    AppHarness h;
    ASSERT_TRUE(h.Start());
    const Chooser::Controls chooser = h.ChooserControls();
    EXPECT_EQ(h.Text(chooser.newButton), "Neu");
    h.gui.AnswerOpenFile(h.File("rock"));
    h.gui.AnswerInputText("Rock");
    Click(h, chooser.newButton);
    ASSERT_EQ(h.gui.SelectedItem(chooser.listChoice), 1);
    EXPECT_EQ(h.Text(chooser.newButton), "...");
    EXPECT_EQ(h.gui.Control(chooser.newButton).toolTip,
              Utf8ToWindows1252("ausgewählte Titelliste ändern"));
    EXPECT_EQ(h.gui.Control(chooser.pathField).text,
              h.gui.CompactPath(chooser.pathField, h.File("rock.dat")));

    // Pressed again it changes that entry and adds none.
    h.gui.AnswerOpenFile(h.File("pop"));
    h.gui.AnswerInputText("Pop");
    Click(h, chooser.newButton);
    ASSERT_EQ(h.app.Data().KnownLists.size(), 1u);
    EXPECT_EQ(h.app.Data().KnownLists[0].Path, h.File("pop.dat"));
    EXPECT_EQ(h.Text(chooser.newButton), "...");

    // Back on the hint it adds a list again.
    h.gui.ChooseItem(chooser.listChoice, 0);
    h.Settle();
    EXPECT_EQ(h.Text(chooser.newButton), "Neu");
    EXPECT_EQ(h.gui.Control(chooser.newButton).toolTip,
              Utf8ToWindows1252("eine neue Titelliste hinzufügen"));
    EXPECT_EQ(h.Text(chooser.pathField), "");
}

}  // namespace
}  // namespace tonvaro::testing
