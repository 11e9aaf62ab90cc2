// Starting where the program stopped: the chooser selects the list loaded last, and the title
// that played goes on from its position at the first '>', unless another choice comes first or
// the title has changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/resume_state.h"
#include "core/text_encoding.h"
#include "ui/app_harness.h"

namespace tonvaro::testing {
namespace {

// A second run of the program in the first one's working folder, on the same sound.
struct NextRun {
    explicit NextRun(AppHarness& first) : sound(first.sound) {
        app.SetResumeFile(first.File("state/resume.ini"));
    }
    void Settle() {
        for (int i = 0; i < 100 && gui.QueuedEvents() > 0 && !app.Ended(); ++i) {
            app.Pass();
        }
        if (!app.Ended()) {
            app.Pass();
        }
    }
    void Wait(int ms) {
        for (int waited = 0; waited < ms; waited += Application::kWaitMs) {
            sound.Advance(Application::kWaitMs);
            gui.AdvanceTicks(Application::kWaitMs);
            app.Pass();
        }
    }
    void Click(ControlId control) {
        gui.Click(control);
        Settle();
    }
    [[nodiscard]] MainWindow::Controls Main() const { return app.Windows().mainWindow.controls; }
    [[nodiscard]] std::string NextLine() const { return gui.Control(Main().nextTitleLabel).text; }
    // Starts, and takes what the chooser has selected with Enter.
    void StartWithEnter() {
        ASSERT_TRUE(app.Start());
        gui.PressEnter(app.Windows().chooser.id);
        Settle();
        ASSERT_NE(app.Windows().mainWindow.id, 0);
    }

    FakeSound& sound;
    FakeGui gui;
    Application app{gui, sound.Table(), [](std::uint32_t) { return 1u; }};
};

class ResumeTest : public ::testing::Test {
  protected:
    // Two lists; the second one is loaded, "eins" plays for 5 s, and the program ends by its
    // close box.
    void PlayAndEnd(const ListSpec& plan) {
        h.WriteList("erste.dat", {});
        h.WriteList("liste.dat", plan);
        h.WriteProgramData({{"Erste", "erste.dat"}, {"Liste", "liste.dat"}});
        h.app.SetResumeFile(h.File("state/resume.ini"));
        h.ForceDraws({0, 0});
        h.StartAndLoad(2);
        h.gui.Click(h.MainControls().playPauseButton);
        h.Settle();
        ASSERT_EQ(h.Text(h.MainControls().titleLabel), "eins");
        h.Wait(5'100);
        h.gui.ClickCloseBox(h.MainWindow());
        h.Settle();
        ASSERT_TRUE(h.app.Ended());
    }
    static ListSpec TwoTitles() {
        ListSpec plan;
        plan.options.MaxPos = 5;
        plan.artists = {{"A", {{"eins", 60'000, false, 0, 0, 1'000}, {"zwei", 60'000}}}};
        return plan;
    }

    AppHarness h;
};

TEST_F(ResumeTest, TheNextStartGoesOnWithTheTitleFromWhereItWas) {
    PlayAndEnd(TwoTitles());
    ResumePoint point;
    ASSERT_TRUE(ReadResumePoint(h.File("state/resume.ini"), point));
    EXPECT_EQ(point.list, "liste.dat");
    EXPECT_EQ(point.title, "eins");
    EXPECT_GE(point.positionMs, 5'000);
    EXPECT_LT(point.positionMs, 6'000);

    NextRun next(h);
    ASSERT_TRUE(next.app.Start());
    EXPECT_EQ(next.gui.SelectedItem(next.app.Windows().chooser.controls.listChoice), 2)
        << "the list loaded last is selected";
    next.gui.PressEnter(next.app.Windows().chooser.id);
    next.Settle();
    ASSERT_NE(next.app.Windows().mainWindow.id, 0);
    EXPECT_EQ(next.NextLine(), "weiter: A - eins (00:05)");

    next.Click(next.Main().playPauseButton);
    EXPECT_EQ(next.gui.Control(next.Main().titleLabel).text, "eins");
    EXPECT_GE(next.app.Player().PositionMs(), 5'000);
    EXPECT_LT(next.app.Player().PositionMs(), 6'000);
    // From then on it is a title as any: when it ends, it rotates and the next one follows.
    const std::int32_t before = next.app.List().Titles().begin()->Position;
    next.Wait(56'000);
    EXPECT_EQ(next.gui.Control(next.Main().titleLabel).text, "zwei");
    EXPECT_NE(next.app.List().Titles().begin()->Position, before);
}

// Any other choice of the next title first starts that one from its beginning.
TEST_F(ResumeTest, AnotherChoiceFirstDropsThePlace) {
    const struct {
        const char* way;
        std::function<void(NextRun&)> choose;
    } ways[] = {
        {"Zufallstitel", [](NextRun& n) { n.Click(n.Main().randomButton); }},
        {"Wechseln", [](NextRun& n) { n.Click(n.Main().skipButton); }},
        {"Auswahl",
         [](NextRun& n) {
             n.Click(n.Main().pickButton);
             n.Click(n.app.Windows().titlePicker.controls.chooseButton);
         }},
    };
    PlayAndEnd(TwoTitles());
    ResumePoint point;
    ASSERT_TRUE(ReadResumePoint(h.File("state/resume.ini"), point));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Each run ends and writes its own place: every way starts from the first run's.
        ASSERT_EQ(WriteResumePoint(h.File("state/resume.ini"), point), SaveResult::saved);
        NextRun next(h);
        next.StartWithEnter();
        ASSERT_EQ(next.NextLine(), "weiter: A - eins (00:05)");
        way.choose(next);
        EXPECT_EQ(next.NextLine().rfind("weiter: ", 0), std::string::npos) << next.NextLine();
        if (next.app.Player().CurrentTitle() == nullptr) {
            next.Click(next.Main().playPauseButton);
        }
        ASSERT_NE(next.app.Player().CurrentTitle(), nullptr);
        EXPECT_LT(next.app.Player().PositionMs(), 1'000);
        next.gui.ClickCloseBox(next.app.Windows().mainWindow.id);
        next.Settle();
    }
}

// A title changed or gone since is forgotten without a word: the next title is drawn as ever.
TEST_F(ResumeTest, AChangedTitleIsForgottenQuietly) {
    PlayAndEnd(TwoTitles());
    ListSpec changed = TwoTitles();
    changed.artists[0].titles[0].endOffset = 2'000;
    h.WriteList("liste.dat", changed);
    NextRun next(h);
    next.StartWithEnter();
    EXPECT_EQ(next.NextLine(), Utf8ToWindows1252("nächster Titel: A - zwei"));
    EXPECT_TRUE(next.gui.Messages().empty());
}

// Ended while nothing plays: the list is remembered, no title.
TEST_F(ResumeTest, WithoutATitleOnlyTheListIsRemembered) {
    h.WriteList("liste.dat", TwoTitles());
    h.WriteProgramData({{"Liste", "liste.dat"}});
    h.app.SetResumeFile(h.File("state/resume.ini"));
    h.StartAndLoad(1);
    h.gui.ClickCloseBox(h.MainWindow());
    h.Settle();
    ResumePoint point;
    ASSERT_TRUE(ReadResumePoint(h.File("state/resume.ini"), point));
    EXPECT_EQ(point.list, "liste.dat");
    EXPECT_FALSE(point.hasTitle);
}

}  // namespace
}  // namespace tonvaro::testing
