// A player on FakeSound with an observer that records what it tells, and draws that the test
// forces.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "playback/player.h"
#include "support/fake_sound.h"

namespace tonvaro::testing {

// Every event of the player as one line, with the part of the view it tells of, e.g.
// "next: Abba - Waterloo", "time: 00:00 (02:40)"; the saves it asks for as "save".
class RecordingObserver : public PlayerObserver {
  public:
    // Subscribes to the player, whose view the lines show.
    void Watch(Player& player) {
        view_ = &player;
        player.Subscribe(*this);
    }

    void OnPlayerEvent(PlayerEvent event) override {
        switch (event) {
            case PlayerEvent::listLoaded:
                Record("list loaded");
                break;
            case PlayerEvent::titleStarted:
                Record("current: " + view_->CurrentArtist()->Name + " - " +
                       view_->CurrentTitle()->Titel);
                break;
            case PlayerEvent::titleEnded:
                Record("ended: " + view_->CurrentTitle()->Titel);
                break;
            case PlayerEvent::nothingToPlay:
                Record("nothing to play");
                break;
            case PlayerEvent::noTitlePlayable:
                Record("no title playable");
                break;
            case PlayerEvent::nextTitleChanged:
                Record(view_->NextTitle() == nullptr ? "next: none"
                                                     : "next: " + view_->NextArtist()->Name +
                                                           " - " + view_->NextTitle()->Titel);
                break;
            case PlayerEvent::positionsChanged:
                Record("positions changed");
                break;
            case PlayerEvent::titleEdited:
                Record("title: " + view_->CurrentTitle()->Titel);
                break;
            case PlayerEvent::lengthChanged:
                Record("length: " + std::to_string(view_->PlayableSeconds()));
                break;
            case PlayerEvent::timeChanged:
                Record("time: " + TimeText(view_->ElapsedSeconds()) + " (" +
                       TimeText(view_->PlayableSeconds()) + ")");
                break;
            case PlayerEvent::progressChanged:
                Record("progress: " + std::to_string(view_->ProgressSeconds()));
                break;
            case PlayerEvent::volumeChanged:
                Record("volume: " + std::to_string(view_->VolumePercent()));
                break;
            case PlayerEvent::globalVolumeChanged:
                Record("global: " + std::to_string(view_->VolumePercent()));
                break;
            case PlayerEvent::pausedChanged:
                Record(view_->State() == PlayState::paused ? "paused" : "resumed");
                break;
            case PlayerEvent::playRequestChanged:
                Record(view_->PlayRequested() ? "play requested" : "start paused");
                break;
        }
    }

    // The gain the program would give a title; none while empty.
    std::function<std::optional<double>(const Title& title, bool startsNow)> titleGain;

    // What the player asks of the program: the saves recorded and the files that are gone as
    // the test sets them, and the titles' gains.
    PlayerServices Services() {
        return {[this] {
                    Record("save");
                    if (onSave) {
                        onSave();
                    }
                },
                [this](const std::vector<std::string_view>& paths) {
                    ++fileLookups;
                    std::vector<bool> present;
                    for (const std::string_view path : paths) {
                        present.push_back(!goneFiles.contains(std::string(path)));
                    }
                    return present;
                },
                [this](const Title& title, bool startsNow) {
                    return titleGain ? titleGain(title, startsNow) : std::optional<double>{};
                }};
    }

    // The lines since the last call.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    [[nodiscard]] bool Saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::vector<std::string> lines;
    std::function<void()> onSave;
    std::set<std::string> goneFiles;
    int fileLookups = 0;

  private:
    void Record(std::string line) { lines.push_back(std::move(line)); }

    const PlayerView* view_ = nullptr;
};

class PlayerTest : public ::testing::Test {
  protected:
    PlayerTest() {
        host.Watch(player);
        EXPECT_NE(sound.Table().FSOUND_Init(32000, 1, 0), 0);
        sound.ClearCalls();
        list.Options = {-65535, -65535, 0, 0, 50, VolumeMode::oneForAll};
    }

    // A title whose file is present and lasts lengthMs.
    Title& AddTitle(Artist& artist, const std::string& name, int lengthMs = 200'000) {
        Title& title = list.AddTitle(artist);
        title.Titel = name;
        title.Path = "/musik/" + artist.Name + "/" + name + ".mp3";
        title.Format = Availability::present;
        sound.AddFile(title.Path, lengthMs);
        return title;
    }
    Artist& AddArtist(const std::string& name) {
        Artist& artist = list.AddArtist();
        artist.Name = name;
        return artist;
    }
    // "K - T", current but not started.
    Title& AddCurrentTitle() {
        Artist& artist = AddArtist("K");
        Title& title = AddTitle(artist, "T");
        list.SetCurrent(artist, title);
        return title;
    }

    // The edits as the title dialog and the management window hand them to the player: the
    // title's or the list's values as they stand, with what the test changes.
    void EditTitle(Title& title, const std::function<void(TitleFields&)>& change) {
        TitleFields fields = title;
        change(fields);
        player.EditTitle(title, fields);
    }
    void ChangeOptions(const std::function<void(ListOptions&)>& change) {
        ListOptions options = list.Options;
        change(options);
        player.ChangeOptions(options);
    }

    // Lets the sound play ms milliseconds, then runs one pass of the main loop.
    void PlayFor(int ms) {
        sound.Advance(ms);
        player.PlaybackTick();
    }
    // The calls to the sound table since the last call, without the queries of the position and
    // of what is on the channel.
    std::vector<std::string> SoundCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : sound.Calls()) {
            if (call.rfind("FSOUND_Stream_GetTime", 0) != 0 &&
                call.rfind("FSOUND_IsPlaying", 0) != 0 &&
                call.rfind("FSOUND_GetChannelStream", 0) != 0) {
                calls.push_back(call);
            }
        }
        sound.ClearCalls();
        return calls;
    }

    TitleList list;
    FakeSound sound;
    // Forced draws, taken in order; each records the number of candidates it was offered.
    std::deque<std::uint32_t> draws;
    std::vector<std::uint32_t> offered;
    RecordingObserver host;
    Player player{list, sound.Table(), host.Services(), [this](std::uint32_t n) {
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
