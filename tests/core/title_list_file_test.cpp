/*
 * These tests check how a TitleList is stored in an INI-like file and read back. FillGoldenList
 * builds a known list, SaveTitleList or LoadTitleList runs on a path in a temporary folder, and
 * the outcome is compared as raw bytes or as the one-line text from Describe. A second group pins
 * down which existing files a save may replace: a failed load of a path can make later saves to it
 * answer refused. The last tests save in a child process under a file size limit, on both
 * temporary file routes, and expect the old file to survive.
 */
#include "core/title_list_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/file_system.h"
#include "core_test_util.h"
#include "support/special_files.h"

namespace tonvaro {
namespace {

using namespace std::string_literals;
using testing::DataFile;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The group that has to come first, in exactly this case, before a file counts as a title list.
// Tests append keys or further groups to it.
constexpr const char* kOptionsHeader = "[Optionen]\r\n";

// Returns the record inside the list, so callers can go on filling fields that the list already
// holds. Without a path the title keeps an empty one.
Title& AddTitle(TitleList& list, Artist& artist, std::string name, std::string path = {}) {
    Title& title = list.AddTitle(artist);
    title.Titel = std::move(name);
    title.Path = std::move(path);
    return title;
}

// The list of the golden file.
void FillGoldenList(TitleList& list) {
    // Assigning a braced list replaces the whole Options, so KeepArtistsApart and MatchLoudness
    // fall back to their defaults here. Tests that want them on must set them after this call. The
    // artists, in contrast, are appended: calling this twice without emptying the list would give
    // six of them.
    list.Options = {120, -65535, 25, 0, 70, VolumeMode::absolute};
    Artist& aerzte = list.AddArtist();
    aerzte.Name = "Die \xC4rzte";
    // Names and titles are held with one byte per umlaut (C4 for a capital A umlaut), while the
    // paths below are UTF-8 (C3 84 for the same letter). The golden file fixes how both are
    // written.
    Title& first = AddTitle(list, aerzte, "M\xE4nner sind Schweine",
                            "/home/anna/Musik/Die \xC3\x84rzte/01 M\xC3\xA4nner.mp3");
    first.ID = "dQw4w9WgXcQ";
    first.VideoSharingID = 1;
    first.Position = 3;
    first.StartOffset = 1500;
    first.Prioritaet = 50;
    first.Format = Availability::present;
    first.Lautstaerke = 80;
    // The line break inside this title cannot stay as it is in a file of one key per line. After a
    // load it has become two blanks.
    Title& second = AddTitle(list, aerzte, "Zu\r\nsp\xE4t", "relativ/zu sp\xC3\xA4t.ogg");
    second.EndOffset = 2000;
    second.Prioritaet = 100;
    // An artist without titles: it is in memory but does not come back from a saved file, so a
    // reloaded golden list has two artists, not three.
    list.AddArtist().Name = "Leer";
    Artist& zaz = list.AddArtist();
    zaz.Name = "Zaz";
    Title& third = AddTitle(list, zaz, "Je veux", "/m/zaz.mp3");
    // The outer blanks are there to be lost: a load gives back "spaced". The next lines add the
    // smallest 32-bit number and a negative position, to show that signs and full width survive.
    third.ID = "  spaced  ";
    third.VideoSharingID = INT32_MIN;
    third.Position = -1;
    third.Lautstaerke = 100;
}

// The options as the file stores them.
std::vector<int> OptionNumbers(const ListOptions& o) {
    // The two on/off options, KeepArtistsApart and MatchLoudness, are not part of this vector, so
    // a test that compares it says nothing about them. They have tests of their own.
    return {o.WindowX, o.WindowY,      o.MaxPos,
            o.lastPos, o.GlobalVolume, static_cast<int>(o.VolumeMode)};
}

// Flattens artists and titles into one string, so that a single comparison covers order, grouping
// and each title's fields. A title reads Titel, ID, VideoSharingID, Position, StartOffset,
// EndOffset, Prioritaet, Format, Lautstaerke, Path: "[A]{T|x|0|0|0|0|7|0|0|/p}" is artist A with
// title T, ID x, priority 7 and path /p. Format is shown as its number, 0 for missing. Options,
// LoadedListIndex and the current title are left out and need their own checks.
std::string Describe(const TitleList& list) {
    std::string out;
    for (const auto& artist : list.Artists()) {
        out += "[" + artist->Name + "]";
        for (const Title& t : ArtistRun(*artist)) {
            out += "{" + t.Titel + "|" + t.ID + "|" + std::to_string(t.VideoSharingID) + "|" +
                   std::to_string(t.Position) + "|" + std::to_string(t.StartOffset) + "|" +
                   std::to_string(t.EndOffset) + "|" + std::to_string(t.Prioritaet) + "|" +
                   std::to_string(static_cast<int>(t.Format)) + "|" +
                   std::to_string(t.Lautstaerke) + "|" + t.Path + "}";
        }
    }
    return out;
}

// Each test gets a new fixture object, and with it an empty list and a folder of its own.
class TitleListFileTest : public ::testing::Test {
  protected:
    // Overwrites the file at path_ and loads it into the same list_. Tests that call this in a
    // loop therefore also show that a load replaces what the previous round left behind.
    LoadResult LoadBytes(std::string_view bytes) {
        WriteBytes(path_, bytes);
        return LoadTitleList(list_, path_);
    }

