#include "core/text_encoding.h"
#include "gui/media_request.h"
#include "gui/path_compaction.h"
#include "gui/web_address.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace tonvaro {
namespace {

// One pixel per character (not per byte), so that cuts inside UTF-8 sequences would show.
int CharacterCount(std::string_view utf8) {
    int count = 0;
    for (char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

struct CompactionCase {
    std::string path;
    int width;
    std::string expected;
};

// Part of the test's name: a path that is not UTF-8 is shown with gtest's \x escapes, so that
// the names and ctest's log stay text.
void PrintTo(const CompactionCase& c, std::ostream* out) {
    *out << (IsValidUtf8(c.path) ? '"' + c.path + '"' : testing::PrintToString(c.path)) << " in "
         << c.width << " px";
}

class PathCompaction : public testing::TestWithParam<CompactionCase> {};

TEST_P(PathCompaction, KeepsTheFileNameAndFitsTheWidth) {
    const CompactionCase& c = GetParam();
    const std::string result = CompactPath(c.path, c.width, CharacterCount);
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(IsValidUtf8(result) || result == c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathCompaction,
    testing::Values(
        // Fits, also exactly: unchanged, byte for byte (here not even valid UTF-8).
        CompactionCase{"/a/b/song.mp3", 13, "/a/b/song.mp3"},
        CompactionCase{"/a/Bj\xF6rk.mp3", 30, "/a/Bj\xF6rk.mp3"},
        // The longest leading part of the folder that fits, then "...", then the name.
        CompactionCase{"/home/anna/Musik/Alben/song.mp3", 20, "/home/an.../song.mp3"},
        CompactionCase{"/home/anna/Musik/song.mp3", 12, ".../song.mp3"},
        // Backslashes from lists written on Windows count as separators.
        CompactionCase{"C:\\Musik\\Alben\\lied.mp3", 15, "C:\\...\\lied.mp3"},
        // Cuts fall between characters, never inside one; a fallback path comes back as UTF-8.
        CompactionCase{"/Ärger/Öl/Übel/x.ogg", 12, "/Är.../x.ogg"},
        CompactionCase{"/\xC4rger/\xD6l/\xDC"
                       "bel/x.ogg",
                       12, "/Är.../x.ogg"},
        // Not even ".../name" fits: as much of the name as fits, then "...".
        CompactionCase{"/a/very-long-name.mp3", 10, "very-lo..."},
        CompactionCase{"no-separator-at-all.txt", 8, "no-se..."},
        CompactionCase{"/a/name", 2, "..."}));

TEST(WebAddress, OnlyHttpAndHttpsWithSomethingAfterTheScheme) {
    const struct {
        std::string_view url;
        bool accepted;
    } cases[] = {
        {"http://example.org/watch?v=abc", true},
        {"HTTPS://example.org/a b&c", true},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {" http://example.org", false},
        {"http://example.org/\nfile:///x", false},
        {"httpx://example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebAddress(c.url), c.accepted) << c.url;
    }
}

TEST(MediaRequests, PassOnlyWhatThePublishedStateAllows) {
    const DesktopPlayerState nothing;
    DesktopPlayerState everything;
    everything.canPlay = everything.canPause = everything.canGoNext = everything.canSeek = true;
    everything.canSetVolume = everything.canRaise = everything.canQuit = true;
    const struct {
        MediaRequest request;
        bool DesktopPlayerState::*flag;
    } cases[] = {
        {MediaRequest::play, &DesktopPlayerState::canPlay},
        {MediaRequest::playPause, &DesktopPlayerState::canPause},
        {MediaRequest::pause, &DesktopPlayerState::canPause},
        {MediaRequest::stop, &DesktopPlayerState::canPause},
        {MediaRequest::next, &DesktopPlayerState::canGoNext},
        {MediaRequest::seekBy, &DesktopPlayerState::canSeek},
        {MediaRequest::setPosition, &DesktopPlayerState::canSeek},
        {MediaRequest::setVolume, &DesktopPlayerState::canSetVolume},
        {MediaRequest::raise, &DesktopPlayerState::canRaise},
        {MediaRequest::quit, &DesktopPlayerState::canQuit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.request));
        EXPECT_EQ(MediaRequestEvent(nothing, c.request), std::nullopt);
        DesktopPlayerState allowing = everything;
        allowing.*c.flag = false;
        EXPECT_EQ(MediaRequestEvent(allowing, c.request), std::nullopt);
        allowing = nothing;
        allowing.*c.flag = true;
        const std::optional<Event> event = MediaRequestEvent(allowing, c.request);
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->kind, EventKind::mediaRequest);
        EXPECT_EQ(event->request, c.request);
        EXPECT_EQ(event->window, 0);
    }
    EXPECT_EQ(MediaRequestEvent(everything, MediaRequest::none), std::nullopt);
}

TEST(MediaRequests, PositionsStayInThePlayablePartAndVolumesInTheirRange) {
    DesktopPlayerState state;
    state.canSeek = state.canSetVolume = true;
    state.lengthMicroseconds = 160'000'000;
    const auto position = [&state](std::int64_t microseconds) {
        const std::optional<Event> event =
            MediaRequestEvent(state, MediaRequest::setPosition, microseconds);
        return event ? event->microseconds : -1;
    };
    EXPECT_EQ(position(0), 0);
    EXPECT_EQ(position(160'000'000), 160'000'000);
    EXPECT_EQ(position(160'000'001), -1);
    EXPECT_EQ(position(-1), -1);
    // A relative move is the program's to resolve against where it plays.
    EXPECT_EQ(MediaRequestEvent(state, MediaRequest::seekBy, -5'000'000)->microseconds, -5'000'000);

    const auto volume = [&state](double wanted) {
        const std::optional<Event> event =
            MediaRequestEvent(state, MediaRequest::setVolume, 0, wanted);
        return event ? event->volume : -1.0;
    };
    EXPECT_EQ(volume(0.5), 0.5);
    EXPECT_EQ(volume(-0.2), 0.0);
    EXPECT_EQ(volume(1.7), 1.0);
    EXPECT_EQ(volume(std::nan("")), -1.0);
}

}  // namespace
}  // namespace tonvaro
