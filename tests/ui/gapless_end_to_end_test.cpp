// The change of titles through the program and the real sound library, on SDL's disk driver,
// which writes every sample the device gets: two titles follow each other without a silent or
// repeated sample, start and end offsets included, and "Zufallstitel" or a deleted next title
// shortly before the end gives the title drawn in its place. The titles are the counter fixtures,
// whose every frame names its file and its place, played at full level so that they pass bit
// for bit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/program_data.h"
#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "playback/sound_output.h"
#include "soundlib/audio_measure.h"
#include "support/fake_gui.h"
#include "ui/application.h"

namespace tonvaro {
namespace {

using sound::testing::counterAt;
using sound::testing::firstMismatch;
using sound::testing::firstSounding;
using sound::testing::frameCount;
using sound::testing::kCounterRate;
using sound::testing::kTagA;
using sound::testing::kTagB;
using sound::testing::Samples;

constexpr std::int64_t kFramesPerMs = kCounterRate / 1000;

// A title of the list: a counter fixture from startMs, endOffsetMs before its end (4 s long).
struct Piece {
    const char* titel;
    const char* file;
    std::int32_t startMs;
    std::int32_t endOffsetMs;
};

// What the device must get of it, frame for frame.
struct Heard {
    std::int16_t tag;
    std::int64_t firstFrame;
    std::int64_t frames;
};

class GaplessEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* fixtures = std::getenv("TONVARO_SOUND_FIXTURES");
        ASSERT_NE(fixtures, nullptr);
        fixtures_ = fixtures;
        folder_ = std::filesystem::temp_directory_path() /
                  ("tonvaro-gapless-e2e-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        output_ = (folder_ / "device.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        ASSERT_EQ(sound_.Load(TONVARO_SOUND_LIBRARY_DIR).status, SoundLoadStatus::loaded);
    }
    void TearDown() override {
        sound_.Unload();
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Writes the list and "Data.dat": one artist; the standard volume 100 in mode 2 (level 255);
    // only titles at position 0 are drawn, and a played title goes back to 5, so that the run
    // ends once each has played.
    void WriteList(const std::vector<Piece>& pieces) {
        TitleList list;
        list.Options = {-65535, -65535, 0, 5, 100, VolumeMode::oneForAll};
        Artist& artist = list.AddArtist();
        artist.Name = "Zaehler";
        for (const Piece& piece : pieces) {
            Title& title = list.AddTitle(artist);
            title.Titel = piece.titel;
            title.Path = fixtures_ + "/" + piece.file;
            title.StartOffset = piece.startMs;
            title.EndOffset = piece.endOffsetMs;
        }
        ASSERT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
        ProgramData data;
        data.KnownLists = {{"Liste", "liste.dat"}};
        ASSERT_EQ(WriteProgramData(data), SaveResult::saved);
    }

    // Runs the program on the list: loads it, presses '>', lets act() do its part while the
    // first title plays, runs until nothing plays any more, ends the program. The samples the
    // device got.
    Samples Run(std::deque<std::uint32_t> draws, const std::function<void()>& act = {}) {
        Samples heard;
        {
            FakeGui gui;
            Application app(gui, sound_.Table(), [&draws](std::uint32_t n) {
                const std::uint32_t k = draws.empty() ? 0 : draws.front();
                if (!draws.empty()) {
                    draws.pop_front();
                }
                return k < n ? k : 0;
            });
            gui_ = &gui;
            app_ = &app;
            if (!app.Start()) {
                ADD_FAILURE() << "the program did not start";
                return heard;
            }
            gui.ChooseItem(app.Windows().chooser.controls.listChoice, 1);
            PassUntil([] { return false; }, 1);
            Click(gui.FindControl(app.Windows().chooser.id, Utf8ToWindows1252("Übernehmen")));
            Click(app.Windows().mainWindow.controls.playPauseButton);
            if (act) {
                act();
            }
            EXPECT_TRUE(PassUntil([&] { return app.Player().State() == PlayState::idle; }, 30'000));
            app.EndWithSaving();
            app_ = nullptr;
            gui_ = nullptr;
        }
        heard = sound::testing::readRaw<float>(output_, 1);  // the device's float32
        return heard;
    }

    // Passes of the main loop, a few milliseconds apart, until done() or the time is up.
    bool PassUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            app_->Pass();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void Click(ControlId control) {
        gui_->Click(control);
        PassUntil([this] { return gui_->QueuedEvents() == 0; }, 1'000);
        app_->Pass();
    }
    // Once the first title has played ms of itself.
    void WhenPlayed(int ms) {
        EXPECT_TRUE(PassUntil([&] { return app_->Player().PositionMs() >= ms; }, 10'000));
    }

    // heard holds the pieces one right after the other from its first sounding frame on, and
    // nothing after them.
    static void ExpectInSequence(const Samples& heard, const std::vector<Heard>& pieces) {
        std::int64_t at = firstSounding(heard);
        ASSERT_LT(at, frameCount(heard)) << "nothing was heard";
        for (const Heard& piece : pieces) {
            SCOPED_TRACE(::testing::Message()
                         << "from frame " << piece.firstFrame << " of tag " << piece.tag);
            EXPECT_EQ(firstMismatch(heard, at, piece.tag, piece.firstFrame, piece.frames), -1)
                << "what is heard at " << at << ": " << heard[static_cast<size_t>(at * 2)]
                << ", expected " << counterAt(piece.firstFrame);
            at += piece.frames;
        }
        EXPECT_EQ(firstSounding(heard, at), frameCount(heard)) << "nothing after the last";
    }

    FakeGui* gui_ = nullptr;
    Application* app_ = nullptr;

  private:
    std::string fixtures_;
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    std::string output_;
    SoundOutput sound_;
};

TEST_F(GaplessEndToEnd, TwoTitlesFollowEachOtherWithoutASilentOrRepeatedSample) {
    // a: 0 s to 3 s of counter.a; b: 1 s to its end of counter.b.
    WriteList({{"a", "counter.a.wav", 0, 1'000}, {"b", "counter.b.flac", 1'000, 0}});
    const Samples heard = Run({0, 0});
    ExpectInSequence(heard, {{kTagA, 0, 3'000 * kFramesPerMs},
                             {kTagB, 1'000 * kFramesPerMs, 3'000 * kFramesPerMs}});
}

// a: 0 s to 3 s of counter.a; b: from 1 s of counter.b, queued first; c: 3.5 s to 4 s of
// counter.a, which takes b's place two seconds before a ends.
const std::vector<Piece> kThree = {{"a", "counter.a.wav", 0, 1'000},
                                   {"b", "counter.b.flac", 1'000, 0},
                                   {"c", "counter.a.wav", 3'500, 0}};

TEST_F(GaplessEndToEnd, ZufallstitelShortlyBeforeTheEndGivesTheTitleItDrew) {
    WriteList(kThree);
    // a after loading, b when it starts, then c (of b, c); b after c, the only one left at 0.
    const Samples heard = Run({0, 0, 1}, [&] {
        WhenPlayed(1'000);
        Click(app_->Windows().mainWindow.controls.randomButton);
    });
    ExpectInSequence(heard, {{kTagA, 0, 3'000 * kFramesPerMs},
                             {kTagA, 3'500 * kFramesPerMs, 500 * kFramesPerMs},
                             {kTagB, 1'000 * kFramesPerMs, 3'000 * kFramesPerMs}});
}

TEST_F(GaplessEndToEnd, ADeletedNextTitleShortlyBeforeTheEndGivesTheTitleDrawnInItsPlace) {
    WriteList(kThree);
    // a after loading, b when it starts; c in b's place, the only one left.
    const Samples heard = Run({0, 0}, [&] {
        WhenPlayed(1'000);
        Click(app_->Windows().mainWindow.controls.manageButton);
        const ManagementWindow::Controls management = app_->Windows().management.controls;
        gui_->ChooseItem(management.artistList, 0);
        PassUntil([] { return false; }, 1);
        gui_->ClickRow(management.titleView, 1);  // b
        PassUntil([] { return false; }, 1);
        Click(management.deleteTitleButton);
        Click(gui_->FindControl(app_->Windows().confirmation.id, "Ja"));
        EXPECT_EQ(app_->List().NextTitle()->Titel, "c");
    });
    ExpectInSequence(heard, {{kTagA, 0, 3'000 * kFramesPerMs},
                             {kTagA, 3'500 * kFramesPerMs, 500 * kFramesPerMs}});
}

}  // namespace
}  // namespace tonvaro
