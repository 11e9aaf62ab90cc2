/*
 * Runs one table of cases through TitleGain, each pairing an optional measurement and an optional
 * tag with the gain expected from them.
 */
#include "loudness/gain_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tonvaro {
namespace {

TEST(GainRule, BringsTitlesToTheReferenceWithoutRaisingPeaksPastTheCeiling) {
    // Minus infinity: subtracting it from the reference would give an infinite gain, so the table
    // expects 0 instead.
    const double silence = -HUGE_VAL;
    // Expected gains are the smaller of -18 minus loudness and -1 minus peak: for -30 and -5,
    // min(12, 4) = 4.
    const struct {
        const char* what;
        // Empty and Loudness{false, ...} both fall back to the tag, or to 0 without one.
        std::optional<Loudness> measured;
        std::optional<TagGain> tag;
        double gain;
    } cases[] = {
        {"loud", Loudness{true, -8, -0.3}, std::nullopt, -10},
        {"quiet", Loudness{true, -30, -14}, std::nullopt, 12},
        {"quiet with sharp peaks", Loudness{true, -30, -5}, std::nullopt, 4},
        {"at the reference", Loudness{true, -18, -1}, std::nullopt, 0},
        {"peaks above the ceiling are brought down", Loudness{true, -20, 0.5}, std::nullopt, -1.5},
        {"measured beats its tag", Loudness{true, -21, -9}, TagGain{-7, std::nullopt}, 3},
        {"silence stays", Loudness{true, silence, silence}, std::nullopt, 0},
        {"unmeasured with a tag", std::nullopt, TagGain{-6.5, std::nullopt}, -6.5},
        {"unmeasured with a tag and its peak", std::nullopt, TagGain{5, -3}, 2},
        {"not measurable with a tag", Loudness{false, 0, 0}, TagGain{1.5, -6}, 1.5},
        {"unmeasured without", std::nullopt, std::nullopt, 0},
        {"not measurable without", Loudness{false, 0, 0}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TitleGain(c.measured, c.tag), c.gain) << c.what;
    }
}

}  // namespace
}  // namespace tonvaro
