// The player: next-title selection with the position rotation, and the playback controller that
// plays the current title on channel 0. It knows no window: what it shows goes through
// PlayerHost, which the application implements with its main window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/name_order.h"
#include "core/title_list.h"
#include "playback/sound_output.h"

namespace tonvaro {

// What the player needs from the program around it. Every display call may come while the main
// window is not open; the host then does nothing.
class PlayerHost {
  public:
    virtual ~PlayerHost() = default;

    // artistLabel and titleLabel show the current artist and title, each cut to fit without a
    // suffix; videoButton is enabled when the title has an `ID` and a `VideoSharingID` other
    // than 0, disabled otherwise.
    virtual void ShowCurrentTitle(const Artist& artist, const Title& title) = 0;
    // The two lines "Es steht kein Titel zur Auswahl. Mögliche Ursachen:" and "Kein Titel
    // eingegeben oder zu hohe 'max. Pos.'?", set without fitting.
    virtual void ShowNothingToPlay() = 0;
    // The next-title line: "nächster Titel: " + artist + " - " + title fitted with "...", or
    // "nächster Titel: - keine Auswahl -" (tooltip left as it was) when title is nullptr.
    virtual void ShowNextTitle(const Artist* artist, const Title* title) = 0;
    // titleLabel shows the title's name fitted with the suffix "..." (after an edit).
    virtual void ShowEditedTitleName(const Title& title) = 0;
    // timeLabel: "mm:ss (mm:ss)" of the elapsed and the playable seconds.
    virtual void ShowTime(int elapsedSeconds, int playableSeconds) = 0;
    virtual void SetPositionBarMaximum(int seconds) = 0;
    virtual void SetPositionBarValue(int seconds) = 0;
    virtual void SetVolumeSpin(int value) = 0;
    // playPauseButton shows "||" (showsPause) or ">"; with withToolTip the tooltip follows
    // ("pausiert aktuellen Titel" / "setzt aktuellen Titel fort"), otherwise it stays.
    virtual void ShowPlayButton(bool showsPause, bool withToolTip) = 0;
    // The management window's default-volume control, when that window is open.
    virtual void ShowGlobalVolume(int value) = 0;
    // Positions changed (a rotation): an open management window refills its titles list view.
    virtual void TitlePositionsChanged() = 0;
    // Saves the title list to the path of the loaded known list. A failure keeps the list in
    // memory as it is; the next save tries again.
    virtual void SaveTitleList() = 0;

    // Input state, for the end of a drag of the position bar.
    [[nodiscard]] virtual bool IsLeftButtonDown() = 0;
    [[nodiscard]] virtual std::int64_t TickCount() = 0;
};

// Draws uniformly from 0 to n - 1 (n >= 1). The seam through which tests force the draws.
using RandomDraw = std::function<std::uint32_t(std::uint32_t n)>;

// The program's generator: seeded once, from the tick count, at the first draw.
[[nodiscard]] RandomDraw ClockSeededDraw(std::function<std::int64_t()> tickCount);

struct PlaybackState {
    FSOUND_STREAM* stream = nullptr;
    int paused = 0;
    int lengthMs = 0;
    int playableSeconds = 0;
    int volumeLevel = 0;
    int active = 0;
    std::int64_t seekMarker = 0;
    // What playPauseButton shows: true for "||". StartTitle starts paused while it shows ">".
    bool buttonShowsPause = false;
};

// The time text "%ii:%ss": minutes (t div 60) mod 60, seconds t mod 60; negative t is "00:00".
[[nodiscard]] std::string TimeText(int seconds);

class Player {
  public:
    Player(TitleList& list, const SoundTable& sound, PlayerHost& host, RandomDraw draw);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    [[nodiscard]] const PlaybackState& State() const { return state_; }

    // --- Selection -------------------------------------------------------------------------
    // Sets or clears the next title (candidates: Format 2, Position <= MaxPos, not the current
    // title) and shows the next-title line.
    void DrawNextTitle();
    // Rotates (when a title is current), saves, makes the next title current, draws a new one,
    // shows the lines and starts the title. 1 when a title was started. Does not stop a stream:
    // callers stop first.
    [[nodiscard]] int AdvanceTitle();
    // False, changing nothing, when the title's file is not present (Format not 2).
    bool ChooseNextTitle(Artist& artist, Title& title);
    // Position 0; the management window's titles list view follows. Nothing is written.
    void ResetTitlePosition(Title& title);
    // Before a title, or an artist with all its titles, is removed. The next-title line is left
    // to AfterRemoval, which follows every removal.
    void ForgetRemovedTitle(const Title& title);
    void ForgetRemovedArtist(const Artist& artist);
    // After the removal: draws a next title if there is none; with no current title stops and
    // advances, storing the result in active.
    void AfterRemoval();

    // --- Playback --------------------------------------------------------------------------
    // Opens the current title at its StartOffset and plays it on channel 0, paused unless the
    // button shows "||". 1 when a stream was opened.
    [[nodiscard]] int StartTitle();
    void StopTitle();
    // Once per pass of the main loop: time display, end of the title, end of a seek. A title
    // also ends when its stream stops by itself before the playable part is over.
    void PlaybackTick();
    // A drag of the position bar: the channel pauses at the first event and resumes (or stays
    // paused) in the first PlaybackTick that finds the left mouse button up.
    void SeekTo(int seconds);
    void TogglePause();
    void SkipTitle();
    void SetTitleVolume(int value);
    // value -1 recomputes the level only.
    void ApplyVolume(int value);
    void RefreshTitleTiming();
    // The chooser after it loaded another list (it called StopTitle before loading): active 0,
    // the button shows ">" with its tooltip left as it was.
    void ListLoaded();
    // "Übernehmen" in the title dialog stores StartTitle's or AdvanceTitle's result here.
    void SetActive(int active) { state_.active = active; }
    // End of the program: closes the open stream without stopping the channel first.
    void CloseStreamAtEnd();

  private:
    struct Candidate {
        Artist* artist;
        Title* title;
    };

    // DrawNextTitle without the next-title line, for AdvanceTitle, which shows both lines itself.
    void DrawCandidate();
    // Runs only while a title is current.
    void RotatePositions();
    // Whole seconds played since the current title's StartOffset.
    [[nodiscard]] int ElapsedSeconds() const;
    [[nodiscard]] int PlayableSeconds(const Title& title) const;

    TitleList& list_;
    const SoundTable& sound_;
    PlayerHost& host_;
    RandomDraw draw_;
    PlaybackState state_;
    // Kept between draws, so that a draw over a large list allocates nothing.
    std::vector<Candidate> candidates_;
};

}  // namespace tonvaro
