// FolderLock: one holder per folder, across processes and paths.

#include "core/file_system.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tonvaro {
namespace {

// Gives each test a folder of its own with a subfolder "sub". The process number in the name keeps
// test programs that run at the same time from locking each other out.
class FolderLockTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("tonvaro-lock-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(FolderLockTest, OneHolderPerFolderWhateverThePath) {
    // The link lies beside the folder, not in it, so TearDown does not reach it and the test
    // removes it itself.
    const std::filesystem::path link = folder_.string() + "-link";
    std::filesystem::create_directory_symlink(folder_, link);
    {
        const FolderLock first = FolderLock::Take(folder_);
        EXPECT_EQ(first.Result(), FolderLock::Outcome::held);
        EXPECT_FALSE(first.Key().empty());
        EXPECT_EQ(first.Key().find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"),
                  std::string::npos);
        EXPECT_EQ(first.Key().find_first_of("abcdefghijklmnopqrstuvwxyz"), 0u)
            << "starts with a letter";

        // Goes through the link and back out of "sub", so the text of the path differs while the
        // folder is the same. The second hold is refused even within one process, yet its key is
        // still filled in.
        const FolderLock again = FolderLock::Take(link.string() + "/sub/..");
        EXPECT_EQ(again.Result(), FolderLock::Outcome::heldElsewhere);
        EXPECT_EQ(again.Key(), first.Key());

        const FolderLock other = FolderLock::Take(folder_ / "sub");
        EXPECT_EQ(other.Result(), FolderLock::Outcome::held);
        EXPECT_NE(other.Key(), first.Key());
    }
    // Both locks went out of scope above, so the folder can be taken again.
    EXPECT_EQ(FolderLock::Take(folder_).Result(), FolderLock::Outcome::held) << "released";
    EXPECT_EQ(FolderLock::Take(folder_ / "missing").Result(), FolderLock::Outcome::unavailable);
    std::filesystem::remove(link);
}

TEST_F(FolderLockTest, AKilledHolderLeavesTheFolderFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const FolderLock lock = FolderLock::Take(folder_);
        const char held = lock.Result() == FolderLock::Outcome::held ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) {
            ::_exit(1);  // the parent's read then fails
        }
        // The child never returns into the test framework and never destroys its lock; only the
        // kill ends the hold.
        for (;;) {
            ::pause();
        }
    }
    char held = 0;
    // Waits until the child has tried to take the lock; without it the parent might get there
    // first.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(FolderLock::Take(folder_).Result(), FolderLock::Outcome::heldElsewhere);
    ::kill(holder, SIGKILL);
    int status = 0;
    // The signal alone does not mean that the process is gone. Waiting for its end makes sure that
    // the kernel has closed its files before the folder is taken again.
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(FolderLock::Take(folder_).Result(), FolderLock::Outcome::held);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(FolderLockTest, MovesKeepTheHold) {
    FolderLock moved = FolderLock::Take(folder_);
    FolderLock target = std::move(moved);
    EXPECT_EQ(target.Result(), FolderLock::Outcome::held);
    EXPECT_EQ(FolderLock::Take(folder_).Result(), FolderLock::Outcome::heldElsewhere);
    // The new lock is taken first, then the assignment gives up the old one, which frees folder_.
    target = FolderLock::Take(folder_ / "sub");
    EXPECT_EQ(FolderLock::Take(folder_).Result(), FolderLock::Outcome::held);
}

}  // namespace
}  // namespace tonvaro
