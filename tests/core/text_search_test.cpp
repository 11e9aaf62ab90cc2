/*
 * Checks the search that ignores case and accents, first on single texts and then over a list of
 * titles. A text is folded as a whole, typed input is split into folded words, and
 * ContainsAllWords brings the two together. TitleSearchIndex is built from a filled list and takes
 * the typed text directly.
 */
#include "core/text_search.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text_encoding.h"
#include "core/title_search.h"

namespace tonvaro {
namespace {

TEST(TextSearch, FindsTypedWordsWithoutRegardToCaseAndAccents) {
    struct Case {
        const char* text;   // UTF-8 here, Windows-1252 in the program
        const char* typed;  // UTF-8
        bool found;
    };
    // Words may match inside longer ones and in any order, but none may be missing. "Müller" folds
    // to "muller", which holds "mull" but not "muell".
    const Case cases[] = {
        {"Müller", "mull", true},
        {"MÜLLER", "Mül", true},
        {"Müller", "muell", false},
        {"Straße", "strasse", true},
        {"Straße", "STRASSE", true},
        {"Beyoncé - Halo", "beyonce halo", true},
        {"Beyoncé - Halo", "halo beyonce", true},
        {"Beyoncé - Halo", "beyonce hello", false},
        {"Æon Flux", "aeon", true},
        {"Sigur Rós", "ros", true},
        {"Œuvre", "oeuvre", true},
        {"Ça ira", "ca", true},
        {"ABBA", "  ", true},
        {"ABBA", "", true},
        {"ABBA", "abba ", true},
        {"AC/DC", "c/d", true},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.typed);
        const std::string folded = FoldedForSearch(Utf8ToWindows1252(c.text));
        EXPECT_EQ(ContainsAllWords(folded, SearchWords(Utf8ToWindows1252(c.typed))), c.found);
    }
}

TEST(TextSearch, FoldsOnlyLettersAndKeepsEveryOtherByte) {
    // ß becomes two letters, so a folded text can be longer than its source and positions need not
    // agree.
    EXPECT_EQ(FoldedForSearch(Utf8ToWindows1252("Ä Ö Ü ä ö ü ß ÿ Ÿ")), "a o u a o u ss y y");
    // Signs, digits and the euro sign are what they were.
    const std::string signs = Utf8ToWindows1252("12 € × ÷ - _ ' \"");
    EXPECT_EQ(FoldedForSearch(signs), signs);
    EXPECT_EQ(SearchWords(" Eins  zwei "), (std::vector<std::string>{"eins", "zwei"}));
}

TEST(TitleSearch, FindsTitlesByArtistOrTitleInListOrderAndNoWordAcrossTheTwo) {
    TitleList list;
    Artist& band = list.AddArtist();
    band.Name = "Band";
    list.AddTitle(band).Titel = "Sonne";
    list.AddTitle(band).Titel = "Mond";
    Artist& solo = list.AddArtist();
    solo.Name = "Solo";
    list.AddTitle(solo).Titel = "Sonnenblume";
    const TitleSearchIndex index(list);
    // Places are artist and title positions counted from zero: {1, 0} is "Sonnenblume", which
    // contains "sonne".
    EXPECT_EQ(index.Find("sonne"), (std::vector<TitlePlace>{{0, 0}, {1, 0}}));
    EXPECT_EQ(index.Find("band"), (std::vector<TitlePlace>{{0, 0}, {0, 1}}));
    // One word comes from the title, the other from the artist.
    EXPECT_EQ(index.Find("mond band"), (std::vector<TitlePlace>{{0, 1}}));
    // Would match if "Band" and "Sonne" were joined without a gap.
    EXPECT_EQ(index.Find("dsonne"), std::vector<TitlePlace>{});
    EXPECT_EQ(index.Find(" ").size(), 3u);
}

}  // namespace
}  // namespace tonvaro
