/*
 * Checks how portals and known lists are written to a file and read back, and which existing files
 * a write may replace. Each test works in its own temporary folder, where the fixture has already
 * put one list file with content and one empty one. Results are flattened to a string, so a single
 * comparison covers number, order and fields of the entries. A read is expected to drop lists
 * whose path is no existing file, while a write stores them unchecked, so the tests pick their
 * paths with that in mind.
 */
#include "core/program_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// Portals come first and lists second, each in stored order; empty data gives an empty string,
// which is what the cases with nothing to read expect.
std::string Describe(const ProgramData& data) {
    std::string out;
    for (const VideoSharingWebsite& portal : data.Portals) {
        out += "P(" + portal.Name + "|" + portal.URL + "|" + std::to_string(portal.ID) + ")";
    }
    for (const KnownList& list : data.KnownLists) {
        out += "L(" + list.Name + "|" + list.Path + ")";
    }
    return out;
}

class ProgramDataTest : public ::testing::Test {
  protected:
    // The members are initialised before this body runs, so the paths are ready to use. The file
    // at path_ is deliberately not created here.
    ProgramDataTest() {
        WriteBytes(list_, "[Optionen]\r\n");
        WriteBytes(empty_, "");
    }

    // Must stay the first member: the initialisers below call folder_.File(), and members are
    // built in the order of their declaration.
    TempFolder folder_;
    std::string path_ = folder_.File("Data.dat");
    std::string list_ = folder_.File("liste.dat");
    std::string empty_ = folder_.File("leer.dat");
};

TEST_F(ProgramDataTest, WritesTheGoldenFileByteForByte) {
    // The portal name is split after \xDC because a hex escape takes in every hex digit that
    // follows, and the "b" of the next part is one.
    const ProgramData data{
        {{"YouTube", "https://www.youtube.com/watch?v=", 1},
         {"Portal mit \xDC"
          "berl\xE4nge",
          "https://example.org/v/[ID]/page", -7}},
        {{"Meine Liste", "/home/anna/Musik/liste.dat"}, {"", "relativ.dat"}},
    };
    ASSERT_EQ(WriteProgramData(data, path_), SaveResult::saved);
    EXPECT_EQ(ReadBytes(path_), ReadBytes(DataFile("golden_data.dat")));
}

TEST_F(ProgramDataTest, WritingAndReadingKeepsPortalsAndTheListsThatExist) {
    // "Weg" is written but lost on reading, as its file doesn't exist. "Leer" stays, since an
    // empty file still exists, and the repeated "Liste" shows that duplicates are not merged.
    const ProgramData data{
        {{"A", "https://a/[ID]", 3}, {"B", "https://b/", 0}},
        {{"Liste", list_}, {"Weg", folder_.File("gone.dat")}, {"Leer", empty_}, {"Liste", list_}},
    };
    ASSERT_EQ(WriteProgramData(data, path_), SaveResult::saved);
    ProgramData read;
    ASSERT_TRUE(ReadProgramData(read, path_));
    EXPECT_EQ(Describe(read), "P(A|https://a/[ID]|3)P(B|https://b/|0)L(Liste|" + list_ +
                                  ")L(Leer|" + empty_ + ")L(Liste|" + list_ + ")");
}

TEST_F(ProgramDataTest, ReadsGroupsByTheirPlace) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string seen;
    };
    const std::string list = list_;
    // Groups count as portals until the first one without the portal prefix; from there on all are
    // lists. In the first case VideoSharingWebsite1 therefore becomes the list W, and
    // VideoSharingWebsite2, having no Path, is dropped.
    const Case cases[] = {
        {"a portal after a list counts as a list",
         "[VideoSharingWebsite0]\r\nName = V\r\nURL = u\r\nID = 2\r\n[List0]\r\nName = L\r\n"
         "Path = " +
             list + "\r\n[VideoSharingWebsite1]\r\nName = W\r\nPath = " + list +
             "\r\n"
             "[VideoSharingWebsite2]\r\nName = X\r\n",
         "P(V|u|2)L(L|" + list + ")L(W|" + list + ")"},
        {"missing values", "[VideoSharingWebsiteX]\r\n[List]\r\nPath = " + list + "\r\n[List]\r\n",
         "P(<no value>|<no value>|0)L(<no value>|" + list + ")"},
        {"the portal prefix is compared with its case",
         "[videosharingwebsite0]\r\nName = v\r\nPath = " + list + "\r\n", "L(v|" + list + ")"},
        {"a list whose path names a folder is dropped",
         "[List0]\r\nName = F\r\nPath = " + folder_.path() + "\r\n", ""},
        {"group numbers are not used, any names after the portals are lists",
         "[VideoSharingWebsite7]\r\nID = -3\r\n[Anything]\r\nPath = " + list + "\r\n",
         "P(<no value>|<no value>|-3)L(<no value>|" + list + ")"},
        {"keys at the top level are ignored", "Name = top\r\nPath = " + list + "\r\n", ""},
    };
    for (const Case& c : cases) {
        WriteBytes(path_, c.bytes);
        // Filled beforehand to show that a successful read replaces old entries, even when the
        // file yields none.
        ProgramData data{{{"old", "old", 1}}, {{"old", "old"}}};
        ASSERT_TRUE(ReadProgramData(data, path_)) << c.what;
        EXPECT_EQ(Describe(data), c.seen) << c.what;
    }
}

