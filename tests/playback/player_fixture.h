// A player on FakeSound with a host that records what it is asked to show, and draws that the
// test forces.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "playback/player.h"
#include "support/fake_sound.h"

namespace tonvaro::testing {

// Every display call as one line, e.g. "next: Abba - Waterloo", "time: 00:00 (02:40)".
class RecordingHost : public PlayerHost {
  public:
    void ShowCurrentTitle(const Artist& artist, const Title& title) override {
        Record("current: " + artist.Name + " - " + title.Titel);
    }
    void ShowNothingToPlay() override { Record("nothing to play"); }
    void ShowNextTitle(const Artist* artist, const Title* title) override {
        Record(title == nullptr ? "next: none" : "next: " + artist->Name + " - " + title->Titel);
    }
    void ShowEditedTitleName(const Title& title) override { Record("title: " + title.Titel); }
    void ShowTime(int elapsedSeconds, int playableSeconds) override {
        Record("time: " + TimeText(elapsedSeconds) + " (" + TimeText(playableSeconds) + ")");
    }
    void SetPositionBarMaximum(int seconds) override {
        Record("bar maximum: " + std::to_string(seconds));
    }
    void SetPositionBarValue(int seconds) override { Record("bar: " + std::to_string(seconds)); }
    void SetVolumeSpin(int value) override { Record("spin: " + std::to_string(value)); }
    void ShowPlayButton(bool showsPause, bool withToolTip) override {
        Record(std::string("button: ") + (showsPause ? "||" : ">") +
               (withToolTip ? " with tooltip" : ""));
    }
    void ShowGlobalVolume(int value) override { Record("global: " + std::to_string(value)); }
    void TitlePositionsChanged() override { Record("positions changed"); }
    void SaveTitleList() override {
        Record("save");
        if (onSave) {
            onSave();
        }
    }
    bool IsLeftButtonDown() override { return leftButtonDown; }
    std::int64_t TickCount() override { return ticks; }

    // The lines since the last call.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    [[nodiscard]] bool Saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::vector<std::string> lines;
    bool leftButtonDown = false;
    std::int64_t ticks = 1000;
    std::function<void()> onSave;

  private:
    void Record(std::string line) { lines.push_back(std::move(line)); }
};

class PlayerTest : public ::testing::Test {
  protected:
    PlayerTest() {
        EXPECT_NE(sound.Table().FSOUND_Init(32000, 1, 0), 0);
        sound.ClearCalls();
        list.Options = {-65535, -65535, 0, 0, 50, 2};
    }

    // A title whose file is present and lasts lengthMs.
    Title& AddTitle(Artist& artist, const std::string& name, int lengthMs = 200'000) {
        Title& title = list.AddTitle(artist);
        title.Titel = name;
        title.Path = "/musik/" + artist.Name + "/" + name + ".mp3";
        title.Format = kFormatAvailable;
        sound.AddFile(title.Path, lengthMs);
        return title;
    }
    Artist& AddArtist(const std::string& name) {
        Artist& artist = list.AddArtist();
        artist.Name = name;
        return artist;
    }

    // Lets the sound play ms milliseconds, then runs one pass of the main loop.
    void PlayFor(int ms) {
        sound.Advance(ms);
        player.PlaybackTick();
    }
    // The calls to the sound table since the last call, without the position queries.
    std::vector<std::string> SoundCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : sound.Calls()) {
            if (call.rfind("FSOUND_Stream_GetTime", 0) != 0 &&
                call.rfind("FSOUND_IsPlaying", 0) != 0) {
                calls.push_back(call);
            }
        }
        sound.ClearCalls();
        return calls;
    }

    TitleList list;
    FakeSound sound;
    RecordingHost host;
    // Forced draws, taken in order; each records the number of candidates it was offered.
    std::deque<std::uint32_t> draws;
    std::vector<std::uint32_t> offered;
    Player player{list, sound.Table(), host, [this](std::uint32_t n) {
                      offered.push_back(n);
                      EXPECT_FALSE(draws.empty()) << "an unforced draw among " << n;
                      const std::uint32_t k = draws.empty() ? 0 : draws.front();
                      if (!draws.empty()) {
                          draws.pop_front();
                      }
                      EXPECT_LT(k, n);
                      return k;
                  }};
};

}  // namespace tonvaro::testing
