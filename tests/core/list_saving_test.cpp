#include "core/list_saving.h"

#include <gtest/gtest.h>

#include <string>

#include "core/title_list_file.h"
#include "core_test_util.h"

namespace tonvaro {
namespace {

using testing::TempFolder;

// A list of a few titles that every save here sends to the background (threshold 0, where the
// build saves in the background at all).
class ListSavingTest : public ::testing::Test {
  protected:
    ListSavingTest() {
        Artist& artist = list_.AddArtist();
        artist.Name = "Interpret";
        for (int i = 0; i < 3; ++i) {
            list_.AddTitle(artist).Titel = "Titel " + std::to_string(i);
        }
        saves_.SaveInBackgroundFrom(0);
    }

    Title& FirstTitle() { return *list_.EveryTitle().begin(); }

    // The first title's name as the file holds it.
    std::string SavedFirstTitle() {
        TitleList loaded;
        EXPECT_EQ(LoadTitleList(loaded, path_), LoadResult::loaded);
        return loaded.Titles().empty() ? std::string() : loaded.Titles().front()->Titel;
    }

    // Polls as the main loop does until no save runs.
    void PollUntilDone() {
        for (int pass = 0; pass < 100'000 && saves_.Running(); ++pass) {
            saves_.Poll();
            ::usleep(1000);
        }
        ASSERT_FALSE(saves_.Running());
    }

    TempFolder folder_;
    const std::string path_ = folder_.File("liste.dat");
    TitleList list_;
    ListSaving saves_{list_};
};

TEST_F(ListSavingTest, WritesTheListAsItWasAtTheSaveAndFollowsWithTheLastOneAskedFor) {
    saves_.Save(path_);
    EXPECT_EQ(saves_.Running(), ListSaving::kBackgroundAvailable);
    // Changes made while the save runs are not in its file: they wait for the next save.
    FirstTitle().Titel = "zweiter Stand";
    saves_.Save(path_);
    FirstTitle().Titel = "dritter Stand";
    saves_.Save(path_);
    // Until the main loop looks, the first save counts as running, and the two asked for
    // meanwhile wait as one.
    EXPECT_EQ(saves_.Running(), ListSaving::kBackgroundAvailable);
    PollUntilDone();
    EXPECT_EQ(saves_.LastResult(), SaveResult::saved);
    EXPECT_EQ(SavedFirstTitle(), "dritter Stand");
    EXPECT_EQ(folder_.EntryCount(), 1u);
}

TEST_F(ListSavingTest, SettleLeavesNothingToDoAndSaveNowTakesTheListAsItIs) {
    saves_.Save(path_);
    FirstTitle().Titel = "gewartet";
    saves_.Save(path_);
    EXPECT_EQ(saves_.Settle(), SaveResult::saved);
    EXPECT_FALSE(saves_.Running());
    EXPECT_EQ(SavedFirstTitle(), "gewartet");

    saves_.Save(path_);
    FirstTitle().Titel = "am Ende";
    EXPECT_EQ(saves_.SaveNow(path_), SaveResult::saved);
    EXPECT_FALSE(saves_.Running());
    EXPECT_EQ(SavedFirstTitle(), "am Ende");
    // A save stopped on its way leaves no temporary file behind that outlives the next save.
    EXPECT_EQ(folder_.EntryCount(), 1u);
}

TEST_F(ListSavingTest, TheResultOfABackgroundSaveIsKept) {
    const struct {
        const char* what;
        std::string path;
        bool protect;
        SaveResult result;
    } cases[] = {
        {"a folder that is not there", folder_.File("fehlt/liste.dat"), false,
         SaveResult::cannotCreate},
        {"a path the list refuses", path_, true, SaveResult::refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.protect) {
            list_.ProtectPath(c.path);
        }
        saves_.Save(c.path);
        PollUntilDone();
        EXPECT_EQ(saves_.LastResult(), c.result);
        list_.ReleasePath(c.path);
    }
    saves_.Save(path_);
    EXPECT_EQ(saves_.Settle(), SaveResult::saved);
}

TEST_F(ListSavingTest, SmallListsAreSavedAtOnce) {
    saves_.SaveInBackgroundFrom(4);
    saves_.Save(path_);
    EXPECT_FALSE(saves_.Running());
    EXPECT_EQ(SavedFirstTitle(), "Titel 0");
}

}  // namespace
}  // namespace tonvaro
