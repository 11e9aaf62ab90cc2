/*
 * Builds a whole program around a fake window system and a fake sound table, working in a
 * temporary folder that is the current directory while the harness lives. Tests first write a
 * title list and the program data, then start the application, choose a list and drive it by
 * clicks. Input is only queued until Settle runs passes of the main loop, and playing time moves
 * only through Wait. Forced random draws come from a queue shared with the callback given to the
 * application.
 */
#include "ui/app_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/text_encoding.h"
#include "core/title_list_file.h"

namespace tonvaro::testing {
namespace {

std::string MakeFolder() {
    // mkdtemp replaces the six X in place, so the pattern itself becomes the folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "tonvaro-ui-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
    }
    return pattern;
}

}  // namespace

void ExpectShownCentredWindow(const FakeWindow& window, std::string_view title, int width,
                              int height) {
    EXPECT_EQ(window.title, Utf8ToWindows1252(title));
    EXPECT_EQ(window.clientWidth, width);
    EXPECT_EQ(window.clientHeight, height);
    EXPECT_EQ(window.frame, WindowFrame::closeAndMinimise);
    EXPECT_EQ(window.placement, WindowPlacement::centred);
    EXPECT_TRUE(window.shown);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AppHarness::AppHarness()
    : app(gui, sound.Table(),
          [this](std::uint32_t n) {
              drawSizes_.push_back(n);
              std::uint32_t index = 0;
              if (!draws_.empty()) {
                  index = draws_.front();
                  draws_.pop_front();
              }
              EXPECT_LT(index, n) << "a forced draw outside the candidates";
              // With 2 candidates a forced 3 fails the test, yet the program still gets the valid
              // index 0.
              return index < n ? index : 0;
          }),
      previousFolder_(std::filesystem::current_path()),
      folder_(MakeFolder()) {
    std::filesystem::current_path(folder_);
    gui.SetIdleLimit(20'000);
}

AppHarness::~AppHarness() {
    // The error_code overloads keep the destructor from throwing, and the old folder is restored
    // before this one is removed.
    std::error_code ignored;
    std::filesystem::current_path(previousFolder_, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

std::string AppHarness::File(std::string_view name) const {
    return folder_ + "/" + std::string(name);
}

void AppHarness::WriteList(const std::string& path, const ListSpec& plan) {
    TitleList list;
    list.Options = plan.options;
    for (const ArtistSpec& artistSpec : plan.artists) {
        Artist& artist = list.AddArtist();
        artist.Name = artistSpec.name;
        for (const TitleSpec& t : artistSpec.titles) {
            Title& title = list.AddTitle(artist);
            title.Titel = t.titel;
            // Artist "A" with title "eins" gives "A-eins.mp3", relative to the working folder.
            title.Path = t.path.empty() ? artistSpec.name + "-" + t.titel + ".mp3" : t.path;
            title.Position = t.position;
            title.Prioritaet = t.priority;
            title.StartOffset = t.startOffset;
            title.EndOffset = t.endOffset;
            title.Lautstaerke = t.volume;
            title.ID = t.id;
            title.VideoSharingID = t.videoSharingId;
            if (!t.missing) {
                // The content is a mere placeholder; the playing length is what the next line
                // tells the fake sound.
                std::ofstream(title.Path, std::ios::binary) << "audio";
                sound.AddFile(title.Path, t.lengthMs);
            }
        }
    }
    ASSERT_EQ(SaveTitleList(list, path), SaveResult::saved) << path;
}

void AppHarness::WriteProgramData(const std::vector<KnownList>& lists,
                                  const std::vector<VideoSharingWebsite>& portals) {
    ProgramData data;
    data.KnownLists = lists;
    data.Portals = portals;
    // The qualification is needed, as the member of the same name hides the free function.
    ASSERT_EQ(tonvaro::WriteProgramData(data), SaveResult::saved);
}

void AppHarness::ReadList(const std::string& path, TitleList& into) const {
    ASSERT_EQ(LoadTitleList(into, path), LoadResult::loaded) << path;
}

void AppHarness::ForceDraws(std::vector<std::uint32_t> indices) {
    draws_.insert(draws_.end(), indices.begin(), indices.end());
}

bool AppHarness::Start() {
    return app.Start();
}

void AppHarness::Settle() {
    // The limit of 1000 passes ends the loop even if handling events keeps queuing new ones.
    for (int i = 0; i < 1000 && gui.QueuedEvents() > 0 && !app.Ended(); ++i) {
        app.Pass();
    }
    if (!app.Ended()) {
        app.Pass();
    }
}

void AppHarness::Wait(int ms) {
    for (int waited = 0; waited < ms && !app.Ended(); waited += Application::kWaitMs) {
        // The last step is shortened: with waits of 300 ms, 700 ms pass as 300, 300 and 100.
        const int step = std::min(Application::kWaitMs, ms - waited);
        sound.Advance(step);
        gui.AdvanceTicks(step);
        app.Pass();
    }
}

void AppHarness::InputDuringWait(const std::function<void()>& input) {
    gui.SetIdleHandler([&input](int) { input(); });
    app.Pass();
    // Removed before Settle, whose passes could otherwise repeat the input, and before the
    // captured reference expires.
    gui.SetIdleHandler({});
    Settle();
}

void AppHarness::StartAndLoad(int item) {
    ASSERT_TRUE(Start());
    const WindowId chooser = Chooser();
    ASSERT_NE(chooser, 0);
    gui.ChooseItem(ChooserControls().listChoice, item);
    Settle();
    Press(chooser, Utf8ToWindows1252("Übernehmen"));
    ASSERT_NE(MainWindow(), 0);
}

void AppHarness::Press(WindowId window, std::string_view buttonText, int occurrence) {
    gui.Click(gui.FindControl(window, buttonText, occurrence));
    Settle();
}

}  // namespace tonvaro::testing
