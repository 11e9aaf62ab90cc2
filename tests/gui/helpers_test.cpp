/*
 * Checks helper functions of the player's window and desktop side with made-up inputs and no
 * display: shortening a path to a width, contrast of text colours, recognising web addresses,
 * turning desktop requests into events, and placing a window on the known screens. Path compaction
 * takes its measuring function as an argument, so the tests hand it simple character counts
 * instead of a font. Its results are compared with fixed cases and with a slow reference cut, and
 * the calls to the measuring function are counted to bound the cost. The remaining tests are
 * mostly tables of input and expected result. No test depends on another or on their order.
 */
#include "core/text_encoding.h"
#include "gui/colour_contrast.h"
#include "gui/media_request.h"
#include "gui/path_compaction.h"
#include "gui/screen_placement.h"
#include "gui/web_address.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace tonvaro {
namespace {

// One pixel per character (not per byte), so that cuts inside UTF-8 sequences would show.
int CharacterCount(std::string_view utf8) {
    int count = 0;
    for (char c : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so "Är" is three bytes
        // but counts 2. A lone Latin-1 byte such as 0xF6 is no continuation byte and counts as one
        // character, which gives paths that are not UTF-8 a width too.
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

// The fixture has no state; it only carries the parameter. Its instantiated suite is called
// Cases/PathCompaction, so the plain tests further down can use the name PathCompaction without
// clashing with it.
class PathCompaction : public testing::TestWithParam<CompactionCase> {};

TEST_P(PathCompaction, KeepsTheFileNameAndFitsTheWidth) {
    const CompactionCase& c = GetParam();
    const std::string result = CompactPath(c.path, c.width, CharacterCount);
    EXPECT_EQ(result, c.expected);
    // Bytes that are not UTF-8 may come back only when the path fitted and was left alone. Once
    // something is cut, the result has to be valid UTF-8, whatever the input was.
    EXPECT_TRUE(IsValidUtf8(result) || result == c.path);
}

// Widths here are characters. "/home/an.../song.mp3" is 8 + 3 + 9 = 20, and one more letter of the
// folder would make 21. The last case shows the lower limit: "..." is returned although its 3
// characters exceed the width of 2. The literal with \xDC is split because the "be" after it would
// be read as further hex digits.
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

TEST(LastFitting, FindsTheEndOfTheFittingRunInFewProbes) {
    // Runs through every pair of count and fitting up to 70, which includes no candidates, none
    // fitting and all fitting. The predicate is true for a leading run and false after it, the
    // order a search by halves relies on.
    for (std::size_t count = 0; count <= 70; ++count) {
        // fitting: how many leading candidates fit, 0 to all of them.
        for (std::size_t fitting = 0; fitting <= count; ++fitting) {
            int probes = 0;
            const std::optional<std::size_t> last = LastFitting(count, [&](std::size_t i) {
                // An index at or past count would make a real caller read outside its text. With
                // count 0 this also means that the predicate must not be called at all.
                EXPECT_LT(i, count);
                ++probes;
                return i < fitting;
            });
            // The result is the index of the last fitting candidate, not their number: 5 fitting
            // gives 4. None fitting is nullopt, which keeps it apart from index 0.
            EXPECT_EQ(last, fitting == 0 ? std::nullopt : std::optional(fitting - 1))
                << fitting << " of " << count;
            // The bound grows with the logarithm of count: for 70 candidates bit_width is 7, so at
            // most 15 probes are allowed where a linear search could need 70.
            EXPECT_LE(probes, 2 * std::bit_width(count) + 1) << fitting << " of " << count;
        }
    }
}

// Characters of different widths ('i' narrow, 'W' wide, umlauts two bytes), against the cut
// made one character at a time from the longest candidate down.
int UnevenWidth(std::string_view utf8) {
    int width = 0;
    for (char c : utf8) {
        // The continuation test must come before the default, otherwise an umlaut would count 6
        // instead of 3. As an example, "lied" is 3 + 1 + 3 + 3 = 10.
        width += c == 'i'                                         ? 1
                 : c == 'W'                                       ? 5
                 : (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0
                                                                  : 3;
    }
    return width;
}

// Returns the longest leading part of text that fits maxWidth together with after. An empty result
// is ambiguous, so found tells whether the empty part fitted (true) or nothing did (false).
std::string OneByOnePrefix(std::string_view text, std::string_view after, int maxWidth,
                           bool& found) {
    for (std::size_t length = text.size();; --length) {
        // The comparison with size() comes first because text[length] would lie past the end
        // there. For shorter lengths, a continuation byte at the cut means that it would split a
        // character, so that length is skipped.
        if ((length == text.size() || (static_cast<unsigned char>(text[length]) & 0xC0) != 0x80) &&
            UnevenWidth(std::string(text.substr(0, length)) + std::string(after)) <= maxWidth) {
            found = true;
            return std::string(text.substr(0, length));
        }
        // Length 0 has been tried by now. Leaving here keeps the unsigned length from wrapping
        // round in the next --length.
        if (length == 0) {
            found = false;
            return {};
        }
    }
}

// The reference for CompactPath: simple and slow, with the same order of attempts. First the whole
// path, then a shortened folder before "..." and the name, then a shortened name. A path that does
// not fit must contain a '/', since substr would throw with npos.
std::string CompactOneByOne(const std::string& path, int maxWidth) {
    if (UnevenWidth(path) <= maxWidth) {
        return path;
    }
    const std::size_t separator = path.rfind('/');
    bool found = false;
    // The tail keeps its separator, so an empty folder part still gives ".../name".
    const std::string tail = path.substr(separator);
    const std::string folder =
        OneByOnePrefix(path.substr(0, separator), "..." + tail, maxWidth, found);
    if (found) {
        return folder + "..." + tail;
    }
    // found is not looked at here: if not even "..." fits, the prefix is empty and the result is
    // "..." all the same.
    return OneByOnePrefix(path.substr(separator + 1), "...", maxWidth, found) + "...";
}

TEST(PathCompaction, CutsWhereTheOneByOneCutDoes) {
    const std::string paths[] = {
        "/iiii/WWWW/Ã¤iÃ¤W/Musik/Wilde Wiese/lied.mp3",
        "/home/wiwi/WiWi Wii/iWWi/very long file name with Wide Words.flac",
        "/W/i/" + std::string(300, 'i') + "/" + std::string(40, 'W') + ".ogg",
    };
    for (const std::string& path : paths) {
        // From 0, where not even the ellipsis fits, to one more than the full width, where the
        // path must come back whole. The last path measures 15 + 300 + 3 + 200 + 12 = 530, so it
        // is tried at 532 widths. Its long narrow and wide runs would expose a cut estimated from
        // an average width.
        for (int width = 0; width <= UnevenWidth(path) + 1; ++width) {
            EXPECT_EQ(CompactPath(path, width, UnevenWidth), CompactOneByOne(path, width))
                << path << " in " << width;
        }
    }
}

TEST(PathCompaction, ALongPathCostsAFewShortMeasurements) {
    // One path has the long part in the folder, the other in the name, so both ways of cutting are
    // measured. Shortening by one character at a time would need nearly 30000 measurements here.
    for (const std::string& path : {"/" + std::string(30000, 'o') + "/name.mp3",
                                    "/folder/" + std::string(30000, 'n') + ".mp3"}) {
        int measurements = 0;
        std::size_t measured = 0;
        const std::string result = CompactPath(path, 300, [&](std::string_view utf8) {
            ++measurements;
            measured += utf8.size();
            return CharacterCount(utf8);
        });
        // Every character is one pixel wide in these ASCII paths, so the best cut uses the width
        // completely; a shorter result would mean that the search stopped too early.
        EXPECT_EQ(CharacterCount(result), 300) << result;
        EXPECT_LE(measurements, 40);
        // The number of calls alone would not show repeated measuring of nearly the whole path.
        // For the first path, 30010 bytes long, all measured texts together may have at most 90030
        // bytes.
        EXPECT_LE(measured, 3 * path.size());
    }
}

TEST(ColourContrast, RatiosAsTheGuidelinesMeasureThem) {
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    // Black and white give the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, whichever comes first.
    // A colour against itself gives the smallest, 1.
    EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(white, black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(white, white), 1.0);
    // The grey rows of old on white.
    EXPECT_NEAR(ContrastRatio(kGreyedRowText, white), 1.8, 0.05);
    // Green weighs most, blue least.
    EXPECT_GT(ContrastRatio({0, 255, 0}, black), ContrastRatio({255, 0, 0}, black));
    EXPECT_GT(ContrastRatio({255, 0, 0}, black), ContrastRatio({0, 0, 255}, black));
}

TEST(ColourContrast, AWeakTextColourIsMovedTowardsTheStrongerOneJustFarEnough) {
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    const Rgb readable = ReadableTextColour(kGreyedRowText, black, white, 3.0);
    EXPECT_GE(ContrastRatio(readable, white), 3.0);
    // The upper bound matters as much as the lower one: going straight to black would also be
    // readable, but with a ratio of 21.
    EXPECT_LT(ContrastRatio(readable, white), 3.2);
    EXPECT_EQ(readable.red, readable.green) << "still a grey";
    // Already readable: unchanged. On a dark background it grows lighter.
    EXPECT_EQ(ReadableTextColour({100, 100, 100}, black, white, 3.0), (Rgb{100, 100, 100}));
    const Rgb dark{40, 40, 40};
    // The stronger colour is the light one here, so the text has to move up from 80 rather than
    // down. The direction comes from that argument, not from a fixed idea of darkening.
    const Rgb light = ReadableTextColour({80, 80, 80}, {230, 230, 230}, dark, 3.0);
    EXPECT_GT(light.red, 80);
    EXPECT_GE(ContrastRatio(light, dark), 3.0);
    // Where even the stronger colour fails, it is that one.
    EXPECT_EQ(ReadableTextColour({200, 200, 200}, {210, 210, 210}, white, 3.0),
              (Rgb{210, 210, 210}));
}

TEST(WebAddress, OnlyHttpAndHttpsWithSomethingAfterTheScheme) {
    // The scheme is compared without regard to case and must stand at the very start, followed by
    // "://" and a host. Spaces and '&' further on are accepted, a line break is not.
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
    // Pairs a request with the one flag that permits it. Pausing, toggling and stopping all hang
    // on canPause, while play has canPlay to itself.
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
        // Everything else set but this flag missing must still refuse, and below this flag alone
        // must suffice. Together the two show that the request depends on exactly this flag.
        allowing.*c.flag = false;
        EXPECT_EQ(MediaRequestEvent(allowing, c.request), std::nullopt);
        allowing = nothing;
        allowing.*c.flag = true;
        allowing.track = 1;  // what a setPosition names
        const std::optional<Event> event = MediaRequestEvent(allowing, c.request, 0, 0.0, 1);
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->kind, EventKind::mediaRequest);
        EXPECT_EQ(event->request, c.request);
        EXPECT_EQ(event->window, 0);
    }
    // The empty request yields no event even where all the flags set above would allow one.
    EXPECT_EQ(MediaRequestEvent(everything, MediaRequest::none), std::nullopt);
}

TEST(MediaRequests, PositionsStayInThePlayablePartAndVolumesInTheirRange) {
    DesktopPlayerState state;
    state.canSeek = state.canSetVolume = true;
    state.lengthMicroseconds = 160'000'000;
    state.track = 4;
    // Gives the event's position, or -1 when the request was refused. The two cannot be confused,
    // since a negative position is itself refused.
    const auto position = [&state](std::int64_t microseconds, std::uint64_t track = 4) {
        const std::optional<Event> event =
            MediaRequestEvent(state, MediaRequest::setPosition, microseconds, 0.0, track);
        EXPECT_TRUE(!event || event->track == track);
        return event ? event->microseconds : -1;
    };
    EXPECT_EQ(position(0), 0);
    EXPECT_EQ(position(160'000'000), 160'000'000);
    // The end of the track is still a valid target, one microsecond beyond it is not. Positions
    // outside are refused, not moved to the nearest end.
    EXPECT_EQ(position(160'000'001), -1);
    EXPECT_EQ(position(-1), -1);
    EXPECT_EQ(position(std::numeric_limits<std::int64_t>::min()), -1);
    EXPECT_EQ(position(1'000'000, 3), -1) << "a track that is no longer current";
    EXPECT_EQ(position(1'000'000, 0), -1);
    // A relative move is the program's to resolve against where it plays.
    EXPECT_EQ(MediaRequestEvent(state, MediaRequest::seekBy, -5'000'000)->microseconds, -5'000'000);

    // Unlike positions, volumes outside 0 to 1 are brought to the nearest limit. Only NaN, which
    // has no nearest limit, is refused and shows as -1.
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

// The main window (360 x 125) where a list stored it, and where it opens.
TEST(ScreenPlacement, AStoredPositionKeepsTheTitleBarAndAHundredPixelsOnAScreen) {
    const std::vector<Rect> one = {{0, 0, 1920, 1080}};
    // The primary screen with a panel at the bottom, a smaller one to its right.
    const std::vector<Rect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const std::vector<Rect> panelAtTop = {{0, 32, 1920, 1048}};
    struct Case {
        const char* what;
        std::vector<Rect> screens;
        Point stored;
        Point opened;
    };
    // For the 360 x 125 window, the rightmost place on the single screen is 1920 - 360 = 1560. A
    // window moved up from the bottom gets y = 1080 - 125 - 30 = 925, or 1040 - 125 - 30 = 885
    // above the panel, yet a stored 950 stays as it is. On two screens the nearer one counts: at x
    // = 1800, 120 pixels lie on the first and 240 on the second, so it opens at 1920.
    const Case cases[] = {
        {"on the screen", one, {100, 100}, {100, 100}},
        {"at the right edge", one, {1560, 100}, {1560, 100}},
        {"35 pixels visible", one, {2500, 100}, {1560, 100}},
        {"partly past the right edge", one, {1600, 100}, {1560, 100}},
        {"title bar above the screen (after Wayland)", one, {-3, -30}, {0, 0}},
        {"a hundred pixels below the title bar still shown", one, {100, 950}, {100, 950}},
        {"less than that shown", one, {100, 1000}, {100, 925}},
        {"stored at scale 1.5, below the screen", one, {400, 1400}, {400, 925}},
        {"on the second screen", two, {2000, 100}, {2000, 100}},
        {"across both screens, nearer the second", two, {1800, 100}, {1920, 100}},
        {"far right of both", two, {5000, 500}, {2840, 500}},
        {"below the panel of the first", two, {100, 1000}, {100, 885}},
        {"under a panel at the top", panelAtTop, {100, 10}, {100, 32}},
        {"no screen known", {}, {5000, 5000}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Point opened = KeepOnScreen(c.stored, 360, 125, c.screens);
        EXPECT_EQ(opened.x, c.opened.x);
        EXPECT_EQ(opened.y, c.opened.y);
    }
}

TEST(ScreenPlacement, AWindowLargerThanTheScreenStartsAtItsTopLeft) {
    // Aligning with the right edge would give x = 1280 - 1400 = -120 and push the window's left
    // part off the screen. The top left corner therefore wins, and y is 24 because the usable area
    // starts there.
    const Point opened = KeepOnScreen({300, 300}, 1400, 900, {{0, 24, 1280, 696}});
    EXPECT_EQ(opened, (Point{0, 24}));
}

}  // namespace
}  // namespace tonvaro