TEST_F(ProgramDataTest, AMissingFileChangesNothing) {
    ProgramData data{{{"P", "u", 1}}, {{"L", "p"}}};
    EXPECT_FALSE(ReadProgramData(data, folder_.File("missing.dat")));
    EXPECT_EQ(Describe(data), "P(P|u|1)L(L|p)");
    // The folder "missing" doesn't exist, and writing is expected to fail rather than create it.
    EXPECT_EQ(WriteProgramData(data, folder_.File("missing/Data.dat")), SaveResult::cannotCreate);
}

// "Data.dat" as a FIFO or a link to a device reads like a missing file, at once, and stays.
TEST_F(ProgramDataTest, ASpecialFileChangesNothingAndIsKept) {
    ProgramData data{{{"P", "u", 1}}, {{"L", list_}}};
    for (const testing::SpecialFile& special : testing::MakeSpecialFiles(folder_.path(), "Data-")) {
        EXPECT_FALSE(ReadProgramData(data, special.path)) << special.what;
        EXPECT_EQ(Describe(data), "P(P|u|1)L(L|" + list_ + ")") << special.what;
        // symlink_status doesn't follow links, so a link replaced by a regular file shows up as a
        // changed type; status would look at the target instead.
        const auto type = std::filesystem::symlink_status(special.path).type();
        EXPECT_NE(WriteProgramData(data, special.path), SaveResult::saved) << special.what;
        EXPECT_EQ(std::filesystem::symlink_status(special.path).type(), type) << special.what;
    }
}

// Only a file of ours, or an empty one, is replaced, and the decision rests on the first 16 KiB.
TEST_F(ProgramDataTest, ReplacesOnlyProgramDataAndEmptyFiles) {
    const ProgramData none;
    ASSERT_EQ(WriteProgramData(none, path_), SaveResult::saved);
    const std::string commentsOnly = ReadBytes(path_);
    // Each line has 64 bytes, so with a 16384-byte limit the loop stops after 258 lines, at 16512
    // bytes. The portal group appended to this starts past the part that is examined.
    const std::string comments = [] {
        std::string lines;
        while (lines.size() < kReplaceGuardBytes + 100) {
            lines += "; " + std::string(60, '-') + "\r\n";
        }
        return lines;
    }();
    // The flag says whether the file may be replaced. The JPEG bytes need the s suffix, as a plain
    // literal would end at the first zero byte.
    const std::vector<testing::ReplaceCase> cases = {
        {"JPEG bytes", "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x0A[\x80]\xFF\xD9"s, false},
        {"text", "Einkaufsliste\nMilch\nBrot\n", false},
        {"INI of another program", "[Desktop Entry]\nName=keep me\n", false},
        {"a title list", ReadBytes(DataFile("golden_list.dat")), false},
        {"keys without any group", "Name = top\r\nPath = " + list_ + "\r\n", false},
        {"a portal group beyond the first 16 KiB", comments + "[VideoSharingWebsite0]\r\n", false},
        {"an empty file", "", true},
        {"blanks and line ends", "\r\n \n", true},
        {"program data", ReadBytes(DataFile("golden_data.dat")), true},
        {"program data without portals", "[List0]\r\nName = L\r\nPath = x\r\n", true},
        {"program data of comments only", commentsOnly, true},
    };
    const ProgramData data{{{"P", "https://p/", 1}}, {{"L", list_}}};
    const std::string other = folder_.File("written.dat");
    ASSERT_EQ(WriteProgramData(data, other), SaveResult::saved);
    const std::string written = ReadBytes(other);
    // Clears out what the fixture and this test have made before the folder goes to the helper.
    // The data still names list_, which does no harm because writing doesn't look for it.
    for (const std::string& made : {other, path_, list_, empty_}) {
        std::filesystem::remove(made);
    }
    testing::ExpectReplacedOrRefused(folder_, cases, written, [&](const std::string& path) {
        return WriteProgramData(data, path);
    });
}

TEST_F(ProgramDataTest, TheDefaultFileIsDataDatInTheWorkingDirectory) {
    // The working directory belongs to the whole process, so it has to be restored. The checks
    // before that are EXPECT, since a failing ASSERT would return early and leave it changed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    const ProgramData data{{}, {{"L", "liste.dat"}}};
    EXPECT_EQ(WriteProgramData(data), SaveResult::saved);
    ProgramData read;
    // Has to run before the directory is restored: "liste.dat" is relative and is found only from
    // inside the folder.
    EXPECT_TRUE(ReadProgramData(read));
    std::filesystem::current_path(previous);
    EXPECT_EQ(Describe(read), "L(L|liste.dat)");
    EXPECT_TRUE(std::filesystem::exists(path_));
}

}  // namespace
}  // namespace tonvaro
