/*
 * Checks how files are replaced and read on a real file system. The writer's tests run once for
 * each route, switched in SetUp and switched back in TearDown; they list the folder before and
 * after Commit to see which files exist at that moment. The reader's test goes through one status
 * after another with a single result object, so leftovers of an earlier read would show.
 */
#include "core/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "support/special_files.h"

namespace tonvaro {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Fits the writer's pattern, sixteen lower-case hex digits between prefix and suffix, and nothing
// holds a lock on it.
constexpr const char* kStale = ".tonvaro-0123456789abcdef.tmp";

// Lists one level only, with folders and links included. The set sorts the names, so comparisons
// do not depend on the order in which the directory yields them.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<std::string> TemporaryNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : Names(folder)) {
        if (IsTemporaryFileName(name)) {
            names.push_back(name);
        }
    }
    return names;
}

// Asks the file system by trying: O_TMPFILE creates a file without a name in the folder, which is
// gone once the descriptor is closed.
bool FolderTakesUnnamedFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

TEST(TemporaryFileNameTest, OnlyThePatternOfTheWriterIsOurs) {
    const struct {
        std::string name;
        bool ours;
    } cases[] = {
        {kStale, true},
        {".tonvaro-ffffffffffffffff.tmp", true},
        {".tonvaro-0123456789ABCDEF.tmp", false},
        {".tonvaro-0123456789abcde.tmp", false},
        {".tonvaro-0123456789abcdef0.tmp", false},
        {".tonvaro-0123456789abcdeg.tmp", false},
        {"tonvaro-0123456789abcdef.tmp", false},
        {".tonvaro-0123456789abcdef.tmp.bak", false},
        {".tonvaro-0123456789abcdef.TMP", false},
        {"liste.dat", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTemporaryFileName(c.name), c.ours) << c.name;
    }
}

// Each route of the writer: unnamed temporary files where the file system has them, named ones
// otherwise.
class AtomicFileWriterTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        AllowUnnamedTemporaryFiles(GetParam());
        // Without this check the unnamed route would be tested on a file system that cannot
        // provide it.
        if (GetParam() && !FolderTakesUnnamedFiles(folder_.path())) {
            GTEST_SKIP() << "the file system has no unnamed files";
        }
    }
    // The switch is not part of the fixture object, so it must be turned on again for later tests.
    // GoogleTest calls TearDown after a skip in SetUp as well.
    void TearDown() override { AllowUnnamedTemporaryFiles(true); }

    TempFolder folder_;
    // Uses folder_, so it has to be declared after it.
    std::string target_ = folder_.File("liste.dat");
};

TEST_P(AtomicFileWriterTest, ANamedTemporaryFileExistsOnlyOnTheNamedRoute) {
    WriteBytes(target_, "old");
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Create(target_));
    ASSERT_TRUE(writer.Write("new"));
    // Looked at between Write and Commit, the one moment at which the two routes differ in what
    // the folder shows.
    EXPECT_EQ(TemporaryNames(folder_.path()).size(), GetParam() ? 0u : 1u);
    EXPECT_EQ(ReadBytes(target_), "old");
    ASSERT_EQ(writer.Commit(), SaveResult::saved);
    EXPECT_EQ(ReadBytes(target_), "new");
    EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"liste.dat"});
}

TEST_P(AtomicFileWriterTest, AnAbandonedWriterLeavesNothing) {
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Create(target_));
    ASSERT_TRUE(writer.Write("new"));
    writer.Abandon();
    // A commit after Abandon must report a failure and not bring the target into being; the folder
    // was empty at the start and has to be so again.
    EXPECT_EQ(writer.Commit(), SaveResult::writeFailed);
    EXPECT_TRUE(Names(folder_.path()).empty());
}

