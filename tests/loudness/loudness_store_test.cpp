/*
 * Checks LoudnessStore against real SQLite files: a value comes back only for the same part and
 * the same file stamp, also through another instance. The other half provokes failures, such as a
 * corrupt database, a locked folder, a full disk or an unusable path, and expects calls that
 * report failure and a single told line instead of one per call. The fixture gives each test a
 * folder of its own and collects the told lines. Some tests change state of the whole process,
 * such as limits, signal handling and environment, and put it back.
 */
#include "loudness/loudness_store.h"
#include "support/bound_by_permissions.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tonvaro {
namespace {

namespace fs = std::filesystem;

const TitlePart kPart{"/music/a.flac", 0, 0};
const FileStamp kStamp{1234, 1'700'000'000'000'000'000};
// Both numbers are exact in binary, so they can be compared for equality after the round trip.
const Loudness kValue{true, -14.25, -0.75};

class LoudnessStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tonvaro-store-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Deleting entries needs write permission on the folder. This reopens only the top one; a
        // test that locks a subfolder has to reopen it itself.
        fs::permissions(folder_, fs::perms::owner_all);
        fs::remove_all(folder_);
    }
    [[nodiscard]] std::string PathIn(const std::string& name) const {
        return (folder_ / name).string();
    }
    LoudnessStore::Tell Teller() {
        // Copies the line, since the view need not stay valid after the call.
        return [this](std::string_view line) { told_.emplace_back(line); };
    }

    fs::path folder_;
    std::vector<std::string> told_;
};

void ExpectSame(const std::optional<Loudness>& found, const Loudness& expected) {
    // ASSERT leaves only this helper, not the calling test, which is enough to keep the lines
    // below from reading an empty optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->measurable, expected.measurable);
    // Silence is kept as minus infinity in both numbers, so the sign is checked along with the
    // infinity.
    if (std::isinf(expected.integratedLufs)) {
        EXPECT_TRUE(std::isinf(found->integratedLufs) && found->integratedLufs < 0);
        EXPECT_TRUE(std::isinf(found->truePeakDbtp) && found->truePeakDbtp < 0);
    } else {
        EXPECT_EQ(found->integratedLufs, expected.integratedLufs);
        EXPECT_EQ(found->truePeakDbtp, expected.truePeakDbtp);
    }
}

TEST_F(LoudnessStoreTest, KeepsValuesAcrossInstancesForTheFileAsItWas) {
    // The folder "sub" does not exist yet; the store has to create it.
    const std::string path = PathIn("sub/loudness.sqlite");
    const TitlePart silent{"/music/silence.wav", 0, 0};
    const TitlePart broken{"/music/broken.mp3", 0, 0};
    const TitlePart cut{kPart.path, 1000, 2000};
    {
        LoudnessStore store(path, Teller());
        EXPECT_FALSE(store.Find(kPart, kStamp).has_value());
        EXPECT_TRUE(store.Keep(kPart, kStamp, kValue));
        EXPECT_TRUE(store.Keep(silent, kStamp, {true, -HUGE_VAL, -HUGE_VAL}));
        // Not measurable is a value worth keeping: Find then returns it, unlike a part that was
        // never kept.
        EXPECT_TRUE(store.Keep(broken, kStamp, {false, 0, 0}));
    }
    LoudnessStore again(path, Teller());
    ExpectSame(again.Find(kPart, kStamp), kValue);
    ExpectSame(again.Find(silent, kStamp), {true, -HUGE_VAL, -HUGE_VAL});
    ExpectSame(again.Find(broken, kStamp), {false, 0, 0});
    // Another part of the same file is a value of its own.
    EXPECT_FALSE(again.Find(cut, kStamp).has_value());
    // A file that changed is measured again: its old value is not given.
    EXPECT_FALSE(again.Find(kPart, {kStamp.size + 1, kStamp.modifiedNs}).has_value());
    // One nanosecond of difference is enough to make the stamp another one.
    EXPECT_FALSE(again.Find(kPart, {kStamp.size, kStamp.modifiedNs + 1}).has_value());
    const Loudness remeasured{true, -9, -0.2};
    EXPECT_TRUE(again.Keep(kPart, {kStamp.size, kStamp.modifiedNs + 1}, remeasured));
    ExpectSame(again.Find(kPart, {kStamp.size, kStamp.modifiedNs + 1}), remeasured);
    EXPECT_TRUE(told_.empty());
    // The database is in WAL mode.
    EXPECT_TRUE(fs::exists(path + "-wal"));
}

TEST_F(LoudnessStoreTest, ACorruptDatabaseIsPutAsideAndStartedAfresh) {
    const std::string path = PathIn("loudness.sqlite");
    const std::string garbage(8192, 'x');
    // The temporary stream closes at the end of the statement, so all 8192 bytes are on file
    // before the store opens it.
    std::ofstream(path, std::ios::binary) << garbage;
    LoudnessStore store(path, Teller());
    EXPECT_FALSE(store.Find(kPart, kStamp).has_value());
    EXPECT_TRUE(store.Keep(kPart, kStamp, kValue));
    ExpectSame(store.Find(kPart, kStamp), kValue);
    ASSERT_EQ(told_.size(), 1U);
    EXPECT_NE(told_[0].find("beschädigt"), std::string::npos) << told_[0];
    std::ifstream aside(path + ".corrupt", std::ios::binary);
    // The old file must survive byte for byte under its new name.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
}

