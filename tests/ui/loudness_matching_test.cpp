// The option "Lautheit angleichen": its check box in the management window, the measuring in
// the background, and the gain each title plays at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/text_encoding.h"
#include "ui/app_harness.h"
#include "ui/loudness_matching.h"
#include "ui/management_helpers.h"

namespace tonvaro::testing {
namespace {

namespace fs = std::filesystem;

// The store lives in a data folder of the test's own: set before the program reads it.
class DataHome {
  public:
    DataHome()
        : folder_(fs::temp_directory_path() /
                  ("tonvaro-data-home-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder_);
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    }
    ~DataHome() { fs::remove_all(folder_); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

  private:
    fs::path folder_;
};

class LoudnessMatchingTest : public ::testing::Test {
  protected:
    void Load(bool match) {
        ListSpec plan;
        plan.options.MaxPos = 100;
        plan.options.MatchLoudness = match;
        plan.artists = {{"A", {{"quiet"}, {"loud"}}}, {"B", {{"peaky"}}}};
        h.sound.SetLoudness("A-quiet.mp3", -30, -14);
        h.sound.SetLoudness("A-loud.mp3", -8, -0.5);
        h.sound.SetLoudness("B-peaky.mp3", -28, -4);
        LoadList(h, plan);
    }
    // Passes of the main loop until the measuring has found every title (or gives up).
    void UntilMeasured() {
        for (int pass = 0; pass < 2000; ++pass) {
            const LoudnessMeasuring::Progress progress = h.app.MeasuringProgress();
            if (progress.total > 0 && progress.done == progress.total) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        h.Settle();
    }
    [[nodiscard]] std::vector<std::string> GainCalls() const {
        std::vector<std::string> gains;
        std::copy_if(
            h.sound.Calls().begin(), h.sound.Calls().end(), std::back_inserter(gains),
            [](const std::string& call) { return call.starts_with("FSOUND_Stream_SetGain"); });
        return gains;
    }
    DataHome home_;
    AppHarness h;
};

// Each title is brought to -18 LUFS as far as its true peak stays at or below -1 dBTP, from
// its first sample: the current title and the one queued after it.
TEST_F(LoudnessMatchingTest, TitlesPlayAtTheirGainOnceMeasured) {
    h.ForceDraws({0, 0, 0, 0});
    Load(true);
    UntilMeasured();
    EXPECT_EQ(h.app.MeasuringProgress().done, 3U);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    const Title* current = h.app.List().CurrentTitle();
    const Title* next = h.app.List().NextTitle();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(next, nullptr);
    const auto expected = [](const std::string& titel) {
        return titel == "quiet" ? 12.0F : titel == "loud" ? -10.0F : 3.0F;
    };
    FSOUND_STREAM* playing = h.sound.Playing();
    FSOUND_STREAM* queued = h.sound.Queued();
    ASSERT_NE(queued, nullptr);
    EXPECT_FLOAT_EQ(h.sound.GainOf(playing), expected(current->Titel)) << current->Titel;
    EXPECT_FLOAT_EQ(h.sound.GainOf(queued), expected(next->Titel)) << next->Titel;
}

// Off, nothing is measured and no gain is ever set: the samples pass as before.
TEST_F(LoudnessMatchingTest, OffNothingIsMeasuredAndNoGainIsSet) {
    Load(false);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    h.Wait(1000);
    EXPECT_NE(h.sound.Playing(), nullptr);
    EXPECT_TRUE(GainCalls().empty());
    EXPECT_EQ(h.sound.Measurements(), 0);
}

// A title without a value starts at once all the same (after at most a moment's wait), at 0 dB;
// the next title gets its gain when its value arrives, before it plays.
TEST_F(LoudnessMatchingTest, AnUnmeasuredTitleStartsAndTheQueuedOneGetsItsGainLater) {
    h.sound.HoldMeasurements(true);
    Load(true);
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    ASSERT_NE(h.sound.Playing(), nullptr);
    EXPECT_FLOAT_EQ(h.sound.GainOf(h.sound.Playing()), 0);
    FSOUND_STREAM* queued = h.sound.Queued();
    ASSERT_NE(queued, nullptr);
    EXPECT_FLOAT_EQ(h.sound.GainOf(queued), 0);
    h.sound.HoldMeasurements(false);
    UntilMeasured();
    const std::string next = h.app.List().NextTitle()->Titel;
    EXPECT_FLOAT_EQ(h.sound.GainOf(queued), next == "quiet"  ? 12.0F
                                            : next == "loud" ? -10.0F
                                                             : 3.0F)
        << next;
}

// The check box turns the option on and off; its tooltip says how far the measuring is.
TEST_F(LoudnessMatchingTest, TheCheckBoxStartsTheMeasuringAndTellsHowFarItIs) {
    Load(false);
    OpenManagement(h);
    const ControlId box = ManagementControls(h).matchLoudnessBox;
    EXPECT_FALSE(h.gui.IsChecked(box));
    EXPECT_EQ(h.gui.Control(box).toolTip.find("gemessen\n"), std::string::npos);
    ClickAndSettle(h, box);
    EXPECT_TRUE(h.app.List().Options.MatchLoudness);
    UntilMeasured();
    EXPECT_NE(h.gui.Control(box).toolTip.find("\n3 von 3 Titeln gemessen"), std::string::npos)
        << h.gui.Control(box).toolTip;
    ClickAndSettle(h, ManagementControls(h).closeButton);
    EXPECT_NE(FileContent("liste.dat").find("Lautheit angleichen = 1\r\n"), std::string::npos);
    OpenManagement(h);
    EXPECT_TRUE(h.gui.IsChecked(ManagementControls(h).matchLoudnessBox));
    ClickAndSettle(h, ManagementControls(h).matchLoudnessBox);
    EXPECT_FALSE(h.app.List().Options.MatchLoudness);
}

TEST(MeasuredText, GroupsThousandsAsGermanDoes) {
    EXPECT_EQ(MeasuredText({1234, 10000}), "1.234 von 10.000 Titeln gemessen");
    EXPECT_EQ(MeasuredText({0, 999}), "0 von 999 Titeln gemessen");
    EXPECT_EQ(MeasuredText({1000000, 1000000}), "1.000.000 von 1.000.000 Titeln gemessen");
}

}  // namespace
}  // namespace tonvaro::testing
