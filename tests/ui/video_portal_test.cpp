// Video pages: the address built from a portal's URL and a video identifier, and which portals'
// pages a title opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_gui.h"
#include "ui/app_harness.h"
#include "ui/video_portal.h"

namespace tonvaro::testing {
namespace {

// Follows a video address from its making to the browser. The table of cases goes through
// BuildVideoUrl alone; the later tests let OpenVideoPage choose portals by the title's
// VideoSharingID, hand a single portal to OpenVideoPageFor, or press the main window's button on a
// list read from disk. FakeGui gathers the opened addresses over the whole test, so the
// expectations cover all calls made up to that point.
struct UrlCase {
    const char* what;
    const char* url;
    const char* identifier;
    const char* address;
};

// An exact "[ID]" anywhere decides the mode. With one present, every spelling of the placeholder
// is replaced, even one standing before it: "[Id]/[ID]" gives "abc/abc". With none, the identifier
// goes at the very end and other spellings stay: "[id]/" gives "[id]/abc". Inserted text is not
// searched again, and nothing is escaped.
const UrlCase kUrlCases[] = {
    {"appended after an equals sign", "https://v.example/watch?v=", "abc",
     "https://v.example/watch?v=abc"},
    {"between two slashes", "https://v.example/[ID]/embed", "abc", "https://v.example/abc/embed"},
    {"twice", "https://v.example/[ID]/[ID]", "abc", "https://v.example/abc/abc"},
    {"only in small letters: appended, kept", "https://v.example/[id]/", "abc",
     "https://v.example/[id]/abc"},
    {"small letters and mixed case after an exact one", "https://v.example/[ID]/[id]?x=[iD]", "abc",
     "https://v.example/abc/abc?x=abc"},
    {"small letters before an exact one", "https://v.example/[Id]/[ID]", "abc",
     "https://v.example/abc/abc"},
    {"absent, no separator added", "https://v.example/v", "abc", "https://v.example/vabc"},
    {"empty identifier removes the placeholder", "https://v.example/[ID]/x", "",
     "https://v.example//x"},
    {"empty identifier without a placeholder", "https://v.example/v=", "", "https://v.example/v="},
    {"blanks and ampersand as typed", "https://v.example/?v=[ID]", "a b&c=d",
     "https://v.example/?v=a b&c=d"},
    {"an identifier holding the placeholder is not replaced again", "https://v.example/[ID]",
     "[ID]", "https://v.example/[ID]"},
    {"brackets around the placeholder", "https://v.example/[[ID]]", "abc",
     "https://v.example/[abc]"},
    {"a cut placeholder at the end", "https://v.example/[ID]/[I", "abc",
     "https://v.example/abc/[I"},
};

TEST(BuildVideoUrlTest, BuildsTheAddressOfEveryCase) {
    for (const UrlCase& c : kUrlCases) {
        const VideoSharingWebsite portal{"Portal", c.url, 1};
        EXPECT_EQ(BuildVideoUrl(portal, c.identifier), c.address) << c.what;
    }
}

TEST(OpenVideoPageTest, OpensThePageOfEveryPortalWithTheTitlesIdInRecordOrder) {
    ProgramData data;
    // The portal with id 8 stands between the two with id 7, so a search that ended at the first
    // match or at the first mismatch would miss "Zweites".
    data.Portals = {{"Erstes", "https://one.example/[ID]", 7},
                    {"Anderes", "https://other.example/[ID]", 8},
                    {"Zweites", "https://two.example/v=", 7}};
    Title title;
    title.ID = "abc";
    title.VideoSharingID = 7;
    FakeGui gui;
    OpenVideoPage(gui, data, title);
    EXPECT_EQ(gui.OpenedWebAddresses(),
              (std::vector<std::string>{"https://one.example/abc", "https://two.example/v=abc"}));

    title.VideoSharingID = 9;
    OpenVideoPage(gui, data, title);
    // The two addresses of the first call are still recorded; a count of 2 means that this call
    // added none.
    EXPECT_EQ(gui.OpenedWebAddresses().size(), 2u) << "no portal has the id";
}

TEST(OpenVideoPageTest, OpensOnlyWebPages) {
    FakeGui gui;
    // The fourth entry becomes plain "abc", an address with no scheme at all; the others carry a
    // scheme other than http or https, or look like a command line option.
    const char* refused[] = {"file:///etc/passwd?[ID]", "javascript:alert('[ID]')", "--help=[ID]",
                             "[ID]", "ftp://files.example/[ID]"};
    for (const char* url : refused) {
        OpenVideoPageFor(gui, {"Portal", url, 1}, "abc");
    }
    // The scheme is matched without regard to case, and the address is passed on as spelled.
    OpenVideoPageFor(gui, {"Portal", "HTTP://v.example/[ID]", 1}, "abc");
    // Comparing the whole list also proves that none of the refused addresses got through.
    EXPECT_EQ(gui.OpenedWebAddresses(), std::vector<std::string>{"HTTP://v.example/abc"});
}

TEST(OpenVideoPageTest, TheMainWindowsButtonOpensBothPortalsOfTheSameId) {
    AppHarness h;
    ListSpec plan;
    TitleSpec title{"Lied"};
    // The blank and the ampersand must survive saving and loading the list and reach the browser
    // unescaped.
    title.id = "x y&z";
    title.videoSharingId = 3;
    plan.artists = {{"A", {title}}};
    h.WriteList("liste.dat", plan);
    h.WriteProgramData({{"Liste", "liste.dat"}}, {{"Zuerst", "https://first.example/?v=[ID]", 3},
                                                  {"Dann", "https://then.example/[ID]/", 3}});
    h.StartAndLoad();
    // Loading alone makes no title current, and the video button needs one, so playback starts
    // first.
    h.gui.Click(h.MainControls().playPauseButton);
    h.Settle();
    h.gui.Click(h.MainControls().videoButton);
    h.Settle();
    EXPECT_EQ(h.gui.OpenedWebAddresses(),
              (std::vector<std::string>{"https://first.example/?v=x y&z",
                                        "https://then.example/x y&z/"}));
}

// Without a browser a box says so, naming the address, once per page; a refused address shows
// nothing.
TEST(OpenVideoPageTest, WithoutABrowserABoxSaysSo) {
    FakeGui gui;
    gui.SetHasBrowser(false);
    gui.AnswerMessage();
    OpenVideoPageFor(gui, {"Portal", "https://v.example/[ID]", 1}, "abc");
    // Refused for its scheme before the lack of a browser matters, hence one message in total and
    // not two.
    OpenVideoPageFor(gui, {"Portal", "file:///[ID]", 1}, "abc");
    ASSERT_EQ(gui.Messages().size(), 1u);
    // The literal is split after \xF6 because a hex escape takes in all hex digits that follow,
    // and the "ff" of "ffnen" would be read as part of it.
    EXPECT_EQ(gui.Messages()[0].text,
              "Kein Browser gefunden, um https://v.example/abc zu \xF6"
              "ffnen");
    EXPECT_EQ(gui.Messages()[0].icon, MessageIcon::warning);
    EXPECT_TRUE(gui.OpenedWebAddresses().empty());
}

}  // namespace
}  // namespace tonvaro::testing
