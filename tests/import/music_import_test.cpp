/*
 * Runs the importer over small folders built for each test and checks the resulting title list and
 * the report. The usual path is: fixtures are copied into a TempFolder, FindMusicFiles walks the
 * given paths, ImportFiles adds what it found to a TitleList, and small helpers flatten artists,
 * runs and paths into vectors that can be compared whole. The folder-walk tests stop after the
 * first step. Cases with odd content change the copied bytes before importing, so the title tells
 * whether tags were read: the tag's text if they were, the file name without its extension if not.
 * List options have to be set before the import, because the volume of a new title depends on
 * them.
 */
#include "import/music_import.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/title_list_file.h"
#include "import/import_test_util.h"

namespace tonvaro {
namespace {

using testing::CopyFixture;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Walk and import in one step, with the found files handed straight on. The list is changed in
// place, so a second call on the same list is a repeated import.
ImportReport Import(TitleList& list, std::vector<std::string> paths,
                    const ImportOptions& options = {}) {
    return ImportFiles(list, FindMusicFiles(paths), options);
}

// Keeps the order of the walk, so a comparison with the result checks the order as well as the set
// of files.
std::vector<std::string> Paths(const FoundFiles& found) {
    std::vector<std::string> paths;
    for (const FoundFile& file : found.files) {
        paths.push_back(file.path);
    }
    return paths;
}

// Names in the order the list holds its artists, not sorted here: tests that expect name order
// rely on the importer having put them there.
std::vector<std::string> ArtistNames(const TitleList& list) {
    std::vector<std::string> names;
    for (const auto& artist : list.Artists()) {
        names.push_back(artist->Name);
    }
    return names;
}

// Titles in the order of the artist's run, so that a new title at the wrong place in the run shows
// up as a difference.
std::vector<std::string> TitlesOf(const Artist& artist) {
    std::vector<std::string> titles;
    for (const Title& title : ArtistRun(artist)) {
        titles.push_back(title.Titel);
    }
    return titles;
}

// Puts a record into the list without the importer. The returned reference is used again after a
// later import, so it relies on artists staying at their address while others are added.
Artist& AddArtistWithTitle(TitleList& list, std::string name, std::string titel, std::string path) {
    Artist& artist = list.AddArtist();
    artist.Name = std::move(name);
    Title& title = list.AddTitle(artist);
    title.Titel = std::move(titel);
    title.Path = std::move(path);
    return artist;
}

// --- Tags ---------------------------------------------------------------------------------------

struct TagCase {
    // Serves three times: as the fixture to copy, as the file name in the folder and, with its
    // punctuation replaced, as the name of the test. Each fixture can therefore appear only once
    // in the table.
    const char* fixture;
    const char* artist;  // Windows-1252, as stored
    const char* title;
};

// GoogleTest finds this by the type's namespace. The fixture name is plain ASCII and identifies
// the case, while the other two fields may hold Windows-1252 bytes.
void PrintTo(const TagCase& tagCase, std::ostream* out) {
    *out << tagCase.fixture;
}

class TagTable : public ::testing::TestWithParam<TagCase> {};

// Each file alone in a folder "Ordner", which names the artist when the tags do not.
TEST_P(TagTable, NameTheTitle) {
    TempFolder folder;
    const std::string path =
        CopyFixture(GetParam().fixture, folder.File("Ordner/") + GetParam().fixture);
    TitleList list;
    const ImportReport report = Import(list, {folder.path()});
    // Stops the test here if nothing was added; the lines below take the front of the artist list
    // and dereference its first title.
    ASSERT_EQ(report.added, 1u);
    EXPECT_EQ(report.artistsCreated, 1u);
    ASSERT_EQ(ArtistNames(list), std::vector<std::string>{GetParam().artist});
    const Artist& artist = *list.Artists().front();
    ASSERT_EQ(artist.TitleCount(), 1);
    const Title& title = *artist.FirstTitle();
    EXPECT_EQ(title.Titel, GetParam().title);
    EXPECT_EQ(title.Path, path);
    // The rest as the title dialog gives a new title, and the file is there.
    EXPECT_EQ(title.ID, "");
    EXPECT_EQ(title.VideoSharingID, 0);
    EXPECT_EQ(title.StartOffset, 0);
    EXPECT_EQ(title.EndOffset, 0);
    EXPECT_EQ(title.Position, 0);
    EXPECT_EQ(title.Prioritaet, 0);
    // Zero belongs to the list's default options. With volume mode 1 a new title takes the
    // standard volume instead, as NewTitleVolume checks.
    EXPECT_EQ(title.Lautstaerke, 0);
    EXPECT_EQ(title.Format, Availability::present);
}

// What is missing in the tags is replaced piece by piece: no_tags.mp3 takes its artist from the
// folder and its title from the file name, blank_artist.mp3 only its title. Only the last
// extension goes, so title_missing.live.flac becomes "title_missing.live". Characters that
// Windows-1252 lacks become question marks. The literal "Stra\xDF" "e" is split because a hex
// escape would take the following e as another digit.
INSTANTIATE_TEST_SUITE_P(
    Files, TagTable,
    ::testing::Values(TagCase{"artist_only.mp3", "Nena", "99 Luftballons"},
                      TagCase{"album_artist_only.mp3", "Die Band", "Lied"},
                      TagCase{"album_artist_only.ogg", "Ogg Band", "Lied"},
                      TagCase{"album_artist_only.m4a", "M4a Band", "Lied"},
                      TagCase{"both_artists.flac", "Solo", "Eins"},
                      TagCase{"blank_artist.mp3", "Ersatz", "blank_artist"},
                      TagCase{"no_tags.mp3", "Ordner", "no_tags"},
                      TagCase{"title_missing.live.flac", "Ohne Titel", "title_missing.live"},
                      TagCase{"umlauts.flac", "Die \xC4rzte", "M\xE4nner sind Schweine"},
                      TagCase{"id3v1_only.mp3", "J\xFCrgen",
                              "Stra\xDF"
                              "e"},
                      TagCase{"outside_1252.ogg", "????", "?mega \x80 ?"},
                      TagCase{"bracket.mp3", "AC)DC", "T.N.T."},
                      TagCase{"options_artist.mp3", "optionen (Interpret)", "Men\xFC"},
                      TagCase{"line_break.ogg", "Zwei Zeilen", "Zeile1 Zeile2 Ende"},
                      TagCase{"tagged.wma", "Wma Artist", "Wma Titel"},
                      TagCase{"plain.wav", "Ordner", "plain"}, TagCase{"raw.aac", "Ordner", "raw"}),
    [](const ::testing::TestParamInfo<TagCase>& param) {
        std::string name = param.param.fixture;
        for (char& c : name) {
            // Test names may hold only letters, digits and underscores: "no_tags.mp3" becomes
            // "no_tags_mp3". The cast is needed because isalnum is undefined for negative char
            // values.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The byte E9 alone is not valid UTF-8, so it is read as Windows-1252 and stays the same byte in
// the name. The folder named with two blanks is trimmed to nothing and gets the substitute name
// "Unbenannt". The paths have to keep their bytes unchanged, or the files could not be opened
// again.
TEST(ImportNames, FolderNamesAreFileSystemBytesAndNeverEmpty) {
    TempFolder folder;
    const std::string latin1 = CopyFixture("no_tags.mp3", folder.File("Caf\xE9/a.mp3"));
    const std::string blank = CopyFixture("no_tags.mp3", folder.File("  /b.mp3"));
    TitleList list;
    ASSERT_EQ(Import(list, {folder.path()}).added, 2u);
    ASSERT_EQ(ArtistNames(list), (std::vector<std::string>{"Caf\xE9", "Unbenannt"}));
    EXPECT_EQ(list.Artists()[0]->FirstTitle()->Path, latin1);  // bytes as they are
    EXPECT_EQ(list.Artists()[1]->FirstTitle()->Path, blank);
}

TEST(ImportNames, ATitleTagOf4118CharactersIsCutToTheLongestName) {
    TempFolder folder;
    CopyFixture("long_title.flac", folder.File("lang.flac"));
    TitleList list;
    ASSERT_EQ(Import(list, {folder.path()}).added, 1u);
    const std::string& titel = list.Titles().front()->Titel;
    EXPECT_EQ(titel.size(), kMaxNameLength);
    // The cut takes the end of the text, so its beginning must still be there.
    EXPECT_TRUE(titel.starts_with("TitelTitel"));
}

TEST(ImportNames, ArtistsEqualApartFromCaseAreOne) {
    TempFolder folder;
    CopyFixture("case_lower.mp3", folder.File("case_lower.mp3"));  // "the beatles", walked first
    CopyFixture("case_upper.mp3", folder.File("case_upper.mp3"));  // "The Beatles"
    TitleList list;
    const ImportReport report = Import(list, {folder.path()});
    EXPECT_EQ(report.artistsCreated, 1u);
    ASSERT_EQ(ArtistNames(list), std::vector<std::string>{"the beatles"});
    // The run is in name order, not in the order of the walk: "Yesterday" comes from
    // case_lower.mp3 and is read first, yet "Help" stands before it. The artist keeps the spelling
    // that was met first.
    EXPECT_EQ(TitlesOf(*list.Artists()[0]), (std::vector<std::string>{"Help", "Yesterday"}));
}

TEST(ImportNames, AnArtistOfTheListIsJoinedWhateverTheCase) {
    TempFolder folder;
    CopyFixture("case_lower.mp3", folder.File("x.mp3"));
    TitleList list;
    AddArtistWithTitle(list, "THE BEATLES", "Abbey Road", "/nicht/da.mp3");
    const ImportReport report = Import(list, {folder.path()});
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(report.artistsCreated, 0u);
    // The spelling already in the list wins over the one in the tag, and the earlier title stays
    // although its path names no existing file.
    ASSERT_EQ(ArtistNames(list), std::vector<std::string>{"THE BEATLES"});
    EXPECT_EQ(TitlesOf(*list.Artists()[0]), (std::vector<std::string>{"Abbey Road", "Yesterday"}));
}

// --- Playable or not -------------------------------------------------------------------------

// A fixture changed by `change`, written into the folder under its own name; its path.
std::string ChangedFixture(const TempFolder& folder, const std::string& fixture,
                           const std::function<std::string(std::string)>& change) {
    std::string path = folder.File(fixture);
    // The change works on bytes in memory and the result goes to the test's own folder, so the
    // shared fixture stays as it is for other tests.
    WriteBytes(path, change(ReadBytes(testing::Fixture(fixture))));
    return path;
}

// Judged by content, not by name: a text and a picture with the extension .mp3 are refused. The
// file picture.png is counted too, not passed over for its extension.
TEST(Playability, FilesWithoutSoundAreCountedNotAdded) {
    TempFolder folder;
    for (const char* name :
         {"text_renamed.mp3", "empty.mp3", "picture.png", "picture_renamed.mp3"}) {
        CopyFixture(name, folder.File(name));
    }
    WriteBytes(folder.File("kein.aac"), "Text statt AAC");
    CopyFixture("artist_only.mp3", folder.File("song.mp3"));
    TitleList list;
    const ImportReport report = Import(list, {folder.path()});
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(report.notPlayable, 5u);
    // The order is by file name, as the files are walked, and not the order in which they were
    // written above.
    EXPECT_EQ(report.notPlayablePaths,
              (std::vector<std::string>{
                  folder.File("empty.mp3"), folder.File("kein.aac"), folder.File("picture.png"),
                  folder.File("picture_renamed.mp3"), folder.File("text_renamed.mp3")}));
    EXPECT_EQ(list.Titles().size(), 1u);
}

// Files no music collection holds, and music that a naive reader would search to its end: each
// costs the importer no more than its head (and, for Ogg, its tail). Made at test time, sparse,
// so they take no disk space.
TEST(Playability, HugeAndHollowFilesAreJudgedByTheirHead) {
    // The length is given because the literal contains zero bytes. After "ID3" come version 4,
    // revision 0, no flags and a size of 16 in the last four bytes, which the 16 zeros added in
    // the table fill exactly.
    const std::string id3Tag("ID3\x04\0\0\0\0\0\x10", 10);
    // Has the type off_t so that the products are computed in 64 bits: 4096 * mb is 2^32, more
    // than an int holds.
    const off_t mb = off_t{1} << 20;
    const struct {
        const char* what;
        const char* name;
        std::string fixture;  // or, without one, the bytes it starts with
        std::string bytes;
        off_t size;  // extended to this with a hole; 0: as it is
        bool playable;
        const char* title;  // as named
    } cases[] = {
        {"a 256 MB file of zeros", "zeros.mp3", "", "", 256 * mb, false, ""},
        {"a 4 GB file of zeros", "disk image.mp3", "", "", 4096 * mb, false, ""},
        {"an ID3 tag followed by zeros", "tag only.mp3", "", id3Tag + std::string(16, '\0'),
         256 * mb, false, ""},
        {"an MP3 padded with zeros", "padded.mp3", "artist_only.mp3", "", 256 * mb, true,
         "99 Luftballons"},
        {"an MP3 beyond 2 GB: no tags", "long.mp3", "artist_only.mp3", "", 3072 * mb, true, "long"},
        {"an Ogg file whose end is no page: no tags", "cut.ogg", "album_artist_only.ogg", "",
         256 * mb, true, "cut"},
        {"a FLAC file named .mp3 is read as FLAC", "flac.mp3", "umlauts.flac", "", 0, true,
         "M\xE4nner sind Schweine"},
        {"an empty Musepack file", "leer.mpc", "", "", 0, false, ""},
        {"a text named .mpc", "text.mpc", "text_renamed.mp3", "", 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File(c.name);
        // A case without a fixture starts from its bytes, which may be empty; the file of zeros is
        // an empty file that the truncate below extends.
        if (c.fixture.empty()) {
            WriteBytes(path, c.bytes);
        } else {
            CopyFixture(c.fixture, path);
        }
        // Extending with truncate leaves a hole that reads as zeros and takes no blocks. A size of
        // 0 has to be skipped here, as truncate would otherwise empty the file.
        if (c.size > 0) {
            ASSERT_EQ(truncate(path.c_str(), c.size), 0);
        }
        TitleList list;
        const ImportReport report = Import(list, {path});
        EXPECT_EQ(report.added, c.playable ? 1u : 0u);
        EXPECT_EQ(report.notPlayable, c.playable ? 0u : 1u);
        // The checks above let the test go on after a failure, so the count is tested again before
        // the first title is taken from a list that may be empty.
        if (c.playable && report.added == 1) {
            EXPECT_EQ(list.Titles().front()->Titel, c.title);
        }
    }
}

// TagLib reads as many records as an ASF header claims, from the file and past its end: 65,535
// claimed in a few bytes cost it a second under a sanitiser. Such a file is judged by its
// header alone, as sound when the header names an audio stream before what does not fit.
TEST(Playability, AsfHeadersThatClaimMoreThanTheyHoldAreJudgedByTheirHead) {
    // These two inputs are stored files in the folder the macro names, unlike the fixtures, which
    // are generated.
    const std::filesystem::path data(TONVARO_IMPORT_TEST_DATA);
    TempFolder folder;
    // Found by the fuzzer: 65,535 descriptors claimed in 536 bytes; descriptors that run past
    // their object, so that TagLib reads the next object from inside one that claims 32,255.
    const std::string found = folder.File("gefunden.wma");
    const std::string shifted = folder.File("verschoben.wma");
    std::filesystem::copy_file(data / "asf_65535_descriptors.wma", found);
    std::filesystem::copy_file(data / "asf_records_past_their_object.wma", shifted);
    // A file as a writer made it, whose descriptors claim to be 65,535.
    const std::string counted = CopyFixture("tagged.wma", folder.File("gezaehlt.wma"));
    std::string bytes = ReadBytes(counted);
    // The 16 bytes that open the descriptors' object. The length is explicit because one of the
    // bytes is zero and would end the string early.
    const std::string descriptors(
        "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
    const std::size_t at = bytes.find(descriptors);
    // Without this stop a missing object would give npos, and npos + 24 wraps round to 23: the two
    // bytes would be written into an unrelated part of the header.
    ASSERT_NE(at, std::string::npos);
    // The object begins with a 16-byte identifier and an 8-byte size, so the 2-byte count of
    // descriptors is at offset 24. FF FF is 65,535.
    bytes.replace(at + 24, 2, "\xFF\xFF");
    WriteBytes(counted, bytes);

    TitleList list;
    const ImportReport report = Import(list, {found, shifted, counted});
    EXPECT_EQ(report.notPlayablePaths, (std::vector<std::string>{found, shifted}))
        << "their streams come after an object that does not fit";
    ASSERT_EQ(report.added, 1u);
    // The same fixture unchanged gives "Wma Titel" in the table of tags. The file name as title
    // shows that the tags were left alone while the audio stream was still recognised.
    EXPECT_EQ(list.Titles().front()->Titel, "gezaehlt") << "no tags";
}

// TagLib walks every chunk, atom and metadata block of a file, and a 32 MB WAV of 4 million
// empty chunks cost it 40 s and 750 MB; atoms nested 200,000 deep overflow its stack. A file
// whose parts go beyond the walk's bounds, or claim more than the file holds, is judged by its
// header alone: playable, without tags.
TEST(Playability, FilesWhosePartsGoBeyondTheBoundsAreJudgedByTheirHeader) {
    // Reserves the whole length first, as the largest use joins 4,000,000 parts of 8 bytes, 32 MB
    // in all.
    const auto repeated = [](std::string_view part, std::size_t times) {
        std::string out;
        out.reserve(part.size() * times);
        for (std::size_t i = 0; i < times; ++i) {
            out += part;
        }
        return out;
    };
    // Big-endian, the byte order of atom sizes: be32(8) gives 00 00 00 08. The braced list keeps
    // zero bytes, which a C string would not.
    const auto be32 = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    // Each atom is an 8-byte header whose size covers itself and all the atoms inside it. For
    // depth 3 the sizes are 24, 16 and 8, so every claim fits and only the depth is unusual. At
    // 200,000 levels the result is 1.6 MB long.
    const auto nested = [&be32](std::uint32_t depth) {
        std::string out;
        out.reserve(8 * std::size_t{depth});
        for (std::uint32_t i = 0; i < depth; ++i) {
            out += be32(8 * (depth - i)) + "moov";
        }
        return out;
    };
    // A name and a size of zero. Zero reads the same in either byte order, so the chunk serves
    // both WAV (little-endian) and AIFF (big-endian).
    const std::string emptyChunk("junk\0\0\0\0", 8);
    // An atom's size includes its own 8-byte header, so an empty one says 8, not 0.
    const std::string emptyAtom = be32(8) + "free";
    // After STREAMINFO (4 + 4 + 34 bytes): empty padding blocks.
    const auto paddingBlocks = [&](std::string bytes) {
        // Offset 42 is the end of STREAMINFO. Each inserted block is of type 1 (padding) with
        // length 0, and its last-block bit is clear, so a reader goes on to the file's own blocks
        // behind them.
        return bytes.insert(42, repeated(std::string("\x01\0\0\0", 4), 100000));
    };
    // The inner function captures the text by value: it is stored in the table and called long
    // after the argument passed here is gone.
    const auto append = [](const std::string& more) {
        return [more](const std::string& bytes) { return bytes + more; };
    };
    const auto same = [](std::string bytes) { return bytes; };
    // The unchanged files are the control: they show that the tags are readable until something is
    // appended or inserted. Of the claims that do not fit, the WAV chunk says 32 bytes and 4
    // follow, and the atom says 64 and ends after its 8-byte header.
    const struct {
        const char* what;
        const char* fixture;
        std::function<std::string(std::string)> change;
        const char* title;  // as named: the tag, or the file name
    } cases[] = {
        {"a tagged WAV", "tagged.wav", same, "Wav Lied"},
        {"a WAV of 4 million empty chunks", "tagged.wav", append(repeated(emptyChunk, 4000000)),
         "tagged"},
        {"a WAV whose last chunk claims more than the file", "tagged.wav",
         append("junk" + std::string("\x20\0\0\0", 4) + "kurz"), "tagged"},
        {"a tagged AIFF", "tagged.aiff", same, "Aiff Lied"},
        {"an AIFF of 100,000 empty chunks", "tagged.aiff", append(repeated(emptyChunk, 100000)),
         "tagged"},
        {"a tagged M4A", "album_artist_only.m4a", same, "Lied"},
        {"an M4A of 100,000 empty atoms", "album_artist_only.m4a",
         append(repeated(emptyAtom, 100000)), "album_artist_only"},
        {"an M4A whose last atom claims more than the file", "album_artist_only.m4a",
         append(be32(64) + "free"), "album_artist_only"},
        {"an M4A of atoms nested 200,000 deep", "album_artist_only.m4a", append(nested(200000)),
         "album_artist_only"},
        {"a FLAC of 100,000 empty padding blocks", "umlauts.flac", paddingBlocks, "umlauts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = ChangedFixture(folder, c.fixture, c.change);
        TitleList list;
        const ImportReport report = Import(list, {path});
        // Every case is added, the damaged ones included; only the title differs, for example "Wav
        // Lied" from the tag against "tagged" from the file name.
        ASSERT_EQ(report.added, 1u);
        EXPECT_EQ(list.Titles().front()->Titel, c.title);
    }
}

// TagLib reads what the first read of a file held from memory, and the rest from the file: tags
// at the end of a file far longer than that, and an ID3v2 tag too long to be read with the head.
TEST(Playability, TagsBeyondTheFirstReadAreRead) {
    // Takes the 128-byte tag off, repeats the rest until at least 2 MB are reached and puts the
    // tag back once at the very end, where ID3v1 is looked for. The fixture must be longer than
    // 128 bytes, or the loop would have nothing to add.
    const auto framesRepeated = [](const std::string& bytes) {
        const std::string tag = bytes.substr(bytes.size() - 128);  // the ID3v1 tag at the end
        const std::string frames = bytes.substr(0, bytes.size() - 128);
        std::string grown;
        while (grown.size() < (std::size_t{2} << 20)) {
            grown += frames;
        }
        return grown + tag;
    };
    const auto tagPadded = [](std::string bytes) {
        // The tag's size, after its 10-byte header, in 7 bits a byte; grown by zeros (padding).
        std::uint32_t size = 0;
        for (std::size_t i = 6; i < 10; ++i) {
            // Each byte gives 7 bits, the highest first: bytes 0, 0, 2, 1 make 2 * 128 + 1 = 257.
            size = size << 7 | static_cast<unsigned char>(bytes[i]);
        }
        constexpr std::uint32_t kPadding = 3u << 20;
        // The size does not count the 10-byte header, so the tag ends at 10 + size. The insertion
        // has to come before size is raised, or the zeros would land beyond the tag among the
        // audio frames.
        bytes.insert(10 + size, std::string(kPadding, '\0'));
        size += kPadding;
        // Writes the size back from the last byte to the first, 7 bits at a time. The padding
        // alone, 3,145,728, would be stored as 01 40 00 00.
        for (std::size_t i = 9; i >= 6; --i) {
            bytes[i] = static_cast<char>(size & 0x7F);
            size >>= 7;
        }
        return bytes;
    };
    const struct {
        const char* what;
        const char* fixture;
        std::function<std::string(std::string)> change;
        const char* artist;
        const char* title;
    } cases[] = {
        {"an ID3v1 tag after 2 MB of frames", "id3v1_only.mp3", framesRepeated, "J\xFCrgen",
         "Stra\xDF"
         "e"},
        {"an ID3v2 tag of 3 MB", "artist_only.mp3", tagPadded, "Nena", "99 Luftballons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        TitleList list;
        ASSERT_EQ(Import(list, {ChangedFixture(folder, c.fixture, c.change)}).added, 1u);
        EXPECT_EQ(list.Artists().front()->Name, c.artist);
        EXPECT_EQ(list.Titles().front()->Titel, c.title);
    }
}

// The importer only reads: no file of the collection is opened for writing, which inotify tells
// apart by the event at its closing.
TEST(Playability, FilesAreOpenedReadOnly) {
    TempFolder folder;
    for (const char* name : {"artist_only.mp3", "umlauts.flac", "album_artist_only.ogg",
                             "album_artist_only.m4a", "tagged.wma", "plain.wav", "raw.aac"}) {
        CopyFixture(name, folder.File(name));
    }
    // Non-blocking, so that the read loop below ends once the queue is empty; otherwise the last
    // read would wait for ever.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is set after the fixtures are copied, because the copying itself closes files
    // after writing. It covers only entries directly in this folder, which is why they all lie
    // side by side.
    ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE),
              0);
    TitleList list;
    EXPECT_EQ(Import(list, {folder.path()}).added, 7u);
    std::size_t closedAfterReading = 0;
    // Aligned for inotify_event, since the bytes are read through a pointer to that type.
    alignas(inotify_event) char events[16 * 1024];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            EXPECT_FALSE(event->mask & IN_CLOSE_WRITE) << event->name << " was opened for writing";
            closedAfterReading += (event->mask & IN_CLOSE_NOWRITE) != 0;
            // Events vary in length: the fixed part is followed by len bytes of name, padding
            // included. Stepping by the fixed size alone would land inside a name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    // Guards against a check that passes because no event arrived. It is a lower bound, as a file
    // may be opened more than once and reading the folder can add events of its own.
    EXPECT_GE(closedAfterReading, 7u);
}

// A file that cannot be read is neither playable nor not: it is named as unreadable.
TEST(Playability, AnUnreadableFileIsCountedAsUnreadable) {
    TempFolder folder;
    const std::string locked = CopyFixture("artist_only.mp3", folder.File("gesperrt.mp3"));
    CopyFixture("umlauts.flac", folder.File("offen.flac"));
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Root may read a file whatever its mode, so the import has to run where permissions count.
    // Everything to be checked is packed into the returned text and compared outside.
    const std::string result = testing::RunBoundByPermissions([&] {
        TitleList list;
        const ImportReport report = Import(list, {folder.path()});
        std::string text = std::to_string(report.added) + " added, " +
                           std::to_string(report.notPlayable) + " not playable";
        for (const std::string& path : report.unreadableFiles) {
            text += ", unreadable " + path;
        }
        return text;
    });
    // The locked file appears in neither count, and the readable one after it is still imported.
    EXPECT_EQ(result, "1 added, 0 not playable, unreadable " + locked);
}

// --- The numbers of a new title ----------------------------------------------------------------

struct VolumeCase {
    std::int32_t mode;
    // May lie outside 0 to 100, as a list can hold such a number; in mode 1 it is clipped, so 130
    // gives 100 and -5 gives 0.
    std::int32_t globalVolume;
    std::int32_t expected;
};

void PrintTo(const VolumeCase& volume, std::ostream* out) {
    *out << "mode " << volume.mode << ", standard volume " << volume.globalVolume;
}

class NewTitleVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(NewTitleVolume, IsAudibleInEveryMode) {
    TempFolder folder;
    CopyFixture("artist_only.mp3", folder.File("a.mp3"));
    TitleList list;
    // Set before the import, which takes the volume of new titles from the options of the list it
    // fills.
    list.Options.VolumeMode = VolumeModeOfNumber(GetParam().mode);
    list.Options.GlobalVolume = GetParam().globalVolume;
    ASSERT_EQ(Import(list, {folder.path()}).added, 1u);
    EXPECT_EQ(list.Titles().front()->Lautstaerke, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, NewTitleVolume,
                         ::testing::Values(VolumeCase{0, 70, 0},  // relative: 0 is the standard
                                           VolumeCase{1, 70, 70}, VolumeCase{1, 130, 100},
                                           VolumeCase{1, -5, 0}, VolumeCase{2, 70, 0}));  // ignored

// --- Order and references ----------------------------------------------------------------------

TEST(ImportOrder, ArtistsAndRunsInNameOrderWithTheReferencesOnTheirRecords) {
    TempFolder folder;
    CopyFixture("artist_only.mp3", folder.File("1.mp3"));     // Nena - 99 Luftballons
    CopyFixture("both_artists.flac", folder.File("2.flac"));  // Solo - Eins
    CopyFixture("umlauts.flac", folder.File("3.flac"));       // Die Ärzte - ...
    TitleList list;
    // Zeta is added before Nena, so the name order expected below has to come from the import. The
    // references are kept across it to show that sorting moves no record in memory.
    Artist& zeta = AddArtistWithTitle(list, "Zeta", "z", "/nicht/z.mp3");
    Artist& nena = AddArtistWithTitle(list, "Nena", "Zzz", "/nicht/n.mp3");
    Title& playing = *zeta.FirstTitle();
    Title& next = *nena.FirstTitle();
    list.SetCurrent(zeta, playing);
    list.SetNext(nena, next);

    const ImportReport report = Import(list, {folder.path()});
    EXPECT_EQ(report.added, 3u);
    // Only "Die Ärzte" and "Solo" are new; the song by Nena joins the artist already there.
    EXPECT_EQ(report.artistsCreated, 2u);
    EXPECT_EQ(ArtistNames(list),
              (std::vector<std::string>{"Die \xC4rzte", "Nena", "Solo", "Zeta"}));
    // The new title goes in front of "Zzz", so Nena's first title is now another one. The next
    // title must still be the old record, which the address comparison below shows.
    EXPECT_EQ(TitlesOf(nena), (std::vector<std::string>{"99 Luftballons", "Zzz"}));
    EXPECT_EQ(list.CurrentTitle(), &playing);
    EXPECT_EQ(list.CurrentArtist(), &zeta);
    EXPECT_EQ(list.NextTitle(), &next);
    EXPECT_EQ(list.NextArtist(), &nena);
    EXPECT_EQ(nena.TitleCount(), 2);
}

// --- The same files again ----------------------------------------------------------------------

TEST(ImportAgain, ChangesNothing) {
    TempFolder music;
    // The saved lists go to a folder of their own; inside the music folder the second import would
    // walk them as files too.
    TempFolder lists;
    CopyFixture("artist_only.mp3", music.File("a/1.mp3"));
    CopyFixture("umlauts.flac", music.File("b/2.flac"));
    CopyFixture("case_upper.mp3", music.File("b/c/3.mp3"));
    TitleList list;
    ASSERT_EQ(Import(list, {music.path()}).added, 3u);
    ASSERT_EQ(SaveTitleList(list, lists.File("first.dat")), SaveResult::saved);

    // The second path lies inside the first, and its file still counts once: 3 present, not 4.
    const ImportReport again = Import(list, {music.path(), music.File("b/2.flac")});
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.alreadyPresent, 3u);
    EXPECT_EQ(again.artistsCreated, 0u);
    ASSERT_EQ(SaveTitleList(list, lists.File("second.dat")), SaveResult::saved);
    // Comparing the saved bytes catches any change that reaches the file, including a changed
    // order that the counts would not show.
    EXPECT_EQ(ReadBytes(lists.File("second.dat")), ReadBytes(lists.File("first.dat")));
}

TEST(ImportAgain, TheSameFileOnAnotherPathIsPresent) {
    TempFolder music;
    const std::string song = CopyFixture("artist_only.mp3", music.File("echt/song.mp3"));
    std::filesystem::create_directory_symlink(music.File("echt"), music.File("verweis"));
    TitleList list;
    // A title whose path is relative to the working directory names the same file.
    AddArtistWithTitle(list, "Nena", "alt",
                       std::filesystem::relative(song, std::filesystem::current_path()));
    // Three names for one file: through the linked folder, directly, and the relative path in the
    // list. The match therefore cannot rest on comparing path texts.
    const ImportReport report = Import(list, {music.File("verweis"), song});
    EXPECT_EQ(report.added, 0u);
    EXPECT_EQ(report.alreadyPresent, 1u);  // the walk sees the file once
}

// --- The folder walk -----------------------------------------------------------------------------

TEST(FolderWalk, NestedFoldersInNameOrder) {
    TempFolder root;
    CopyFixture("no_tags.mp3", root.File("z.mp3"));
    CopyFixture("no_tags.mp3", root.File("a/y.mp3"));
    CopyFixture("no_tags.mp3", root.File("a/b/c/x.mp3"));
    CopyFixture("no_tags.mp3", root.File("a/B.mp3"));
    std::filesystem::create_directories(root.File("leer/auch leer"));
    const FoundFiles found = FindMusicFiles(std::vector<std::string>{root.path()});
    // Files and folders are sorted together at each level, by bytes: "B.mp3" comes before "b"
    // because capitals have lower codes, and all of "b" comes before "y.mp3".
    EXPECT_EQ(Paths(found),
              (std::vector<std::string>{root.File("a/B.mp3"), root.File("a/b/c/x.mp3"),
                                        root.File("a/y.mp3"), root.File("z.mp3")}));
    // Empty folders leave no trace; they are neither files nor errors.
    EXPECT_TRUE(found.unreadable.empty());
}

TEST(FolderWalk, LinksAreFollowedWithoutLooping) {
    TempFolder root;
    TempFolder outside;
    CopyFixture("no_tags.mp3", root.File("sub/song.mp3"));
    CopyFixture("no_tags.mp3", outside.File("fremd.mp3"));
    // Relative targets count from the folder holding the link, so "hoch" leads back to the root
    // and "selbst" to "sub" itself. A walk that did not remember visited folders would go round
    // without end.
    std::filesystem::create_directory_symlink("..", root.File("sub/hoch"));
    std::filesystem::create_directory_symlink(".", root.File("sub/selbst"));
    std::filesystem::create_directory_symlink(outside.path(), root.File("aussen"));
    // Sorts after "song.mp3", so the file is already known under its own name when the link is
    // reached, and the link adds nothing.
    std::filesystem::create_symlink("song.mp3", root.File("sub/zweiter Name.mp3"));
    std::filesystem::create_symlink("nirgends.mp3", root.File("sub/kaputt.mp3"));
    const FoundFiles found = FindMusicFiles(std::vector<std::string>{root.path()});
    // The link keeps its own name on the way; each folder and each file comes once.
    EXPECT_EQ(Paths(found),
              (std::vector<std::string>{root.File("aussen/fremd.mp3"), root.File("sub/song.mp3")}));
    EXPECT_EQ(found.skippedSpecial, 1u);  // the broken link
    EXPECT_TRUE(found.unreadable.empty());
}

TEST(FolderWalk, AnUnreadableFolderIsReportedAndTheRestWalked) {
    TempFolder root;
    CopyFixture("no_tags.mp3", root.File("gesperrt/drin.mp3"));
    CopyFixture("no_tags.mp3", root.File("offen.mp3"));
    // Locked only after the file has been put inside, as creating it would need access to the
    // folder.
    ASSERT_EQ(chmod(root.File("gesperrt").c_str(), 0), 0);
    const std::string result = testing::RunBoundByPermissions([&] {
        const FoundFiles found = FindMusicFiles(std::vector<std::string>{root.path()});
        std::string text;
        for (const std::string& path : Paths(found)) {
            text += "file " + path + "\n";
        }
        for (const std::string& path : found.unreadable) {
            text += "unreadable " + path + "\n";
        }
        return text;
    });
    // The folder itself is named, since what lies in it cannot be listed. It sorts before
    // "offen.mp3", so the walk went on after the failure.
    EXPECT_EQ(result,
              "file " + root.File("offen.mp3") + "\nunreadable " + root.File("gesperrt") + "\n");
}

TEST(FolderWalk, GivenPathsAreMadeAbsoluteAndSpecialFilesLeftAlone) {
    TempFolder root;
    CopyFixture("no_tags.mp3", root.File("a/x.mp3"));
    ASSERT_EQ(mkfifo(root.File("a/pipe.mp3").c_str(), 0600), 0);  // opening it would block
    const std::string relative =
        std::filesystem::relative(root.File("a"), std::filesystem::current_path()).string() +
        "/../a//";
    const FoundFiles found =
        FindMusicFiles(std::vector<std::string>{relative, root.File("fehlt.mp3")});
    // The relative path with its "..", the repeated folder and the doubled slash comes out
    // absolute and tidied.
    EXPECT_EQ(Paths(found), std::vector<std::string>{root.File("a/x.mp3")});
    EXPECT_EQ(found.skippedSpecial, 1u);
    // A missing path that was given by the caller is reported as unreadable, whereas a broken link
    // met during the walk only counts as skipped.
    EXPECT_EQ(found.unreadable, std::vector<std::string>{root.File("fehlt.mp3")});
}

// --- The list file -------------------------------------------------------------------------------

TEST(ImportedList, IsReadBackByThePlayersLoader) {
    TempFolder music;
    TempFolder lists;
    // Chosen for names that are changed on import: umlauts, a line break, a closing bracket, the
    // name of the options group, and one artist in two spellings. Each has to survive saving and
    // loading as stored.
    for (const char* name : {"artist_only.mp3", "umlauts.flac", "line_break.ogg", "bracket.mp3",
                             "options_artist.mp3", "case_upper.mp3", "case_lower.mp3"}) {
        CopyFixture(name, music.File(name));
    }
    TitleList imported;
    imported.Options.VolumeMode = VolumeMode::absolute;
    // A value other than 0, so that a volume lost in the file would be noticed.
    imported.Options.GlobalVolume = 40;
    ASSERT_EQ(Import(imported, {music.path()}).added, 7u);
    ASSERT_EQ(SaveTitleList(imported, lists.File("liste.dat")), SaveResult::saved);

    TitleList loaded;
    ASSERT_EQ(LoadTitleList(loaded, lists.File("liste.dat")), LoadResult::loaded);
    // Stops on a difference, because the loop indexes both lists with the same number.
    ASSERT_EQ(ArtistNames(loaded), ArtistNames(imported));
    for (std::size_t i = 0; i < loaded.Artists().size(); ++i) {
        const Artist& before = *imported.Artists()[i];
        const Artist& after = *loaded.Artists()[i];
        // Equal counts keep the iterator over the imported run from passing its end while the loop
        // follows the loaded one.
        ASSERT_EQ(after.TitleCount(), before.TitleCount()) << after.Name;
        auto a = ArtistRun(before).begin();
        for (const Title& title : ArtistRun(after)) {
            EXPECT_EQ(title.Titel, a->Titel);
            EXPECT_EQ(title.Path, a->Path);
            EXPECT_EQ(title.Lautstaerke, 40);
            EXPECT_EQ(title.Position, 0);
            EXPECT_EQ(title.Format, Availability::present);
            ++a;
        }
    }
}

// --- Progress and cancelling ---------------------------------------------------------------------

TEST(ImportProgress, CountsEveryFileAndCancellingKeepsWhatWasAdded) {
    TempFolder music;
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"}) {
        CopyFixture("no_tags.mp3", music.File(name));
    }
    TitleList list;
    std::vector<std::size_t> seen;
    ImportOptions options;
    // Called with the number of files done, counting the current one. Returning false ends the
    // import: at done = 2 the condition 2 < 2 fails, with the second file already in the list and
    // the third not begun.
    options.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 4u);
        seen.push_back(done);
        return done < 2;
    };
    std::vector<std::string> added;
    options.added = [&](const Artist&, const Title& title) { added.push_back(title.Titel); };
    const ImportReport report = Import(list, {music.path()}, options);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 2u);
    // No further call follows the one that cancelled.
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(added, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(list.Titles().size(), 2u);

    // The rest comes with the next import.
    EXPECT_EQ(Import(list, {music.path()}).added, 2u);
    // The files have no tags, so all four take the folder's name as artist and end up in one run.
    EXPECT_EQ(TitlesOf(*list.Artists()[0]), (std::vector<std::string>{"1", "2", "3", "4"}));
}

}  // namespace
}  // namespace tonvaro
