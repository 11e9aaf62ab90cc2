// scripts/play.sh and scripts/test.sh run as root (su -c) in a copy of the tree that belongs to
// another user, with stand-ins for deps.sh, build.sh, ctest.sh and the player: only the packages
// are installed as root; everything made in the tree is the owner's.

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

constexpr uid_t kUser = 4321;
constexpr gid_t kGroup = 4322;

class RootRunTest : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root, to give the tree to another user";
        }
        root_ = fs::temp_directory_path() /
                ("tonvaro-root-run-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(tree() / "scripts");
        for (const char* script : {"play.sh", "test.sh", "tree_owner.sh", "demo.sh"}) {
            fs::copy_file(fs::path(TONVARO_SOURCE_DIR) / "scripts" / script,
                          tree() / "scripts" / script);
        }
        // deps.sh tells who ran it outside the tree; build.sh leaves what a build leaves,
        // and a player that writes into its working folder as a save does.
        Script("deps.sh", "id -u >" + Quoted((root_ / "deps-user").string()));
        Script("build.sh",
               "mkdir -p build/bin && : >build/CMakeCache.txt && : >build/.ninja_log\n"
               "printf '#!/bin/sh\\nid -u >player-user\\n' >build/bin/tonvaro\n"
               "chmod +x build/bin/tonvaro");
        Script("ctest.sh", "mkdir -p \"$1/tests\" && id -u >\"$1/tests/ctest.log\"");
        ASSERT_EQ(RunCommand("chown -R " + std::to_string(kUser) + ":" + std::to_string(kGroup) +
                             " " + Quoted(tree().string()))
                      .exitCode,
                  0);
    }
    void TearDown() override {
        if (!root_.empty()) {
            fs::remove_all(root_);
        }
    }

    fs::path tree() const { return root_ / "tree"; }

    void Script(const std::string& name, const std::string& body) {
        std::ofstream(tree() / "scripts" / name) << "#!/bin/sh\nset -e\n" << body << "\n";
    }

    // The entries below the tree that the owner does not own.
    std::vector<std::string> NotTheOwners() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree())) {
            struct stat info {};
            if (::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != kUser ||
                info.st_gid != kGroup) {
                found.push_back(fs::relative(entry.path(), tree()).string());
            }
        }
        return found;
    }

    fs::path root_;
};

TEST_F(RootRunTest, OnlyThePackagesAreInstalledAsRoot) {
    struct Case {
        std::string script;
        fs::path ranAsOwner;  // what the owner's part of the run leaves
    };
    const Case cases[] = {
        {"play.sh", "build/demo/player-user"},
        {"test.sh", "build/tests/ctest.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove_all(tree() / "build");
        const RunResult result =
            RunCommand("/bin/bash " + Quoted((tree() / "scripts" / c.script).string()));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(ReadFile(root_ / "deps-user"), "0\n");
        EXPECT_EQ(ReadFile(tree() / c.ranAsOwner), std::to_string(kUser) + "\n");
        EXPECT_EQ(NotTheOwners(), std::vector<std::string>{});
    }
}

}  // namespace
