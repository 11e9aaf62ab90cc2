/*
 * Pins down two text rules with tables of cases: how a number is read from the start of a text,
 * and how names are ordered without regard to case. Malformed numbers still give a defined value,
 * and name equality must agree with the ordering.
 */
#include "core/text_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tonvaro {
namespace {

TEST(DecimalValue, FollowsTheNumberRule) {
    struct Case {
        std::string text;
        std::int32_t value;
    };
    // Blanks and tabs may lead, a line feed may not; then come one optional sign and digits up to
    // the first other character. 4294967297 is 2^32 + 1 and so gives 1.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {" \t-34x", -34},
        {"+7", 7},
        {"-", 0},
        {"- 5", 0},
        {"\n5", 0},
        {"12 34", 12},
        {"007", 7},
        {"-0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Out-of-range digits wrap around modulo 2^32.
        {"2147483648", INT_MIN},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967295", 1},
        {"99999999999999999999", 1661992959},
        {std::string(10000, '9'), -1},  // 10^10000 is a multiple of 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text.substr(0, 30) << '"';
    }
}

TEST(NameOrder, FoldsOnlyTheLettersAToZ) {
    struct Case {
        std::string a;
        std::string b;
        std::weak_ordering order;
    };
    // Unfolded, "Z" (5A) would sort before "[" (5B); as "z" (7A) it follows. Bytes compare
    // unsigned, otherwise E4 would be negative and precede "z".
    const Case cases[] = {
        {"", "a", std::weak_ordering::less},
        {"", "", std::weak_ordering::equivalent},
        {"a", "A", std::weak_ordering::equivalent},
        {"abc", "ABD", std::weak_ordering::less},
        {"Zebra", "apple", std::weak_ordering::greater},
        {"ab", "abc", std::weak_ordering::less},
        // Letters fold onto lower case, so "_" (5F) comes before every letter.
        {"_", "A", std::weak_ordering::less},
        {"Z", "[", std::weak_ordering::greater},
        // Umlauts are not folded and compare by their byte value.
        {"\xE4", "\xC4", std::weak_ordering::greater},
        {"\xE4", "z", std::weak_ordering::greater},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNamesIgnoringCase(c.a, c.b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(EqualNamesIgnoringCase(c.a, c.b), c.order == std::weak_ordering::equivalent);
    }
}

}  // namespace
}  // namespace tonvaro
