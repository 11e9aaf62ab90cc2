// FitTextToControl on the fake's fixed measure (6 pixels per character): where the cut lands,
// also for names of thousands of characters, and the tooltip rule.
#include "ui/text_fitting.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_gui.h"

namespace tonvaro {
namespace {

// Control widths in the table are counted in characters through this factor: 60 characters give 60
// * 6 = 360 pixels, the same as the plain 360 of the two long cases.
constexpr int kCharWidth = FakeGui::kDefaultCharWidth;

// An edit field of 360 pixels leaves 350 for its text, so 58 characters (348) fit and 59 (354) do
// not. A suffix takes its room first: 360 - 18 for "..." leaves 57 characters. The suffix is shown
// whole even where it is wider than the control.
TEST(FitTextToControl, CutsOnTheLastCharacterThatFitsWithTheSuffix) {
    const struct {
        const char* what;
        int width;
        bool editField;
        std::string text;
        std::string suffix;
        std::string shown;
        // True expects the tooltip to hold the uncut text, false expects it empty. In the last
        // case the uncut text is itself empty, so both come to the same.
        bool tooltip;
    } cases[] = {
        {"fits exactly", 60 * kCharWidth, false, std::string(60, 'a'), "...", std::string(60, 'a'),
         false},
        {"one too many", 60 * kCharWidth, false, std::string(61, 'a'), "", std::string(60, 'a'),
         true},
        {"room for the suffix", 60 * kCharWidth, false, std::string(61, 'a'), "...",
         std::string(57, 'a') + "...", true},
        {"an edit field keeps 10 pixels free", 60 * kCharWidth, true, std::string(60, 'a'), "",
         std::string(58, 'a'), true},
        {"a tag of 4,118 characters", 360, false, std::string(4118, 't'), "", std::string(60, 't'),
         true},
        {"a name of 30,000 characters", 360, false, std::string(30000, 'n'), "...",
         std::string(57, 'n') + "...", true},
        {"a suffix wider than the control", 2 * kCharWidth, false, "abc", "...", "...", true},
        {"at least one character goes", 10 * kCharWidth, false, std::string(11, 'a'), "x",
         std::string(9, 'a') + "x", true},
        {"an empty text in a field narrower than its margin", 8, true, "", "...", "...", true},
    };
    FakeGui gui;
    const WindowId window = gui.CreateWindow(
        {"w", 400, 100, WindowFrame::closeAndMinimise, WindowPlacement::centred, {}});
    for (const auto& c : cases) {
        const ControlId control =
            c.editField ? gui.CreateEdit(window, {0, 0, c.width, 20}, "", EditStyle::readOnly,
                                         FieldContent::text)
                        : gui.CreateStaticText(window, {0, 0, c.width, 20}, "", TextAlign::left);
        // A tooltip left over from an earlier text, so the case that fits has to clear it and not
        // merely leave it unset.
        gui.SetToolTip(control, "alt");
        FitTextToControl(gui, control, c.text, c.suffix, c.editField);
        EXPECT_EQ(gui.GetText(control), c.shown) << c.what;
        EXPECT_EQ(gui.GetToolTip(control), c.tooltip ? c.text : "") << c.what;
    }
}

}  // namespace
}  // namespace tonvaro
