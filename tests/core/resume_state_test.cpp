/*
 * Checks where the resume file lies and that a point survives being written and read back. The
 * path test passes both folder values in as arguments, while the fixture's tests work on real
 * files in a temporary folder that is removed after each one. WriteResumePoint and ReadResumePoint
 * are tried against each other first, then against a foreign file at the same path.
 */
#include "core/resume_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tonvaro {
namespace {

TEST(ResumeState, TheFileLiesInTheUsersStateFolder) {
    struct Case {
        const char* stateHome;
        const char* home;
        std::optional<std::string> file;
    };
    // A relative or empty state folder counts as unset: "relativ" with "/h" gives a path under
    // /h/.local/state.
    const Case cases[] = {
        {"/s", "/h", "/s/tonvaro/resume.ini"},
        {nullptr, "/h", "/h/.local/state/tonvaro/resume.ini"},
        {"relativ", "/h", "/h/.local/state/tonvaro/resume.ini"},
        {"", "/h", "/h/.local/state/tonvaro/resume.ini"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResumeFilePath(c.stateHome, c.home), c.file)
            << (c.stateHome ? c.stateHome : "-") << " " << (c.home ? c.home : "-");
    }
}

class ResumeStateFile : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The process id keeps test runs going on side by side apart. file_ is built from this member,
    // so it must stay declared after it.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("tonvaro-resume-" + std::to_string(getpid()));
    std::string file_ = (folder_ / "tonvaro" / "resume.ini").string();
};

TEST_F(ResumeStateFile, APointIsReadBackAsItWasWrittenAndItsFolderIsMade) {
    ResumePoint point;
    point.folder = "/home/anna/Musik";
    point.list = "liste.dat";
    point.hasTitle = true;
    // This lone byte is not valid UTF-8, unlike the path below; both must come back unchanged.
    point.artist = "M\xFCller";
    point.title = "Sonne";
    point.path = "/m/M\xC3\xBCller/Sonne.mp3";
    point.startOffset = 1000;
    point.endOffset = 2000;
    point.positionMs = 133'000;
    ASSERT_EQ(WriteResumePoint(file_, point), SaveResult::saved);
    ResumePoint read;
    ASSERT_TRUE(ReadResumePoint(file_, read));
    EXPECT_EQ(read, point);

    // Without a title only the list is remembered.
    ResumePoint listOnly;
    listOnly.folder = point.folder;
    listOnly.list = point.list;
    ASSERT_EQ(WriteResumePoint(file_, listOnly), SaveResult::saved);
    // read still holds the first title, so equality also proves that old fields are cleared.
    ASSERT_TRUE(ReadResumePoint(file_, read));
    EXPECT_EQ(read, listOnly);
}

TEST_F(ResumeStateFile, AnythingElseAtThePathIsNeitherReadNorReplaced) {
    ResumePoint point;
    EXPECT_FALSE(ReadResumePoint(file_, point));
    std::filesystem::create_directories(folder_ / "tonvaro");
    std::ofstream(file_) << "[Optionen]\r\nMaxPos = 3\r\n";
    EXPECT_FALSE(ReadResumePoint(file_, point));
    point.list = "liste.dat";
    EXPECT_EQ(WriteResumePoint(file_, point), SaveResult::refused);
    // The refused write must leave the foreign file's bytes as they were.
    std::ifstream in(file_);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
              "[Optionen]\r\nMaxPos = 3\r\n");
}

}  // namespace
}  // namespace tonvaro
