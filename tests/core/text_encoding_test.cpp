#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tonvaro {
namespace {

TEST(Windows1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        const std::string utf8 = Windows1252ToUtf8(text);
        EXPECT_TRUE(IsValidUtf8(utf8)) << byte;
        EXPECT_TRUE(FitsWindows1252(utf8)) << byte;
        EXPECT_EQ(Utf8ToWindows1252(utf8), text) << byte;
    }
}

TEST(Windows1252, KnownCharactersAndWhatItCannotHold) {
    EXPECT_EQ(Windows1252ToUtf8("\xE4\x80\x85"), "ä€…");
    EXPECT_EQ(Utf8ToWindows1252("Priorität"), "Priorit\xE4t");
    EXPECT_FALSE(FitsWindows1252("Łódź"));
    EXPECT_EQ(Utf8ToWindows1252("Łx😀"), "?x?");
    EXPECT_EQ(Utf8ToWindows1252("a\xFF"
                                "b"),
              "a?b");  // not UTF-8 at all
}

TEST(Utf8, ValidityRules) {
    EXPECT_TRUE(IsValidUtf8("plain ascii"));
    EXPECT_TRUE(IsValidUtf8("Größe 😀"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));              // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

TEST(PathToUtf8, ShowsUtf8AsItIsAndFallsBackToWindows1252) {
    EXPECT_EQ(PathToUtf8("/musik/Björk.mp3"), "/musik/Björk.mp3");
    EXPECT_EQ(PathToUtf8("/musik/Bj\xF6rk.mp3"), "/musik/Björk.mp3");
}

// The data files' UTF-8 mode knows only the code points of one byte; whatever else a text holds
// makes it empty, never a wrong byte.
TEST(Latin1, DecodesCodePointsUpToFFAndRefusesTheRest) {
    struct Case {
        std::string utf8;
        bool decodes;
        std::string bytes;
    };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"", true, ""},
        {"M\xC3\xBCller \xC2\xA0\xC3\xBF", true, "M\xFCller \xA0\xFF"},
        {"\xC2\x80", true, "\x80"},       // U+0080 is a byte, not Windows-1252's euro
        {"\xE2\x82\xAC", false, ""},      // the euro sign, U+20AC
        {"\xC4\x80", false, ""},          // U+0100, the first beyond one byte
        {"\xC1\xBF", false, ""},          // overlong
        {"ab\xC3", false, ""},            // cut short
        {"\xC3(", false, ""},             // no continuation byte
        {"\xBC", false, ""},              // continuation byte alone
        {"\xF0\x9F\x98\x80", false, ""},  // beyond the basic plane
    };
    for (const Case& c : cases) {
        std::string out = "left over";
        EXPECT_EQ(Utf8ToLatin1(c.utf8, out), c.decodes) << c.utf8;
        EXPECT_EQ(out, c.bytes) << c.utf8;
    }
}

TEST(Latin1, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    std::string utf8;
    Latin1ToUtf8(all, utf8);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    std::string back;
    ASSERT_TRUE(Utf8ToLatin1(utf8, back));
    EXPECT_EQ(back, all);
}

}  // namespace
}  // namespace tonvaro
