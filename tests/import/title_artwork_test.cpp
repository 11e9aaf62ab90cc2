// The artwork the desktop shows for a title: the album tag and a picture, embedded in the file
// (written once into the cache folder) or lying beside it.
#include "import/title_artwork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "import/import_test_util.h"

namespace tonvaro::testing {
namespace {

// Opens in binary so that picture data compares byte for byte; a file that cannot be opened reads
// as an empty string instead of failing.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TitleArtworkTest : public ::testing::Test {
  protected:
    // Gives just the path and creates nothing: where a test has not made the folder itself,
    // FindTitleArtwork has to.
    [[nodiscard]] std::string Cache() const { return folder_.File("cache"); }
    // A copy of a fixture in a music folder of its own.
    [[nodiscard]] std::string Music(std::string_view fixture, std::string_view folder = "musik") {
        return CopyFixture(fixture,
                           folder_.path() + "/" + std::string(folder) + "/" + std::string(fixture));
    }
    // Counts direct entries of whatever kind. If the folder does not exist, the error_code
    // overload yields an end iterator instead of throwing, so the distance is 0 and a test can ask
    // for "nothing cached" without the folder being there.
    [[nodiscard]] std::size_t CachedFiles() const {
        std::error_code ignored;
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(Cache(), ignored),
                          std::filesystem::directory_iterator()));
    }

    TempFolder folder_;
};

TEST_F(TitleArtworkTest, TheEmbeddedPictureOfEachFormatGoesIntoTheCache) {
    const struct {
        const char* fixture;
        // Compared as raw bytes: "Gr\xFCn" is four bytes, as n is no hex digit and so ends the
        // escape after FC.
        const char* album;  // Windows-1252
        const char* picture;
        const char* extension;
    } cases[] = {
        // Two pictures, the back cover first: the front cover is taken.
        {"art_front_second.mp3", "Gr\xFCn", "front.png", ".png"},
        {"art.flac", "Flac Album", "front.png", ".png"},
        {"art.ogg", "Ogg Album", "front.png", ".png"},
        {"art.m4a", "M4a Album", "cover.jpg", ".jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const TitleArtwork artwork = FindTitleArtwork(Music(c.fixture), Cache());
        EXPECT_EQ(artwork.album, c.album);
        // An ASSERT, since the checks below read from this path. The picture must lie directly in
        // the cache folder, not in a subfolder.
        ASSERT_EQ(std::filesystem::path(artwork.picturePath).parent_path(), Cache());
        EXPECT_EQ(std::filesystem::path(artwork.picturePath).extension(), c.extension);
        // The picture has to arrive unchanged, so a re-encoded one would fail here.
        EXPECT_EQ(Bytes(artwork.picturePath), Bytes(Fixture(c.picture)));
    }
    // Three of the four fixtures hold the same front.png, yet four files are expected: the cached
    // picture belongs to its music file and is not shared by equal content.
    EXPECT_EQ(CachedFiles(), 4u);
    struct stat cache {};
    ASSERT_EQ(::stat(Cache().c_str(), &cache), 0);
    // The mask drops the file type bits from st_mode. Nothing in this test makes the folder, so
    // 0700 is the mode the lookup gave it.
    EXPECT_EQ(cache.st_mode & 0777, 0700u);
}

TEST_F(TitleArtworkTest, APictureIsWrittenOnceAndAgainWhenTheFileChanges) {
    const std::string file = Music("art.flac");
    const TitleArtwork first = FindTitleArtwork(file, Cache());
    ASSERT_FALSE(first.picturePath.empty());
    // A stale copy of it stays what it is: the picture is not written again.
    { std::ofstream(first.picturePath, std::ios::trunc) << "schon da"; }
    // The text planted in the cached file is the probe: were the picture extracted again, the next
    // check would find PNG data instead of "schon da".
    EXPECT_EQ(FindTitleArtwork(file, Cache()), first);
    EXPECT_EQ(Bytes(first.picturePath), "schon da");

    // The music file's content stays the same, so the modification time alone marks it as changed.
    // Five whole seconds remain visible on a file system that stores times coarsely.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    const TitleArtwork changed = FindTitleArtwork(file, Cache());
    EXPECT_NE(changed.picturePath, first.picturePath);
    EXPECT_EQ(Bytes(changed.picturePath), Bytes(Fixture("front.png")));
    // The changed file gets a new name in the cache, and the picture under the old name stays: two
    // files.
    EXPECT_EQ(CachedFiles(), 2u);
}

TEST_F(TitleArtworkTest, WithoutAnEmbeddedPictureTheCoverBesideTheFileIsTaken) {
    const struct {
        const char* what;
        std::vector<const char*> beside;
        std::optional<std::size_t> taken;  // index into beside
    } cases[] = {
        {"cover before folder", {"folder.jpg", "COVER.JPG"}, 1},
        {"any letter case, png too", {"Folder.Png"}, 0},
        {"jpeg", {"cover.jpeg", "folder.png"}, 0},
        {"other pictures are not covers", {"back.jpg", "cover.gif"}, std::nullopt},
        {"nothing beside it", {}, std::nullopt},
    };
    // Each case gets its own folder, musik1 to musik5, so that covers copied for one case do not
    // lie beside the file of the next.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "musik" + std::to_string(++run);
        const std::string file = Music("artist_only.mp3", folder);
        for (const char* name : c.beside) {
            (void)CopyFixture("cover.jpg", folder_.path() + "/" + folder + "/" + name);
        }
        const TitleArtwork artwork = FindTitleArtwork(file, Cache());
        // Case 1 expects musik1/COVER.JPG: cover goes before folder whatever their order in the
        // list, and the path keeps the spelling found on disk. The copies all hold the same JPEG
        // data, so cover.gif is passed over for its name, not its content.
        EXPECT_EQ(artwork.picturePath,
                  c.taken ? folder_.path() + "/" + folder + "/" + c.beside[*c.taken] : "");
        EXPECT_EQ(artwork.album, "");
    }
    // A folder named like a cover is none.
    const std::string file = Music("artist_only.mp3", "ordner");
    std::filesystem::create_directory(folder_.path() + "/ordner/cover.jpg");
    EXPECT_EQ(FindTitleArtwork(file, Cache()).picturePath, "");
    // A cover beside the file is returned by its own path and not copied, so no case above may
    // leave anything in the cache.
    EXPECT_EQ(CachedFiles(), 0u);
}