// What a save that died left beside the target goes at the next save; a file that a live save
// holds, or that is not ours, stays.
TEST_P(AtomicFileWriterTest, CreateRemovesOnlyStaleTemporaryFilesOfOurs) {
    const std::string live = ".tonvaro-00000000000000aa.tmp";
    std::filesystem::create_directory(folder_.File("sub"));
    // A folder whose name fits the pattern: the name alone must not be enough for removal.
    std::filesystem::create_directory(folder_.File(".tonvaro-00000000000000bb.tmp"));
    // The two names that fit and are left out here, kStale and the one with fedcba9876543210, are
    // those that Create has to remove.
    const std::set<std::string> kept = {
        "liste.dat",
        live,
        "sub",
        ".tonvaro-00000000000000bb.tmp",
        ".tonvaro-00000000000000cc.tmp",
        ".tonvaro-0123456789ABCDEF.tmp",
        ".tonvaro-0123456789abcdef.tmp.bak",
        "tonvaro-0123456789abcdef.tmp",
        "other.dat",
    };
    for (const std::string& name :
         {std::string(kStale), std::string(".tonvaro-fedcba9876543210.tmp"), live,
          std::string(".tonvaro-0123456789ABCDEF.tmp"),
          std::string(".tonvaro-0123456789abcdef.tmp.bak"),
          std::string("tonvaro-0123456789abcdef.tmp"), std::string("other.dat"),
          std::string("sub/") + kStale}) {
        WriteBytes(folder_.File(name), "left behind");
    }
    // The link's name fits the pattern, but it is no regular file. Both the link and the file it
    // points to must survive.
    std::filesystem::create_symlink("other.dat", folder_.File(".tonvaro-00000000000000cc.tmp"));
    WriteBytes(target_, "old");
    const int held = ::open(folder_.File(live).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file description, so it conflicts with a lock tried
    // through another open even in the same process. That lets this descriptor stand in for a live
    // save.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    std::set<std::string> expected = kept;
    // Giving a file to another user takes root's rights, so this case is added only then.
    if (::geteuid() == 0) {
        const std::string foreign = ".tonvaro-00000000000000dd.tmp";
        WriteBytes(folder_.File(foreign), "another user's");
        ASSERT_EQ(::chown(folder_.File(foreign).c_str(), 4321, 4321), 0);
        expected.insert(foreign);
    }

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Create(target_));
    ASSERT_TRUE(writer.Write("new"));
    ASSERT_EQ(writer.Commit(), SaveResult::saved);
    ::close(held);
    EXPECT_EQ(Names(folder_.path()), expected);
    EXPECT_EQ(ReadBytes(folder_.File(live)), "left behind");
    EXPECT_EQ(ReadBytes(folder_.File("other.dat")), "left behind");
    EXPECT_EQ(ReadBytes(folder_.File(std::string("sub/") + kStale)), "left behind");
    EXPECT_EQ(ReadBytes(target_), "new");
}

// Nothing but a regular file is read, and none of them may block or be read until the limit:
// before, a FIFO waited for a writer without end and a link to /dev/zero was read up to 4 GiB.
TEST(ReadWholeFileTest, OnlyRegularFilesAreReadAndTheSizeIsCheckedFirst) {
    TempFolder folder;
    WriteBytes(folder.File("list.dat"), "[Optionen]\r\n");
    FileBytes bytes;
    EXPECT_EQ(ReadWholeFile(folder.File("list.dat"), bytes, 100), ReadStatus::read);
    EXPECT_EQ(std::string_view(bytes.data.get(), bytes.size), "[Optionen]\r\n");
    // The file has 12 bytes, ten for "[Optionen]" and two for the line break, so a limit of 11 is
    // one too few.
    EXPECT_EQ(ReadWholeFile(folder.File("list.dat"), bytes, 11), ReadStatus::tooLarge);
    EXPECT_EQ(ReadWholeFile(folder.File("missing.dat"), bytes, 100), ReadStatus::missing);
    // A path that goes on below a regular file counts as missing, not as unreadable.
    EXPECT_EQ(ReadWholeFile(folder.File("list.dat/x"), bytes, 100), ReadStatus::missing);
    for (const testing::SpecialFile& special : testing::MakeSpecialFiles(folder.path())) {
        EXPECT_EQ(ReadWholeFile(special.path, bytes, kMaxDataFileSize), ReadStatus::unreadable)
            << special.what;
        EXPECT_EQ(bytes.size, 0u) << special.what;
    }
    // A sparse 256 MB file of zeros: refused by its size, so no memory is taken for it.
    const std::string zeros = folder.File("zeros.dat");
    WriteBytes(zeros, "");
    // Truncating upwards extends the file to 268435456 bytes without writing them; the limit below
    // is 1048576.
    ASSERT_EQ(::truncate(zeros.c_str(), off_t{256} << 20), 0);
    EXPECT_EQ(ReadWholeFile(zeros, bytes, std::size_t{1} << 20), ReadStatus::tooLarge);
    EXPECT_EQ(bytes.data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Routes, AtomicFileWriterTest, ::testing::Values(true, false),
                         testing::WriterRouteName);

}  // namespace
}  // namespace tonvaro
