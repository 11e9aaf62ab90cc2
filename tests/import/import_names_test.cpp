#include "import/import_names.h"

#include <gtest/gtest.h>

#include <string>

#include "core/title_list_file.h"

namespace tonvaro {
namespace {

struct TextCase {
    const char* utf8;
    const char* stored;  // Windows-1252
};

void PrintTo(const TextCase& text, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(text.utf8));
}

class TagTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TagTextTest, BecomesTheListsText) {
    EXPECT_EQ(TextOfTag(GetParam().utf8), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagTextTest,
    ::testing::Values(TextCase{"Die \xC3\x84rzte", "Die \xC4rzte"},    // Ä
                      TextCase{"\xE2\x82\xAC 5", "\x80 5"},            // € is 80
                      TextCase{"\xCE\xA9mega", "?mega"},               // Ω
                      TextCase{"\xF0\x9F\x8E\xB5!", "?!"},             // beyond the BMP
                      TextCase{"eins\r\nzwei", "eins zwei"},           // CR LF: one blank
                      TextCase{"eins\nzwei\rdrei", "eins zwei drei"},  // single breaks
                      TextCase{"a\tb\x01"
                               "c\x7F",
                               "a b c"},                           // controls
                      TextCase{"  mittig \t", "mittig"},           // ends trimmed
                      TextCase{"\n", ""},                          // nothing left
                      TextCase{"\xFF\xFE kaputt", "?? kaputt"}));  // invalid UTF-8

// A tag of 4,118 characters, as a tag library's test file carries one: cut to the longest name
// the list takes, without a blank that the cut would leave at the end; a file name alike.
TEST(TagTextLength, IsCutToTheLongestName) {
    EXPECT_EQ(TextOfTag(std::string(4118, 't')), std::string(kMaxNameLength, 't'));
    EXPECT_EQ(TextOfTag(std::string(kMaxNameLength, 'k')), std::string(kMaxNameLength, 'k'));
    const std::string blankAtTheCut = std::string(kMaxNameLength - 1, 'b') + " rest";
    EXPECT_EQ(TextOfTag(blankAtTheCut), std::string(kMaxNameLength - 1, 'b'));
    // Umlauts are two bytes of UTF-8 and one character of the list.
    std::string umlauts;
    for (int i = 0; i < 3000; ++i) {
        umlauts += "\xC3\xA4";
    }
    EXPECT_EQ(TextOfTag(umlauts), std::string(kMaxNameLength, '\xE4'));
    EXPECT_EQ(TextOfFileName(std::string(2000, 'f')).size(), kMaxNameLength);
}

TEST(FileNameText, IsTheNameAsTheGuiShowsIt) {
    EXPECT_EQ(TextOfFileName("M\xC3\xA4rz"), "M\xE4rz");  // valid UTF-8
    EXPECT_EQ(TextOfFileName("M\xE4rz"), "M\xE4rz");      // Latin-1 bytes read as Windows-1252
    EXPECT_EQ(TextOfFileName("a\nb"), "a b");
}

struct ArtistCase {
    const char* given;
    const char* stored;
};

void PrintTo(const ArtistCase& artist, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(artist.given));
}

class StorableArtistNameTest : public ::testing::TestWithParam<ArtistCase> {};

TEST_P(StorableArtistNameTest, CanBeAGroupOfTheListFile) {
    const std::string stored = StorableArtistName(GetParam().given);
    EXPECT_EQ(stored, GetParam().stored);
    // What the artist dialog refuses, the importer changes; only an empty name is left to it.
    const TitleList empty;
    EXPECT_EQ(CheckArtistName(empty, stored, nullptr),
              stored.empty() ? ArtistNameProblem::empty : ArtistNameProblem::none);
}

INSTANTIATE_TEST_SUITE_P(Cases, StorableArtistNameTest,
                         ::testing::Values(ArtistCase{"AC]DC", "AC)DC"}, ArtistCase{"]]", "))"},
                                           ArtistCase{"[Band]", "[Band)"},
                                           ArtistCase{"Optionen", "Optionen (Interpret)"},
                                           ArtistCase{"oPTIONEN", "oPTIONEN (Interpret)"},
                                           ArtistCase{" Optionen ", "Optionen (Interpret)"},
                                           ArtistCase{"Optionen 2", "Optionen 2"},
                                           ArtistCase{"\xD6ptionen", "\xD6ptionen"},  // Ö: not A-Z
                                           ArtistCase{"zwei\r\nZeilen", "zwei Zeilen"},
                                           ArtistCase{"  ", ""}));

TEST(FileNameParts, StemAndFolder) {
    EXPECT_EQ(FileNameStem("/m/Band/Song.live.mp3"), "Song.live");
    EXPECT_EQ(FileNameStem("/m/Band/ohne"), "ohne");
    EXPECT_EQ(FileNameStem("/m/.mp3"), ".mp3");
    EXPECT_EQ(FileNameStem("Song.ogg"), "Song");
    EXPECT_EQ(FolderName("/m/Band/Song.mp3"), "Band");
    EXPECT_EQ(FolderName("/Band/Song.mp3"), "Band");
    EXPECT_EQ(FolderName("/Song.mp3"), "");
    EXPECT_EQ(FolderName("Song.mp3"), "");
}

}  // namespace
}  // namespace tonvaro
