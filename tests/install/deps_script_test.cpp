// scripts/deps.sh in a copy of the tree, with stand-ins for dpkg-query (every package missing),
// apt-get (succeeds) and id, and no sudo: the advice it prints, the log it keeps, and what it
// leaves in a tree that is not root's when it runs as root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace tonvaro::testing;  // Quoted, RunCommand, ReadFile

class DepsScriptTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("tonvaro-deps-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(tree() / "scripts");
        fs::copy_file(fs::path(TONVARO_SOURCE_DIR) / "scripts/deps.sh", tree() / "scripts/deps.sh");
        // Only the tools the script needs, so that no sudo is found.
        fs::create_directories(root_ / "bin");
        for (const char* tool :
             {"cat", "chown", "date", "dirname", "grep", "mkdir", "sed", "stat", "tail"}) {
            const RunResult found = RunCommand(std::string("command -v ") + tool);
            ASSERT_EQ(found.exitCode, 0) << tool;
            fs::create_symlink(found.output.substr(0, found.output.find('\n')),
                               root_ / "bin" / tool);
        }
        Stub("dpkg-query", "exit 0");            // knows no package: all are missing
        Stub("apt-get", "echo \"apt-get $*\"");  // into the log
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path tree() const { return root_ / "tree"; }

    void Stub(const std::string& name, const std::string& body) {
        const fs::path path = root_ / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }

    RunResult Deps(const std::string& arguments) {
        return RunCommand("PATH=" + Quoted((root_ / "bin").string()) + " /bin/bash " +
                          Quoted((tree() / "scripts/deps.sh").string()) + " " + arguments);
    }

    fs::path root_;
};

TEST_F(DepsScriptTest, WithoutRootOrSudoItPrintsTheCommandsAndTouchesNothing) {
    Stub("id", "echo 1000");
    for (const std::string arguments : {"", "player"}) {
        SCOPED_TRACE(arguments);
        const RunResult result = Deps(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(
            result.output.find("\n  apt-get update && apt-get install --no-install-recommends "
                               "cmake ninja-build"),
            std::string::npos)
            << result.output;
        // Only the packages are root's business; a script of the tree run as root is not asked for.
        EXPECT_NE(result.output.find("\ndeps: then run this command again as yourself.\n"),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find("scripts/"), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(tree() / "build"));
    }
}

TEST_F(DepsScriptTest, EachRunAppendsToTheLog) {
    Stub("id", "echo 0");
    ASSERT_EQ(Deps("player").exitCode, 0);
    const RunResult second = Deps("");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string log = ReadFile(tree() / "build/deps.log");
    EXPECT_NE(log.find(": deps.sh player\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": deps.sh all\n"), std::string::npos) << log;
    EXPECT_NE(log.find("apt-get install -y --no-install-recommends cmake"), std::string::npos);
    EXPECT_NE(second.output.find("deps: apt downloads them"), std::string::npos);
}

// Run as root (su -c) in a user's clone: build/ and its log go back to the tree's owner, so that
// the user's next build can write there.
TEST_F(DepsScriptTest, AsRootInSomeoneElsesTreeTheFilesGoBackToTheOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the tree to another user";
    }
    constexpr uid_t kUser = 4321;
    constexpr gid_t kGroup = 4322;
    ASSERT_EQ(::chown(tree().c_str(), kUser, kGroup), 0);
    Stub("id", "echo 0");
    const RunResult result = Deps("player");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const fs::path& made : {tree() / "build", tree() / "build/deps.log"}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_uid, kUser) << made;
        EXPECT_EQ(info.st_gid, kGroup) << made;
    }
}

}  // namespace