    // Has to be declared before path_, whose initializer asks it for a file name; members are
    // initialized in the order of their declaration.
    TempFolder folder_;
    std::string path_ = folder_.File("liste.dat");
    TitleList list_;
};

TEST_F(TitleListFileTest, SavesTheGoldenFileByteForByte) {
    FillGoldenList(list_);
    ASSERT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(ReadBytes(path_), ReadBytes(DataFile("golden_list.dat")));
    // One entry means that the save left no temporary file beside the list.
    EXPECT_EQ(folder_.EntryCount(), 1u);
}

TEST_F(TitleListFileTest, SaveAndLoadGiveTheSameListApartFromWhatTheFileCannotHold) {
    FillGoldenList(list_);
    Artist& many = list_.AddArtist();
    many.Name = "Viele";
    const std::string song = folder_.File("song.mp3");
    WriteBytes(song, "data");
    // Twelve titles carry the key numbers past 9, so the reader has to take two digits as one
    // number. The tenth title is the one that gets a path to a real file.
    for (int i = 1; i <= 12; ++i) {
        Title& title = AddTitle(list_, many, "Titel " + std::to_string(i), i == 10 ? song : "");
        title.Position = i;
        title.Format = Availability::present;
    }
    // The file does not hold this index. The value differs from the initial -1 so that the check
    // on the loaded list below can tell the two apart.
    list_.LoadedListIndex = 4;
    ASSERT_EQ(SaveTitleList(list_, path_), SaveResult::saved);

    TitleList loaded;
    ASSERT_EQ(LoadTitleList(loaded, path_), LoadResult::loaded);
    EXPECT_EQ(loaded.Options.WindowX, 120);
    EXPECT_EQ(loaded.Options.GlobalVolume, 70);
    EXPECT_EQ(loaded.Options.VolumeMode, VolumeMode::absolute);
    EXPECT_EQ(loaded.LoadedListIndex, -1);

    // The artist without titles is gone, texts lose their outer blanks, Format follows the disk.
    list_.RemoveArtist(*list_.Artists()[1]);
    // From here on list_ is changed into what the file should have given back. The empty artist
    // was removed first, so index 1 is now Zaz and index 2 is "Viele". Format was present in
    // memory, but no file exists at that path, so the load sets it to missing.
    list_.Artists()[0]->FirstTitle()->Format = Availability::missing;
    Title* second = TitleChain::Next(list_.Artists()[0]->FirstTitle());
    second->Titel = "Zu  sp\xE4t";
    list_.Artists()[1]->FirstTitle()->ID = "spaced";
    for (Title& title : ArtistRun(*list_.Artists()[2])) {
        title.Format = title.Path == song ? Availability::present : Availability::missing;
    }
    EXPECT_EQ(Describe(loaded), Describe(list_));
    // Index 9 counts from zero, so this is "Titel 10", the title with the real file. It shows that
    // the tenth title did not end up in another place.
    EXPECT_EQ(loaded.TitleOfArtist(*loaded.Artists()[2], 9)->Path, song);
}

// The option to keep an artist apart has a key of its own after the six, written only while it
// is on: a list that never used it saves as it always did.
TEST_F(TitleListFileTest, KeepingArtistsApartIsWrittenOnlyWhileOn) {
    const std::string golden = ReadBytes(DataFile("golden_list.dat"));
    const std::string lastOption = "Lautst\xE4rke Einstellung = 1\r\n";
    ASSERT_NE(golden.find(lastOption), std::string::npos);
    // The expected file is the golden one with a single line put in directly behind the last of
    // the six options. Comparing whole files also proves that nothing else moved.
    std::string withKey = golden;
    withKey.insert(golden.find(lastOption) + lastOption.size(), "Interpreten trennen = 1\r\n");

    FillGoldenList(list_);
    list_.Options.KeepArtistsApart = true;
    ASSERT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(ReadBytes(path_), withKey);
    EXPECT_EQ(SavedSize(list_), withKey.size());
    TitleList on;
    ASSERT_EQ(LoadTitleList(on, path_), LoadResult::loaded);
    EXPECT_TRUE(on.Options.KeepArtistsApart);

    // A list that never used the option loads without it, and its file stays byte for byte
    // what it was, save after save.
    WriteBytes(path_, golden);
    // A fresh list rather than list_, because list_ has the option on and could hide a load that
    // merely leaves the value alone.
    TitleList never;
    ASSERT_EQ(LoadTitleList(never, path_), LoadResult::loaded);
    EXPECT_FALSE(never.Options.KeepArtistsApart);
    EXPECT_EQ(Describe(on), Describe(never));
    ASSERT_EQ(SaveTitleList(never, path_), SaveResult::saved);
    // The reference is this first save and not the golden file, because the load in between has
    // already trimmed the blanks around an ID and taken Format from the disk. From then on,
    // loading and saving again must change nothing.
    const std::string neverSaved = ReadBytes(path_);
    EXPECT_EQ(neverSaved.find("Interpreten"), std::string::npos);
    ASSERT_EQ(LoadTitleList(never, path_), LoadResult::loaded);
    ASSERT_EQ(SaveTitleList(never, path_), SaveResult::saved);
    EXPECT_EQ(ReadBytes(path_), neverSaved);

    // Turned off again, the list writes the file of one that never used it.
    on.Options.KeepArtistsApart = false;
    ASSERT_EQ(SaveTitleList(on, path_), SaveResult::saved);
    EXPECT_EQ(ReadBytes(path_), neverSaved);
}

// Matching the loudness is a key of its own after all the others, written only while on, so a
// list that never used it stays byte for byte what it was; only 1 turns it on.
TEST_F(TitleListFileTest, MatchingLoudnessIsWrittenLastAndOnlyWhileOn) {
    const std::string golden = ReadBytes(DataFile("golden_list.dat"));
    const std::string lastOption = "Lautst\xE4rke Einstellung = 1\r\n";
    const std::size_t after = golden.find(lastOption) + lastOption.size();
    const struct {
        bool apart;
        bool match;
        std::string keys;
    } cases[] = {
        {false, false, ""},
        {false, true, "Lautheit angleichen = 1\r\n"},
        {true, true, "Interpreten trennen = 1\r\nLautheit angleichen = 1\r\n"},
        {true, false, "Interpreten trennen = 1\r\n"},
    };
    // The list has to be cleared before it is filled again, since FillGoldenList appends. The two
    // flags come after it because it replaces Options as a whole. With both on, the loudness key
    // must follow the key for keeping artists apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        list_.ClearTitleList();
        FillGoldenList(list_);
        list_.Options.KeepArtistsApart = c.apart;
        list_.Options.MatchLoudness = c.match;
        ASSERT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
        std::string expected = golden;
        expected.insert(after, c.keys);
        EXPECT_EQ(ReadBytes(path_), expected);
        EXPECT_EQ(SavedSize(list_), expected.size());
        TitleList loaded;
        ASSERT_EQ(LoadTitleList(loaded, path_), LoadResult::loaded);
        EXPECT_EQ(loaded.Options.MatchLoudness, c.match);
        EXPECT_EQ(loaded.Options.KeepArtistsApart, c.apart);
    }
    // These lines are written into the file by hand because a save never produces them: with the
    // option off the key is left out altogether. Neither another number, a word nor an empty value
    // may turn it on.
    for (const std::string value : {"0", "2", "ja", ""}) {
        std::string file = golden;
        file.insert(after, "Lautheit angleichen = " + value + "\r\n");
        WriteBytes(path_, file);
        TitleList loaded;
        ASSERT_EQ(LoadTitleList(loaded, path_), LoadResult::loaded);
        EXPECT_FALSE(loaded.Options.MatchLoudness) << value;
    }
}

TEST_F(TitleListFileTest, OnlyTheValueOneKeepsArtistsApart) {
    // Key names in the options group match in either case and without blanks around the equals
    // sign, as the fourth row shows. The value is strict: 2 and -1 count as off, not as "anything
    // but zero".
    const struct {
        std::string keys;
        bool on;
    } cases[] = {
        {"", false},
        {"Interpreten trennen = 0\r\n", false},
        {"Interpreten trennen = 1\r\n", true},
        {"interpreten TRENNEN=1\r\n", true},
        {"Interpreten trennen = 2\r\n", false},
        {"Interpreten trennen = -1\r\n", false},
        {"Interpreten trennen = ja\r\n", false},
        {"Interpreten trennen =\r\n", false},
    };
    for (const auto& c : cases) {
        // Starts from the opposite of the expected value, so a load that left the option untouched
        // would fail in each row, including the one without the key.
        list_.Options.KeepArtistsApart = !c.on;
        ASSERT_EQ(LoadBytes(kOptionsHeader + c.keys), LoadResult::loaded) << c.keys;
        EXPECT_EQ(list_.Options.KeepArtistsApart, c.on) << c.keys;
    }
    // A file that is no title list leaves the option as it was, as the other options.
    list_.Options.KeepArtistsApart = true;
    EXPECT_EQ(LoadBytes("[Interpreten]\r\nInterpreten trennen = 0\r\n"), LoadResult::notATitleList);
    EXPECT_TRUE(list_.Options.KeepArtistsApart);
}

TEST_F(TitleListFileTest, AnEmptyListFileHoldsOnlyTheWindowKeys) {
    // The file gets fixed text, not the options of the list: a new list holds -1 for both window
    // keys, yet -65535 is written.
    ASSERT_EQ(CreateEmptyTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(ReadBytes(path_), "[Optionen]\r\nWindowX = -65535\r\nWindowY = -65535\r\n");
    // Values that differ from the defaults in each of the six fields, so the check below proves
    // that keys absent from the file are reset and not kept from before.
    list_.Options = {1, 2, 3, 4, 5, VolumeMode::absolute};
    ASSERT_EQ(LoadTitleList(list_, path_), LoadResult::loaded);
    EXPECT_TRUE(list_.Artists().empty());
    EXPECT_EQ(OptionNumbers(list_.Options), std::vector<int>({-65535, -65535, 0, 0, 50, 2}));
}

TEST_F(TitleListFileTest, LoadsTitlesByTheTrailingNumbersOfTheirKeys) {
    struct Case {
        const char* what;
        std::string group;
        std::string seen;
    };
    // Nine complete titles with a one-digit number each. The case that appends number 10 then
    // shows that the reader compares numbers, not the last digit: read as 0 or 1, "10" would not
    // land the way it does.
    const std::string nine = [] {
        std::string keys;
        for (int i = 1; i <= 9; ++i) {
            keys += "Titel" + std::to_string(i) + " = t" + std::to_string(i) + "\r\nPath" +
                    std::to_string(i) + " = p\r\n";
        }
        return keys;
    }();
    // The reader compares the number at the end of a key with the count of titles so far and
    // starts a title when they differ. In the row that skips ahead, Titel1 differs from 0 and
    // Titel5 from 1, so each starts a title; ID5 now differs from 2 and starts a third, and the
    // bare Titel starts a fourth that stays blank. Before the first title the count is 0, so Titel
    // and Titel0 start none. Numbers wrap at 32 bits: 4294967297 is 2^32 + 1 and becomes 1.
    const Case cases[] = {
        {"keys of one title in another order",
         "Path1 = /p\r\nPriorit\xE4t1 = 7\r\nTitel1 = T\r\nID1 = x\r\n",
         "[A]{T|x|0|0|0|0|7|0|0|/p}"},
        {"keys before the first numbered key are ignored",
         "Titel = no\r\nTitel0 = no\r\nTitel1 = yes\r\n", "[A]{yes||0|0|0|0|0|0|0|}"},
        {"from 9 to 10", nine + "Titel10 = ten\r\nID10 = id10\r\n",
         "[A]{t1||0|0|0|0|0|0|0|p}{t2||0|0|0|0|0|0|0|p}{t3||0|0|0|0|0|0|0|p}"
         "{t4||0|0|0|0|0|0|0|p}{t5||0|0|0|0|0|0|0|p}{t6||0|0|0|0|0|0|0|p}"
         "{t7||0|0|0|0|0|0|0|p}{t8||0|0|0|0|0|0|0|p}{t9||0|0|0|0|0|0|0|p}"
         "{ten|id10|0|0|0|0|0|0|0|}"},
        {"unknown and wrongly cased base names are ignored, a repeated key replaces",
         "Titel1 = a\r\ntitel1 = b\r\nComment1 = c\r\nPosition1 = 4x\r\nPosition1 = 5\r\n",
         "[A]{a||0|5|0|0|0|0|0|}"},
        // Each key whose number differs from the count of titles so far starts one more.
        {"numbers that skip ahead", "Titel1 = a\r\nTitel5 = b\r\nID5 = c\r\nTitel = d\r\n",
         "[A]{a||0|0|0|0|0|0|0|}{b||0|0|0|0|0|0|0|}{|c|0|0|0|0|0|0|0|}{||0|0|0|0|0|0|0|}"},
        {"numbers far beyond 32 bits wrap around",
         "Titel1 = a\r\nStartOffset1 = 4294967297\r\nEndOffset1 = -99999999999999999999\r\n",
         "[A]{a||0|0|1|-1661992959|0|0|0|}"},
        {"stored Format has no effect", "Titel1 = a\r\nFormat1 = 2\r\n", "[A]{a||0|0|0|0|0|0|0|}"},
        {"an artist with no keys", "", "[A]"},
    };
    for (const Case& c : cases) {
        // The same list is loaded again for each case, so titles left over from the case before
        // would show up in the comparison.
        ASSERT_EQ(LoadBytes(kOptionsHeader + std::string("[A]\r\n") + c.group), LoadResult::loaded)
            << c.what;
        EXPECT_EQ(Describe(list_), c.seen) << c.what;
    }
}

TEST_F(TitleListFileTest, LoadsOptionsWithTheirDefaultsAndLimits) {
    struct Case {
        std::string keys;
        // WindowX, WindowY, MaxPos, lastPos, the standard volume and the stored volume mode.
        std::vector<int> options;
    };
    // A missing volume mode gives 2, but a number outside the known modes, such as 7 or -1, gives
    // 0. The other numbers are taken as they stand: lastPos may be negative and the standard
    // volume 101 is not cut to 100. Key names match in either case, unlike the keys of titles,
    // where "titel1" is ignored.
    const Case cases[] = {
        {"", {-65535, -65535, 0, 0, 50, 2}},
        {"Lautst\xE4rke Einstellung = 7\r\n", {-65535, -65535, 0, 0, 50, 0}},
        {"Lautst\xE4rke Einstellung = -1\r\n", {-65535, -65535, 0, 0, 50, 0}},
        {"lautst\xE4rke einstellung = 1\r\nMAXPOS = 9\r\nwindowx = 3\r\n",
         {3, -65535, 9, 0, 50, 1}},
        {"WindowY=12\r\nlastPos = -4\r\nLautst\xE4rke Global = 101\r\n",
         {-65535, 12, 0, -4, 101, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(LoadBytes(kOptionsHeader + c.keys), LoadResult::loaded);
        const ListOptions& o = list_.Options;
        EXPECT_EQ(OptionNumbers(o), c.options) << c.keys;
    }
}

TEST_F(TitleListFileTest, AFileWithoutOptionsFirstIsNoTitleList) {
    // The options group must be the first group, spelled exactly: lower case, a blank before the
    // bracket or an artist in front of it each make the file something else. An empty file and a
    // lone UTF-8 mark fail as well.
    const std::string notLists[] = {
        "",
        "\xEF\xBB\xBF",
        "; only a comment\r\nkey = value\r\n",
        "[optionen]\r\nMaxPos = 1\r\n",
        "[Optionen ]\r\n",
        "[Artist]\r\nTitel1 = x\r\n[Optionen]\r\n",
        std::string("\0\0[Optionen]", 11),
    };
    for (const std::string& bytes : notLists) {
        // No clearing is needed between rounds, because the refused load has just emptied the
        // list. Filling it again gives that load something to remove.
        FillGoldenList(list_);
        // A current title is set so that the test also covers the pointer to it: it must be null
        // once the title it refers to is gone.
        list_.SetCurrent(*list_.Artists().front(), *list_.Titles().front());
        EXPECT_EQ(LoadBytes(bytes), LoadResult::notATitleList);
        EXPECT_TRUE(list_.Artists().empty());
        EXPECT_TRUE(list_.Titles().empty());
        EXPECT_EQ(list_.CurrentTitle(), nullptr);
        EXPECT_EQ(list_.Options.WindowX, 120) << "options keep their values";
    }
}

TEST_F(TitleListFileTest, AMissingFileLeavesTheModelAsItWas) {
    FillGoldenList(list_);
    const std::string before = Describe(list_);
    // Unlike a file that was read and turned out to be no list, one that cannot be opened leaves
    // artists and titles in place. The path is not barred either, so the save below may create the
    // file.
    EXPECT_EQ(LoadTitleList(list_, folder_.File("missing.dat")), LoadResult::cannotOpen);
    EXPECT_EQ(Describe(list_), before);
    EXPECT_EQ(SaveTitleList(list_, folder_.File("missing.dat")), SaveResult::saved);
}

// Too large to read says so, and the file is kept: it may well be a list.
TEST_F(TitleListFileTest, AFileBeyondTheLimitIsTooLargeAndKept) {
    // The content starts as a proper title list, so the refusal further down has to come from the
    // size and not from the check of the first bytes.
    WriteBytes(path_, kOptionsHeader);
    // Extends the file to one byte more than the limit. The added part is a hole that reads as
    // zeros, so on common file systems the test does not have to write that much data.
    ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(kMaxDataFileSize) + 1), 0);
    FillGoldenList(list_);
    EXPECT_EQ(LoadTitleList(list_, path_), LoadResult::tooLarge);
    EXPECT_TRUE(list_.Artists().empty());
    EXPECT_EQ(list_.Options.WindowX, 120) << "options keep their values";
    // The load has emptied the list, so saving now would replace a file that may be a real list
    // with this one title. That is why the path must be refused.
    AddTitle(list_, list_.AddArtist(), "neu");
    EXPECT_EQ(SaveTitleList(list_, path_), SaveResult::refused);
    EXPECT_EQ(std::filesystem::file_size(path_), kMaxDataFileSize + 1);
}

// SavedSize decides whether a loaded list could be saved, so it must not fall short of what the
// writer holds: exact for distinct artist names, more where names fall into one group.
TEST_F(TitleListFileTest, TheSavedSizeIsWhatASaveWrites) {
    const std::function<void(TitleList&)> lists[] = {
        [](TitleList&) {},
        FillGoldenList,
        [](TitleList& list) {
            // Aims at the places where counting and writing could drift apart: numbers of the
            // greatest width, negative ones of different lengths, an empty title, line breaks in
            // names and paths, and title numbers of one and two digits.
            list.Options = {INT32_MIN, INT32_MAX, -1, 10, 9, VolumeMode::absolute, true};
            for (int a = 0; a < 3; ++a) {
                Artist& artist = list.AddArtist();
                artist.Name = "K\xFCnstler\r\n" + std::to_string(a);
                for (int t = 0; t < 12; ++t) {
                    Title& title = AddTitle(list, artist,
                                            std::string(static_cast<std::size_t>(t), 'x'), "p\n");
                    title.Position = t * -1000;
                    title.Lautstaerke = INT32_MIN + t;
                }
            }
        },
    };
    for (const auto& fill : lists) {
        TitleList list;
        fill(list);
        ASSERT_EQ(SaveTitleList(list, path_), SaveResult::saved);
        EXPECT_EQ(SavedSize(list), ReadBytes(path_).size()) << Describe(list);
    }
    TitleList folding;
    for (const char* name : {"abc", "ABC"}) {
        Artist& artist = folding.AddArtist();
        artist.Name = name;
        AddTitle(folding, artist, "t");
    }
    ASSERT_EQ(SaveTitleList(folding, path_), SaveResult::saved);
    // Both names go into one group because they differ only in case, so the file is smaller than
    // the sum over the artists. The estimate may be too high but never too low, or a list would
    // pass the check and then not fit.
    EXPECT_GT(SavedSize(folding), ReadBytes(path_).size());
}

TEST_F(TitleListFileTest, FormatFollowsTheDiskForEveryLoadedTitle) {
    // Sets up one folder that exists and leaves "gone" uncreated, so that paths through both can
    // be compared.
    std::filesystem::create_directories(folder_.File("gone2/sub"));
    WriteBytes(folder_.File("gone2/sub/here.mp3"), "x");
    WriteBytes(folder_.File("here.mp3"), "x");
    WriteBytes(folder_.File("empty.mp3"), "");
    // A title is present when its path leads to a file with at least one byte; folders and empty
    // files are missing. The two paths with ".." differ because the system looks up each part:
    // "gone" does not exist, so "gone/../here.mp3" fails although here.mp3 is there, while the
    // same way through "gone2" works. A lookup that shortened the path as text first would get
    // this wrong.
    const struct {
        std::string path;
        Availability format;
    } titles[] = {
        {folder_.File("gone/a/1.mp3"), Availability::missing},
        {folder_.File("gone/b/2.mp3"), Availability::missing},
        {folder_.File("gone2/sub/here.mp3"), Availability::present},
        {folder_.File("gone"), Availability::missing},
        {folder_.File("here.mp3"), Availability::present},
        {folder_.File("empty.mp3"), Availability::missing},
        {folder_.File("gone/../here.mp3"), Availability::missing},
        {folder_.File("gone2/../here.mp3"), Availability::present},
        {folder_.path(), Availability::missing},
    };
    std::string bytes = kOptionsHeader + std::string("[A]\r\n");
    int number = 0;
    for (const auto& title : titles) {
        // Numbers run from 1 without gaps, so each Path key starts exactly one title and the
        // titles keep the order of the table.
        bytes += "Path" + std::to_string(++number) + " = " + title.path + "\r\n";
    }
    ASSERT_EQ(LoadBytes(bytes), LoadResult::loaded);
    int index = 0;
    for (const auto& title : titles) {
        EXPECT_EQ(list_.TitleOfArtist(*list_.Artists()[0], index++)->Format, title.format)
            << title.path;
    }
}

TEST_F(TitleListFileTest, AnArtistNameWithABracketComesBackCut) {
    Artist& artist = list_.AddArtist();
    // The group line ends at the first closing bracket for the reader, so the rest of the name is
    // lost. The titles below it are still read and belong to "AC".
    artist.Name = "AC]DC";
    AddTitle(list_, artist, "T.N.T.");
    ASSERT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
    ASSERT_EQ(LoadTitleList(list_, path_), LoadResult::loaded);
    ASSERT_EQ(list_.Artists().size(), 1u);
    EXPECT_EQ(list_.Artists()[0]->Name, "AC");
    EXPECT_EQ(list_.Artists()[0]->FirstTitle()->Titel, "T.N.T.");
}

TEST_F(TitleListFileTest, ReadsAUtf8FileWithMark) {
    // The mark at the start makes the reader take the file as UTF-8: keys and texts turn into the
    // one-byte form that the list holds in memory, and plain line feeds are accepted. The euro
    // sign has no Latin-1 byte, and the ID made of it ends up empty.
    ASSERT_EQ(LoadBytes("\xEF\xBB\xBF[Optionen]\nLautst\xC3\xA4rke Global = 80\n"
                        "[Die \xC3\x84rzte]\nTitel1 = M\xC3\xA4nner\nPriorit\xC3\xA4t1 = 30\n"
                        "ID1 = \xE2\x82\xAC\n"),
              LoadResult::loaded);
    EXPECT_EQ(list_.Options.GlobalVolume, 80);
    EXPECT_EQ(Describe(list_), "[Die \xC4rzte]{M\xE4nner||0|0|0|0|30|0|0|}");
}

TEST_F(TitleListFileTest, NeverSavesOverAFileThatIsNoTitleList) {
    const std::string foreign = "[Desktop Entry]\nName=keep me\n";
    // The failed load is what the next steps build on: it marks this path as refused for both
    // writers, while a save to another path still works.
    EXPECT_EQ(LoadBytes(foreign), LoadResult::notATitleList);
    AddTitle(list_, list_.AddArtist(), "new");
    EXPECT_EQ(SaveTitleList(list_, path_), SaveResult::refused);
    EXPECT_EQ(CreateEmptyTitleList(list_, path_), SaveResult::refused);
    EXPECT_EQ(ReadBytes(path_), foreign);
    EXPECT_EQ(SaveTitleList(list_, folder_.File("other.dat")), SaveResult::saved);

    // The path stays refused after it became a list, until a list is created or loaded there.
    WriteBytes(path_, kOptionsHeader);
    EXPECT_EQ(SaveTitleList(list_, path_), SaveResult::refused);
    ASSERT_EQ(CreateEmptyTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(LoadBytes(foreign), LoadResult::notATitleList);
    WriteBytes(path_, kOptionsHeader);
    ASSERT_EQ(LoadTitleList(list_, path_), LoadResult::loaded);
    EXPECT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
}

// Whoever asks, and whether or not the list ever tried to load the file: only a title list or a
// file without lines is replaced. The decision rests on the first 16 KiB.
TEST_F(TitleListFileTest, BothWritersReplaceOnlyTitleListsAndEmptyFiles) {
    // A JPEG's first bytes, with a byte 0A and what then looks like a group line.
    const std::string jpeg =
        "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43\x00"
        "\x08\x06\x06\x07\x06\x05\x08\x07\x07\x07\x09\x09\x08\x0A\x0C\x14\x0D\x0C\x0B\x0B\x0C\x19"
        "\x12\x13\x0F\x14\x1D\x1A\x1F\x1E\x1D\x1A\x1C\x1C\x0A[\x80\x12]\xFF\xD9"s;
    // Each line is 64 bytes long, and the loop stops within 100 bytes of the limit. With 16 KiB
    // that is 255 lines or 16320 bytes, so the 12-byte header behind them still fits into the
    // first 16384. Two such blocks push it past that point, and the same content is then refused.
    const std::string comments = [] {
        std::string lines;
        while (lines.size() < kReplaceGuardBytes - 100) {
            lines += "; " + std::string(60, '-') + "\r\n";
        }
        return lines;
    }();
    // The flag says whether the file may be replaced. The JPEG holds zero bytes, which the "s"
    // suffix keeps in the string, and a bracketed run after a line feed that could pass for a
    // group. Comments alone are lines, so such a file is kept, whereas blanks and line ends count
    // as empty.
    const std::vector<testing::ReplaceCase> cases = {
        {"JPEG bytes", jpeg, false},
        {"text", "Einkaufsliste\nMilch\nBrot\n", false},
        {"INI without [Optionen]", "[Desktop Entry]\nName=keep me\n", false},
        {"\"optionen\" in lower case", "[optionen]\r\nMaxPos = 1\r\n", false},
        {"[Optionen] after another group", "[A]\r\nTitel1 = a\r\n[Optionen]\r\n", false},
        {"comments only", "; Titellist-Datei von Tonvaro\r\n", false},
        {"[Optionen] beyond the first 16 KiB", comments + comments + kOptionsHeader, false},
        {"an empty file", "", true},
        {"blanks and line ends", "\r\n \t\n", true},
        {"a title list", ReadBytes(DataFile("golden_list.dat")), true},
        {"a title list in UTF-8 with its mark", "\xEF\xBB\xBF[Optionen]\nMaxPos = 1\n", true},
        {"a title list with long comments first", comments + kOptionsHeader, true},
    };
    // Saved once to a free path to learn the exact bytes the list should give. Both files are then
    // removed, so that neither is in the folder when the cases run.
    TitleList list;
    AddTitle(list, list.AddArtist(), "neu");
    list.Artists()[0]->Name = "A";
    const std::string other = folder_.File("saved.dat");
    ASSERT_EQ(SaveTitleList(list, other), SaveResult::saved);
    const std::string saved = ReadBytes(other);
    std::filesystem::remove(other);
    std::filesystem::remove(path_);
    const std::string described = Describe(list);
    // The same cases go through both writers, each with its own expected bytes. Here the list is
    // compared after each attempt too, since neither a refusal nor a success may alter it.
    testing::ExpectReplacedOrRefused(folder_, cases, saved, [&](const std::string& path) {
        const SaveResult result = SaveTitleList(list, path);
        EXPECT_EQ(Describe(list), described) << "the list in memory stays";
        return result;
    });
    testing::ExpectReplacedOrRefused(
        folder_, cases, "[Optionen]\r\nWindowX = -65535\r\nWindowY = -65535\r\n",
        [&](const std::string& path) { return CreateEmptyTitleList(list, path); });
}

TEST_F(TitleListFileTest, ALinkToNothingIsReplacedAndAPipeIsRefused) {
    // The target of the link does not exist. The save has to put a regular file in place of the
    // link and not create the target: with nowhere.dat beside it, the final count would be 3
    // instead of 2.
    std::filesystem::create_symlink("nowhere.dat", path_);
    EXPECT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(LoadTitleList(list_, path_), LoadResult::loaded);
    const std::string pipe = folder_.File("pipe.dat");
    // Opening a FIFO for writing can block until someone reads from it, so it has to be recognized
    // by its type. No load came before this save, which shows that the refusal does not depend on
    // one.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(SaveTitleList(list_, pipe), SaveResult::refused);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(folder_.EntryCount(), 2u);
}

// A FIFO or a device as the list is refused at once like an unreadable file, and is never saved
// over.
TEST_F(TitleListFileTest, SpecialFilesAreUnreadableAndKept) {
    FillGoldenList(list_);
    const std::string before = Describe(list_);
    for (const testing::SpecialFile& special : testing::MakeSpecialFiles(folder_.path())) {
        // The type is noted before the load and compared after the save. A regular file put in
        // place of the special one would still exist under the same name, and only its type would
        // give it away.
        const auto type = std::filesystem::symlink_status(special.path).type();
        EXPECT_EQ(LoadTitleList(list_, special.path), LoadResult::cannotOpen) << special.what;
        EXPECT_EQ(Describe(list_), before) << special.what;
        EXPECT_EQ(SaveTitleList(list_, special.path), SaveResult::refused) << special.what;
        EXPECT_EQ(std::filesystem::symlink_status(special.path).type(), type) << special.what;
    }
}

TEST_F(TitleListFileTest, AnEmptyFileMayBecomeAList) {
    // It is no title list, so the load says so, but there is nothing in it to lose. This is the
    // one kind of notATitleList file here that does not bar its path.
    EXPECT_EQ(LoadBytes("\r\n \r\n"), LoadResult::notATitleList);
    EXPECT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(LoadTitleList(list_, path_), LoadResult::loaded);
}

TEST_F(TitleListFileTest, AnUnreadableEntryIsNeverReplaced) {
    const std::string folder = folder_.File("folder.dat");
    std::filesystem::create_directory(folder);
    FillGoldenList(list_);
    EXPECT_EQ(LoadTitleList(list_, folder), LoadResult::cannotOpen);
    // A folder cannot be read at all, so the list keeps its content, as it does with a missing
    // file. The later save differs: the missing file may be created, the folder is refused.
    EXPECT_FALSE(list_.Artists().empty());
    EXPECT_EQ(SaveTitleList(list_, folder), SaveResult::refused);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(TitleListFileTest, SavingWhereNoFileCanBeCreatedFails) {
    // Two causes with one answer: the parent folder does not exist, and the target is itself a
    // folder. Neither path was loaded before, so the answer is cannotCreate and not the refused
    // that follows a failed load.
    EXPECT_EQ(SaveTitleList(list_, folder_.File("missing/liste.dat")), SaveResult::cannotCreate);
    EXPECT_EQ(SaveTitleList(list_, folder_.path()), SaveResult::cannotCreate);
}

// Runs `work` in a child process and returns its wait status; kills it after ten seconds.
int InChild(const std::function<int()>& work) {
    // The child gets a copy of the process, so it can save the list, change its limits or die
    // without touching the parent. It leaves through _exit, which skips exit handlers and does not
    // flush buffers copied from the parent. A failed expectation in the child would not reach the
    // parent, so the work hands its result back as the exit code.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(work());
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With WNOHANG, waitpid returns 0 while the child still runs, which makes a deadline possible.
    // A child past it is killed and then waited for once more, so that no zombie remains.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "child did not finish";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

// On both routes of the writer: unnamed temporary files, and named ones where the file system
// has no unnamed files.
class InterruptedSaveTest : public TitleListFileTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The route is chosen first, so the save below uses it too. The small golden list goes to disk
    // and its bytes are kept; only then does the list in memory grow by 2000 titles. Their paths
    // alone take 52000 bytes, far beyond the 4096 that LimitFileSize allows, so the second save
    // has to break off.
    void SetUp() override {
        AllowUnnamedTemporaryFiles(GetParam());
        FillGoldenList(list_);
        ASSERT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
        old_ = ReadBytes(path_);
        Artist& big = list_.AddArtist();
        big.Name = "Gro\xDF";
        for (int i = 0; i < 2000; ++i) {
            AddTitle(list_, big, "Titel " + std::to_string(i), "/a/long/path/to/a/song.mp3");
        }
    }

    // The switch is not part of the fixture and would outlast it. Without this, tests that run
    // later would stay on the named route.
    void TearDown() override { AllowUnnamedTemporaryFiles(true); }

    [[nodiscard]] std::size_t TemporaryFileCount() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            count += IsTemporaryFileName(entry.path().filename().string()) ? 1U : 0U;
        }
        return count;
    }

    // A file size limit below the new file's size stops the save in the middle of writing it.
    static void LimitFileSize() {
        // Sets the soft and the hard limit. An unprivileged process cannot raise a hard limit
        // again, so this must run in the child and not in the test process. A write beyond the
        // limit raises SIGXFSZ, which ends the process unless the signal is ignored.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    // The bytes on disk before the interrupted save. The file must still match them afterwards.
    std::string old_;
};

TEST_P(InterruptedSaveTest, ACrashWhileWritingLeavesTheOldFile) {
    const int status = InChild([&] {
        LimitFileSize();
        return static_cast<int>(SaveTitleList(list_, path_));
    });
    // If the save had finished or returned an error, the child would have exited normally, and the
    // checks below would say nothing about a crash.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child should die of SIGXFSZ";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadBytes(path_), old_);
    TitleList reloaded;
    EXPECT_EQ(LoadTitleList(reloaded, path_), LoadResult::loaded);
    EXPECT_EQ(reloaded.Artists().size(), 2u);
}

// A save that dies may leave its temporary file (on the named route it does); the next save
// into that folder removes it, also when that save dies too.
TEST_P(InterruptedSaveTest, TheNextSaveRemovesWhatACrashLeft) {
    // Several crashes in a row show that leftovers do not pile up. On the named route each dying
    // save first removes the file of the one before and then leaves its own, so the count stays at
    // 1. Unnamed files vanish with their process, so there it is 0.
    for (int crash = 0; crash < 3; ++crash) {
        const int status = InChild([&] {
            LimitFileSize();
            return static_cast<int>(SaveTitleList(list_, path_));
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(TemporaryFileCount(), GetParam() ? 0u : 1u) << "after crash " << crash;
    }
    // Runs in the test process, which has no size limit, so this save completes. It also has to
    // clear away what the last crash left.
    ASSERT_EQ(SaveTitleList(list_, path_), SaveResult::saved);
    EXPECT_EQ(TemporaryFileCount(), 0u);
    EXPECT_EQ(folder_.EntryCount(), 1u);
    TitleList reloaded;
    ASSERT_EQ(LoadTitleList(reloaded, path_), LoadResult::loaded);
    EXPECT_EQ(reloaded.Titles().size(), list_.Titles().size());
}

TEST_P(InterruptedSaveTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    // With SIGXFSZ ignored, the write that crosses the limit fails with an error instead of ending
    // the process. The save can then clean up and report, and its result arrives as the exit code.
    // The signal must be ignored before the save starts; the setting ends with the child.
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        LimitFileSize();
        return static_cast<int>(SaveTitleList(list_, path_));
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SaveResult::writeFailed));
    EXPECT_EQ(ReadBytes(path_), old_);
    EXPECT_EQ(folder_.EntryCount(), 1u) << "the temporary file is removed";
}

// True selects unnamed temporary files and false the named ones, so each test of the suite runs
// once on either route.
INSTANTIATE_TEST_SUITE_P(Routes, InterruptedSaveTest, ::testing::Values(true, false),
                         testing::WriterRouteName);

}  // namespace
}  // namespace tonvaro
