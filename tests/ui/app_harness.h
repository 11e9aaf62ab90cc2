// A whole program for tests: the Application on FakeGui and FakeSound, in a fresh working folder
// of its own, with forced random draws and a clock that only the test moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_data.h"
#include "core/title_list.h"
#include "support/fake_gui.h"
#include "support/fake_sound.h"
#include "ui/application.h"

namespace tonvaro::testing {

// The whole file, or empty text when there is none.
[[nodiscard]] std::string ReadBytes(const std::string& path);

// A window of the program's usual kind, shown: centred, with close and minimise box, of this
// title (UTF-8) and client size.
void ExpectShownCentredWindow(const FakeWindow& window, std::string_view title, int width,
                              int height);

// One title of a list written by ListSpec: a file of that length is made and known to the
// FakeSound, unless missing is set (then no file exists at its path).
struct TitleSpec {
    std::string titel{};
    int lengthMs = 180'000;
    bool missing = false;
    std::int32_t position = 0;
    std::int32_t priority = 0;
    std::int32_t startOffset = 0;
    std::int32_t endOffset = 0;
    std::int32_t volume = 0;
    std::string id{};
    std::int32_t videoSharingId = 0;
    std::string path{};  // empty: "<artist>-<titel>.mp3" in the working folder
};

struct ArtistSpec {
    std::string name{};
    std::vector<TitleSpec> titles{};
};

struct ListSpec {
    ListOptions options{-65535, -65535, 0, 0, 50, VolumeMode::oneForAll};
    std::vector<ArtistSpec> artists{};
};

class AppHarness {
  public:
    AppHarness();
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // The working folder (the current directory while the harness lives).
    [[nodiscard]] const std::string& folder() const { return folder_; }
    [[nodiscard]] std::string File(std::string_view name) const;

    // Writes a title list file (and the audio files it names) at the path, relative to the
    // working folder.
    void WriteList(const std::string& path, const ListSpec& plan);
    // Writes "Data.dat" with these lists (name, path) and portals.
    void WriteProgramData(const std::vector<KnownList>& lists,
                          const std::vector<VideoSharingWebsite>& portals = {});
    // The list at the path as the program's own loader reads it.
    void ReadList(const std::string& path, TitleList& into) const;

    // The next draws return these indices, in order; with none left a draw returns 0.
    void ForceDraws(std::vector<std::uint32_t> indices);
    // The number of candidates of every draw so far.
    [[nodiscard]] const std::vector<std::uint32_t>& DrawSizes() const { return drawSizes_; }

    // Start-up; false when the program ended during it.
    bool Start();
    // Passes of the main loop until every queued event is handled, then one more pass.
    void Settle();
    // Lets ms pass on both clocks, one main-loop wait (300 ms) at a time, a pass after each.
    void Wait(int ms);
    // The user's input arrives while the program waits, after the pass's tick, as it does on
    // a real display; then Settle.
    void InputDuringWait(const std::function<void()>& input);

    // Start with the lists registered, then choose the item (1 = the first known list) and
    // press "Übernehmen": the main window is open afterwards.
    void StartAndLoad(int item = 1);
    // Presses a button of a window by its text, then settles.
    void Press(WindowId window, std::string_view buttonText, int occurrence = 0);

    [[nodiscard]] WindowTable Windows() const { return app.Windows(); }
    [[nodiscard]] WindowId MainWindow() const { return app.Windows().mainWindow.id; }
    [[nodiscard]] WindowId Chooser() const { return app.Windows().chooser.id; }
    [[nodiscard]] WindowId Picker() const { return app.Windows().titlePicker.id; }
    // The controls of a window by name, as the window created them when it last opened.
    [[nodiscard]] tonvaro::MainWindow::Controls MainControls() const {
        return app.Windows().mainWindow.controls;
    }
    [[nodiscard]] tonvaro::Chooser::Controls ChooserControls() const {
        return app.Windows().chooser.controls;
    }
    [[nodiscard]] TitlePicker::Controls PickerControls() const {
        return app.Windows().titlePicker.controls;
    }
    [[nodiscard]] std::string Text(ControlId control) const { return gui.Control(control).text; }

    FakeGui gui;
    FakeSound sound;
    Application app;

  private:
    std::filesystem::path previousFolder_;
    std::string folder_;
    std::deque<std::uint32_t> draws_;
    std::vector<std::uint32_t> drawSizes_;
};

}  // namespace tonvaro::testing