TEST_F(TitleArtworkTest, TheEmbeddedPictureWinsAndTheCoverBesideStandsInWhereItCannotBeUsed) {
    const std::string file = Music("art.ogg");
    const std::string beside = CopyFixture("cover.jpg", folder_.path() + "/musik/cover.jpg");
    EXPECT_EQ(std::filesystem::path(FindTitleArtwork(file, Cache()).picturePath).parent_path(),
              Cache());
    // Without a cache folder, and for embedded data that is no picture (a link).
    EXPECT_EQ(FindTitleArtwork(file, "").picturePath, beside);
    // This fixture is copied into the same musik folder, so the same cover lies beside it.
    EXPECT_EQ(FindTitleArtwork(Music("art_link.ogg"), Cache()).picturePath, beside);
    const std::string unwritable = folder_.File("schreibgeschuetzt");
    std::filesystem::create_directory(unwritable);
    // Mode bits do not hold root back, hence the helper around the lookup. The parent folder can
    // be read and entered but not written, so its subfolder tonvaro cannot be created and the
    // cover beside the file has to serve.
    EXPECT_EQ(RunBoundByPermissions([&] {
                  std::filesystem::permissions(unwritable, std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_exec);
                  return FindTitleArtwork(file, unwritable + "/tonvaro").picturePath;
              }),
              beside);
}