TEST_F(LoudnessStoreTest, AFolderThatCannotBeWrittenGivesNothingAndTellsOnce) {
    const struct {
        const char* what;
        bool existing;
    } cases[] = {{"no database yet", false}, {"a database from before", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told_.clear();
        const fs::path folder = folder_ / (c.existing ? "old" : "new");
        fs::create_directories(folder);
        const std::string path = (folder / "loudness.sqlite").string();
        if (c.existing) {
            // The inner scope closes this store before the folder is locked.
            LoudnessStore before(path, Teller());
            ASSERT_TRUE(before.Keep(kPart, kStamp, kValue));
        }
        // Takes away writing in the folder only. An existing database file stays writable itself,
        // but SQLite in WAL mode still has to create its companion files beside it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // Root writes into any folder: the store runs where the permissions bind.
        EXPECT_EQ(testing::RunBoundByPermissions([&] {
                      // The store is created inside the callback so that it opens under the
                      // binding permissions, and the outcome travels back as one string. What Find
                      // returns is left open, since an old database might still be readable.
                      LoudnessStore store(path, Teller());
                      static_cast<void>(store.Find(kPart, kStamp));
                      const bool keptB = store.Keep({"/music/b.flac", 0, 0}, kStamp, kValue);
                      const bool keptC = store.Keep({"/music/c.flac", 0, 0}, kStamp, kValue);
                      return std::string(keptB || keptC ? "kept" : "kept nothing") + ", told " +
                             std::to_string(told_.size());
                  }),
                  "kept nothing, told 1");
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// A full disk, as a limit on the size of the files this process writes.
TEST_F(LoudnessStoreTest, AFullDiskKeepsNothingMoreAndTellsOnce) {
    const std::string path = PathIn("loudness.sqlite");
    LoudnessStore store(path, Teller());
    ASSERT_TRUE(store.Keep(kPart, kStamp, kValue));
    struct sigaction ignore {};
    // The default action of SIGXFSZ ends the process; ignored, the oversized write fails with an
    // error the store can handle.
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGXFSZ, &ignore, &before);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Lowers only the soft limit. With the hard limit unchanged, the process may raise it again
    // afterwards.
    const rlimit full{256 * 1024, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    int kept = 0;
    // The paths alone take over 800,000 bytes, while database and log at 262,144 bytes each hold
    // 524,288 at most, so some calls must fail.
    for (int i = 0; i < 4000; ++i) {
        kept +=
            store.Keep({std::string(200, 'p') + std::to_string(i), 0, 0}, kStamp, kValue) ? 1 : 0;
    }
    // The limit goes back before the signal handling, so no write in between can end the process.
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_LT(kept, 4000);
    EXPECT_EQ(told_.size(), 1U);
    ExpectSame(store.Find(kPart, kStamp), kValue);
}

TEST_F(LoudnessStoreTest, AFolderThatIsAFileGivesNothingAndTellsOnce) {
    std::ofstream(PathIn("blocker")) << "a file";
    // The parent of the database is a regular file, so no folder can be made there.
    LoudnessStore store(PathIn("blocker/loudness.sqlite"), Teller());
    EXPECT_FALSE(store.Find(kPart, kStamp).has_value());
    EXPECT_FALSE(store.Keep(kPart, kStamp, kValue));
    // The second attempt shows that a repeated failure adds no further line.
    EXPECT_FALSE(store.Keep(kPart, kStamp, kValue));
    EXPECT_EQ(told_.size(), 1U);
}

TEST_F(LoudnessStoreTest, NoFolderKnownGivesNothingAndTellsOnce) {
    LoudnessStore store("", Teller());
    EXPECT_FALSE(store.Find(kPart, kStamp).has_value());
    EXPECT_FALSE(store.Keep(kPart, kStamp, kValue));
    EXPECT_EQ(told_.size(), 1U);
}

TEST_F(LoudnessStoreTest, TwoInstancesWriteAndReadAtOnce) {
    const std::string path = PathIn("loudness.sqlite");
    constexpr int kEach = 200;
    LoudnessStore first(path, Teller());
    LoudnessStore second(path, Teller());
    auto writer = [&](LoudnessStore& store, const std::string& prefix) {
        for (int i = 0; i < kEach; ++i) {
            const TitlePart part{prefix + std::to_string(i), 0, 0};
            // SQLite lets one connection write at a time, so each Keep must succeed even when the
            // other instance is writing. The value depends on i, which would expose mixed-up rows.
            EXPECT_TRUE(store.Keep(part, kStamp, {true, -20.0 - i, -3}));
        }
    };
    // std::thread copies its arguments; std::ref passes the store itself.
    std::thread one(writer, std::ref(first), "/a/");
    std::thread two(writer, std::ref(second), "/b/");
    one.join();
    two.join();
    // Samples i = 0, 37, 74, 111, 148 and 185, each read through the instance that did not write
    // it.
    for (int i = 0; i < kEach; i += 37) {
        ExpectSame(first.Find({"/b/" + std::to_string(i), 0, 0}, kStamp), {true, -20.0 - i, -3});
        ExpectSame(second.Find({"/a/" + std::to_string(i), 0, 0}, kStamp), {true, -20.0 - i, -3});
    }
    EXPECT_TRUE(told_.empty()) << (told_.empty() ? "" : told_.front());
}

TEST(LoudnessStorePath, FollowsXdgDataHome) {
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text that getenv returned.
    const std::string kept = before != nullptr ? before : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultLoudnessStorePath(), "/data/home/tonvaro/loudness.sqlite");
    // The XDG rules accept absolute paths only, so a relative one falls back to the folder under
    // HOME.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DefaultLoudnessStorePath(), "/home/someone/.local/share/tonvaro/loudness.sqlite");
    // The pointer tells an unset variable from an empty one, which the copied string cannot.
    if (before != nullptr) {
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace tonvaro
