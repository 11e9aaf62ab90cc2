#include "platform/path_compaction.h"
#include "platform/text_encoding.h"
#include "platform/web_address.h"

#include <gtest/gtest.h>

#include <ostream>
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

// One pixel per character (not per byte), so that cuts inside UTF-8 sequences would show.
int CharacterCount(std::string_view utf8) {
    int count = 0;
    for (char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

struct CompactionCase {
    std::string path;
    int width;
    std::string expected;
};

void PrintTo(const CompactionCase& c, std::ostream* out) {
    *out << '"' << c.path << "\" in " << c.width << " px";
}

class PathCompaction : public testing::TestWithParam<CompactionCase> {};

TEST_P(PathCompaction, KeepsTheFileNameAndFitsTheWidth) {
    const CompactionCase& c = GetParam();
    const std::string result = CompactPath(c.path, c.width, CharacterCount);
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(IsValidUtf8(result) || result == c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathCompaction,
    testing::Values(
        // Fits, also exactly: unchanged, byte for byte (here not even valid UTF-8).
        CompactionCase{"/a/b/song.mp3", 13, "/a/b/song.mp3"},
        CompactionCase{"/a/Bj\xF6rk.mp3", 30, "/a/Bj\xF6rk.mp3"},
        // The longest leading part of the folder that fits, then "...", then the name.
        CompactionCase{"/home/anna/Musik/Alben/song.mp3", 20, "/home/an.../song.mp3"},
        CompactionCase{"/home/anna/Musik/song.mp3", 12, ".../song.mp3"},
        // Backslashes from lists written on Windows count as separators.
        CompactionCase{"C:\\Musik\\Alben\\lied.mp3", 15, "C:\\...\\lied.mp3"},
        // Cuts fall between characters, never inside one; a fallback path comes back as UTF-8.
        CompactionCase{"/Ärger/Öl/Übel/x.ogg", 12, "/Är.../x.ogg"},
        CompactionCase{"/\xC4rger/\xD6l/\xDC"
                       "bel/x.ogg",
                       12, "/Är.../x.ogg"},
        // Not even ".../name" fits: as much of the name as fits, then "...".
        CompactionCase{"/a/very-long-name.mp3", 10, "very-lo..."},
        CompactionCase{"no-separator-at-all.txt", 8, "no-se..."},
        CompactionCase{"/a/name", 2, "..."}));

TEST(WebAddress, OnlyHttpAndHttpsWithSomethingAfterTheScheme) {
    const struct {
        std::string_view url;
        bool accepted;
    } cases[] = {
        {"http://example.org/watch?v=abc", true},
        {"HTTPS://example.org/a b&c", true},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {" http://example.org", false},
        {"http://example.org/\nfile:///x", false},
        {"httpx://example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebAddress(c.url), c.accepted) << c.url;
    }
}

}  // namespace
}  // namespace tonvaro