// The cache lies where other programs of the user write too: a link there is never followed,
// and a folder that is not the user's alone is not used.
TEST_F(TitleArtworkTest, ACacheFolderThatIsNoPrivateFolderOfTheUsersIsNotUsed) {
    const std::string file = Music("art.ogg");
    const std::string beside = CopyFixture("cover.jpg", folder_.path() + "/musik/cover.jpg");
    const std::string target = folder_.File("ziel");
    const struct {
        const char* what;
        std::function<void()> make;  // makes Cache() and, where it has one, the target
        bool needsRoot;
    } cases[] = {
        {"a link to a file",
         [&] {
             std::ofstream(target) << "kein Ordner";
             std::filesystem::create_symlink(target, Cache());
         },
         false},
        {"a link to a folder",
         [&] {
             std::filesystem::create_directory(target);
             std::filesystem::create_directory_symlink(target, Cache());
         },
         false},
        {"a file", [&] { std::ofstream(Cache()) << "kein Ordner"; }, false},
        {"a folder writable by others",
         [&] {
             // The mode create_directory gives is cut by the umask, so chmod sets the exact one
             // afterwards.
             std::filesystem::create_directory(Cache());
             ::chmod(Cache().c_str(), 0777);
         },
         false},
        {"another user's folder",
         [&] {
             // The mode is the one a proper cache folder has, which leaves the owner as the sole
             // reason to refuse it.
             std::filesystem::create_directory(Cache());
             ::chmod(Cache().c_str(), 0700);
             EXPECT_EQ(::chown(Cache().c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;  // only root can give a folder to another user
        }
        // On a link, remove_all deletes the link and not what it leads to, so the target is
        // cleared separately. Each case then starts with neither in place.
        std::filesystem::remove_all(Cache());
        std::filesystem::remove_all(target);
        c.make();
        struct stat before {};
        // stat follows links, so for the two link cases this records the mode of the target.
        // Tightening the mode through the link would show in the comparison below.
        const bool hasTarget = ::stat(Cache().c_str(), &before) == 0;
        EXPECT_EQ(FindTitleArtwork(file, Cache()).picturePath, beside);
        struct stat after {};
        if (hasTarget) {
            ASSERT_EQ(::stat(Cache().c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode) << "the mode of what the name leads to";
        }
        // True just for the case that links to a folder; its being empty shows that no picture was
        // written through the link.
        if (std::filesystem::is_directory(target)) {
            EXPECT_TRUE(std::filesystem::is_empty(target));
        }
    }
}

TEST_F(TitleArtworkTest, APictureInTheCacheThatIsNoFileOfTheUsersIsReplacedNotFollowed) {
    const std::string file = Music("art.flac");
    // This lookup fills the cache and yields the path that the cases plant on. The music file is
    // not touched afterwards, so later lookups must come back to the same path.
    const std::string cached = FindTitleArtwork(file, Cache()).picturePath;
    ASSERT_FALSE(cached.empty());
    const std::string picture = Bytes(cached);
    const std::string victim = folder_.File("fremd.txt");
    const struct {
        const char* what;
        std::function<void()> plant;
        bool needsRoot;
    } cases[] = {
        {"a link to another file",
         [&] {
             std::ofstream(victim) << "fremd";
             ::chmod(victim.c_str(), 0644);
             // create_symlink fails if the name is taken, so the real picture has to go first.
             std::filesystem::remove(cached);
             std::filesystem::create_symlink(victim, cached);
         },
         false},
        {"another user's file",
         [&] {
             std::filesystem::remove(cached);
             std::ofstream(cached) << "fremd";
             EXPECT_EQ(::chown(cached.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        c.plant();
        EXPECT_EQ(FindTitleArtwork(file, Cache()).picturePath, cached);
        struct stat status {};
        // lstat looks at the entry itself. With stat, a link left in place would pass as the
        // regular file it points to.
        ASSERT_EQ(::lstat(cached.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_uid, ::geteuid());
        EXPECT_EQ(Bytes(cached), picture);
    }
    // The victim was written by the first case, which needs no root and so always runs. Neither
    // its content nor its mode may change through the link.
    EXPECT_EQ(Bytes(victim), "fremd");
    struct stat status {};
    ASSERT_EQ(::stat(victim.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(CachedFiles(), 1u) << "no new file left behind";
}

TEST_F(TitleArtworkTest, PathsResolveAgainstTheWorkingFolderAndMissingFilesHaveNoArtwork) {
    const std::string file = Music("art.m4a");
    // The working folder belongs to the whole process, so it is put back right after the one
    // relative lookup, before a check can end the test.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    const TitleArtwork relative = FindTitleArtwork("musik/art.m4a", Cache());
    std::filesystem::current_path(before);
    // Equality covers the picture path too: the relative and the absolute spelling of one file
    // lead to the same cached picture.
    EXPECT_EQ(relative, FindTitleArtwork(file, Cache()));
    EXPECT_EQ(relative.album, "M4a Album");

    EXPECT_EQ(FindTitleArtwork(folder_.File("fehlt.mp3"), Cache()), TitleArtwork{});
    EXPECT_EQ(FindTitleArtwork(folder_.path(), Cache()), TitleArtwork{}) << "a folder";
    EXPECT_EQ(FindTitleArtwork("", Cache()), TitleArtwork{});
    // A file that is no audio has no tags, though a cover may lie beside it.
    EXPECT_EQ(FindTitleArtwork(Music("text_renamed.mp3"), Cache()).album, "");
}

// Sets an environment variable for the scope, or unsets it for std::nullopt.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string before Set runs, as setenv may invalidate what getenv returned. If
        // the variable was unset, old_ stays empty and the destructor unsets it again.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_); }
    // A copy would restore the old value a second time, perhaps after a later change.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // An empty string sets the variable to "", which differs from unsetting it; the cases below
    // use both.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Just the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PictureCacheFolder, FollowsXdgCacheHomeWhereItIsAbsolute) {
    // Fixed for the whole test because the fallback folder is built from HOME.
    const ScopedEnvironment home("HOME", "/home/anna");
    const struct {
        std::optional<std::string> cacheHome;
        const char* folder;
    } cases[] = {
        {"/var/cache/anna", "/var/cache/anna/tonvaro"},
        {std::nullopt, "/home/anna/.cache/tonvaro"},
        {"", "/home/anna/.cache/tonvaro"},
        {"relativ/cache", "/home/anna/.cache/tonvaro"},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the earlier value is back before the next case.
        // "relativ/cache" has no leading slash and is ignored, giving /home/anna/.cache/tonvaro.
        const ScopedEnvironment cache("XDG_CACHE_HOME", c.cacheHome);
        EXPECT_EQ(DefaultPictureCacheFolder(), c.folder) << c.cacheHome.value_or("(unset)");
    }
}

}  // namespace
}  // namespace tonvaro::testing
