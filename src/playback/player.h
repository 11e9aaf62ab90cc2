// The player: next-title selection with the position rotation, and the playback controller that
// plays the current title on channel 0. It knows no window: it publishes its view and events
// (player_view.h), and asks for a save through the services it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/name_order.h"
#include "core/title_list.h"
#include "playback/play_history.h"
#include "playback/player_view.h"
#include "playback/sound_output.h"

namespace tonvaro {

// For each path, whether a file of at least one byte is there, asked of the file system.
[[nodiscard]] std::vector<bool> FilesPresentOnDisk(const std::vector<std::string_view>& paths);

// What the player asks of the program around it; an empty one does nothing (the clock reads 1).
struct PlayerServices {
    // Saves the title list to the path of the loaded list, after a rotation. A failure keeps the
    // list in memory as it is; the next save tries again.
    std::function<void()> saveTitleList;
    // For each path, whether a file of at least one byte is there; asked when titles fail to
    // open one after another, so that a move on over a list whose drive is gone does not try
    // every title.
    std::function<std::vector<bool>(const std::vector<std::string_view>& paths)> filesPresent =
        FilesPresentOnDisk;
    // The gain in decibels for a title that is opened to play now (startsNow) or to be queued;
    // nothing (and no gain is set at all) while the list does not match loudness. Empty: never.
    std::function<std::optional<double>(const Title& title, bool startsNow)> titleGain;
};

// Draws uniformly from 0 to n - 1 (n >= 1). The seam through which tests force the draws.
using RandomDraw = std::function<std::uint32_t(std::uint32_t n)>;

// The program's generator: seeded once, from the tick count, at the first draw.
[[nodiscard]] RandomDraw ClockSeededDraw(std::function<std::int64_t()> tickCount);

class Player final : public PlayerView, public PlayerControls, public PlayerEdits {
  public:
    Player(TitleList& list, const SoundTable& sound, PlayerServices services, RandomDraw draw);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Observers are told of every event, in the order they subscribed; each must outlive the
    // player or never be told again (the application owns both).
    void Subscribe(PlayerObserver& observer);

    // --- Selection -------------------------------------------------------------------------
    // Sets or clears the next title (candidates: Format 2, Position <= MaxPos, not the current
    // title; with KeepArtistsApart not of the current artist while another one remains);
    // nextTitleChanged.
    void DrawNextTitle() override;
    // Rotates (when a title is current), makes the next title current, draws a new one and
    // starts the title, then saves. A title that cannot be opened or has nothing to play counts
    // as played and the player moves on from it the same way, until a title plays or every
    // candidate has failed in this move (noTitlePlayable). True when a title was started, which
    // is also what State() tells from now on. Does not stop a stream: callers stop first.
    bool AdvanceTitle();
    // False, changing nothing, when the title's file is not present (Format not 2).
    bool ChooseNextTitle(Artist& artist, Title& title) override;
    // Makes the title the next one, to play on from positionMs of its playable part when it
    // starts, where the program stopped in it the last time (a position beyond its end plays it
    // from its start); nothing when its file is not present. Any other choice of the next title
    // first (a draw, a pick, "Wechseln"), or an edit or removal of it, drops the position.
    void ResumeAt(Artist& artist, Title& title, int positionMs);

    // --- Edits of the list (PlayerEdits) ---------------------------------------------------
    void EditTitle(Title& title, const TitleFields& fields) override;
    void RemoveTitle(Artist& artist, int index) override;
    void RemoveArtist(Artist& artist) override;
    void ChangeOptions(const ListOptions& options) override;
    void ResetTitlePosition(Title& title) override;
    // Another list replaces the loaded one: the title stops, load fills the list anew (and may
    // open what shows it), then the player is idle, the next start waits paused, and a next
    // title is drawn (listLoaded, nextTitleChanged).
    void ReplaceList(const std::function<void(TitleList&)>& load);

    // --- Playback --------------------------------------------------------------------------
    // Opens the current title at its StartOffset, gives it its end (lengthMs - EndOffset, to the
    // sample) and plays it on channel 0, paused unless play was requested; then opens the next
    // title ahead and queues it to follow. True when the title plays; false when it cannot be
    // opened or has nothing to play, which leaves the player idle. Either is what State() tells
    // from now on.
    bool StartTitle();
    // Stops channel 0 and closes the current stream and the queued one.
    void StopTitle();
    // Once per pass of the main loop: a change of titles, time, the end of a title that nothing
    // followed (the channel stopped).
    void PlaybackTick();
    // A move of the position bar to that many seconds of the playable part, a millisecond short
    // of the end at most. The first move of a gesture (a click, a key) is a step that the sound
    // goes on from; the moves after it (a drag) hold the sound, and the title does not end, until
    // EndSeek.
    void SeekTo(int seconds) override;
    // The user let go of the bar: a held sound goes on, or stays paused.
    void EndSeek() override;
    // The desktop's seeks, each one step, to the millisecond. By an offset from where the title
    // plays: past the end the title ends as with "Wechseln", before the start it goes to the
    // start.
    void SeekBy(std::int64_t milliseconds) override;
    // To a position of the title with that TitleNumber: nothing when another title is current by
    // now, or the position lies outside the playable part.
    void SeekTitleTo(std::uint64_t titleNumber, std::int64_t milliseconds) override;
    // The play/pause button: starts the next title while idle, otherwise pauses or resumes.
    void TogglePause() override;
    void SkipTitle() override;
    // Within the first kPreviousWithinMs of the current title (or while it could not start), back
    // to the title played before it, from its StartOffset; the interrupted title becomes the next
    // title again and is not rotated, since it did not end. A title before that no longer plays
    // is passed over for the one before it; with none that plays, the current title starts
    // again. Later, or with no title before, the current title goes back to its StartOffset.
    // Paused stays paused.
    void Previous() override;
    static constexpr int kPreviousWithinMs = 3000;
    // The volume percentage for the current title, or, with one volume for all, the list's;
    // does nothing without a current title.
    void SetTitleVolume(int value) override;
    // The same, for a share of full loudness as HeardVolume() gives it; volumeChanged.
    void SetHeardVolume(double heard) override;
    // End of the program: closes the open stream without stopping the channel first.
    void CloseStreamAtEnd();
    // The gain for the queued next title is asked again (a value was measured, the option
    // changed); one that has begun to play keeps its own. The current title keeps its gain.
    void RefreshQueuedGain();

    // --- PlayerView ------------------------------------------------------------------------
    [[nodiscard]] const Artist* CurrentArtist() const override { return list_.CurrentArtist(); }
    [[nodiscard]] const Title* CurrentTitle() const override { return list_.CurrentTitle(); }
    [[nodiscard]] const Artist* NextArtist() const override { return list_.NextArtist(); }
    [[nodiscard]] const Title* NextTitle() const override { return list_.NextTitle(); }
    [[nodiscard]] std::uint64_t TitleNumber() const override { return titleNumber_; }
    [[nodiscard]] bool ListLoaded() const override { return listLoaded_; }
    [[nodiscard]] PlayState State() const override;
    [[nodiscard]] bool TitleOpen() const override { return stream_ != nullptr; }
    [[nodiscard]] bool Seeking() const override { return seekHeld_; }
    [[nodiscard]] std::uint64_t SeekCount() const override { return seekCount_; }
    [[nodiscard]] bool PlayRequested() const override { return playRequested_; }
    [[nodiscard]] int ElapsedSeconds() const override { return elapsedSeconds_; }
    [[nodiscard]] int PlayableSeconds() const override { return playableSeconds_; }
    [[nodiscard]] int ProgressSeconds() const override { return progressSeconds_; }
    [[nodiscard]] int PositionMs() const override;
    [[nodiscard]] int PlayableMs() const override;
    [[nodiscard]] int VolumeLevel() const override { return volumeLevel_; }
    [[nodiscard]] tonvaro::VolumeMode VolumeMode() const override {
        return list_.Options.VolumeMode;
    }
    [[nodiscard]] int VolumePercent() const override;
    [[nodiscard]] double HeardVolume() const override;
    [[nodiscard]] bool CanGoPrevious() const override;
    [[nodiscard]] int ResumeMs() const override;

  private:
    struct Candidate {
        Artist* artist;
        Title* title;
    };
    // The next title, opened ahead, positioned, given its end and queued on channel 0.
    struct QueuedTitle {
        FSOUND_STREAM* stream = nullptr;
        Artist* artist = nullptr;
        Title* title = nullptr;
        // What it was queued with: a change of any of them queues it anew.
        std::string path;
        std::int32_t startOffset = 0;
        std::int32_t endOffset = 0;
        int level = 0;
        int lengthMs = 0;
        // Its position when queued; another position means that it has played.
        int startPosition = 0;
        double gain = 0;  // dB
    };

    void Emit(PlayerEvent event);
    // Takes in a change of titles that the sound library has made since the last look: the
    // queued next title has taken channel 0, so the player moves on to it as at a title's end
    // (without opening it again). Every operation does this first, so that it acts on the title
    // that is playing. True when there was a change.
    bool FollowSound();
    // The parts of the edits: before a title, or an artist with all its titles, is removed;
    // after the removal, a next title is drawn if there is none, and with no current title the
    // player stops and moves on.
    void ForgetRemovedTitle(const Title& title);
    void ForgetRemovedArtist(const Artist& artist);
    void AfterRemoval();
    // After the next title's data (file, offsets, volume, name) were edited: queued anew;
    // nextTitleChanged.
    void RefreshNextTitle();
    // After the current title's data were edited.
    void RefreshTitleTiming();
    // After the current title's file was changed: it starts again from its offset, or, when the
    // new file is missing, the player moves on.
    void RestartTitle();
    // After the list was replaced (the stream was stopped before): idle, and the next start
    // waits paused; listLoaded.
    void AfterListLoad();
    // DrawNextTitle without the event, for a move on, which tells of both titles itself. Titles
    // that failed in the move on are no candidates, nor is leaveOut while another one remains.
    void DrawCandidate(const Title* leaveOut = nullptr);
    // Runs only while a title is current; in memory, the caller tells and saves.
    void RotatePositions();
    // Where the move on gets the new current title's stream: opened (or taken from the queue)
    // and played, or adopted, since the library has already changed to the queued next title.
    enum class NextStream { play, adoptQueued };
    // The move on of AdvanceTitle and of a change of titles the library has made.
    bool MoveOn(NextStream stream);
    // Puts the current title on channel 0 (the queued stream where it was opened for it):
    // false when it cannot be opened or has nothing to play.
    bool PlayCurrent();
    // Opens the title positioned at its StartOffset with its end and gain set; nullptr when it
    // cannot be opened or has nothing to play. lengthMs gets its length, gain what was set.
    FSOUND_STREAM* OpenPositioned(const Title& title, bool startsNow, int& lengthMs, double& gain);
    // Opens the next title ahead and queues it, unless it is queued as it stands.
    void QueueNextTitle();
    // Stops channel 0 and closes the current stream; the queued one stays open, so that the move
    // on plays it without opening it again.
    void StopCurrent();
    // Closes the queued stream, which removes it from the queue.
    void DropQueued();
    // The queued stream, when it was opened for the title as it stands now (lengthMs gets its
    // length); else none, and the queued stream stays for QueueNextTitle to judge.
    FSOUND_STREAM* TakeQueued(const Title& title, int& lengthMs);
    // The queued stream, which has taken the channel, becomes the current title's.
    void AdoptQueued();
    // Some titles failed in a row: those whose files are missing (a drive gone) fail too, without
    // being tried one by one.
    void SkipMissingFiles();
    // The events of a started title: length, time, progress, volume.
    void TellStarted();
    // The level of the list's volume mode for the title (with one volume for all, the list's);
    // the level kept when the other modes have no title.
    [[nodiscard]] int LevelFor(const Title* title) const;
    // Sets the level for the current title and hands it to channel 0.
    void SendLevel();
    // After a change of the volume settings: the level for the current title (volumeChanged
    // when it has its own volume) and for the queued one.
    void RefreshLevels();
    // Whole seconds played since the current title's StartOffset, read from the sound output.
    [[nodiscard]] int PlayedSeconds() const;
    // What the time shows: while a seek is held, where the user has moved the title to.
    [[nodiscard]] int ShownSeconds() const;
    // Sets the open stream to that many milliseconds of the playable part (clamped to it, a
    // millisecond short of its end at most) and shows it; false without an open title.
    bool MoveWithinTitle(std::int64_t milliseconds);
    [[nodiscard]] int PlayableSecondsOf(const Title& title) const;
    void ShowTime(int elapsedSeconds);
    void ShowProgress(int seconds);
    // The two halves of Previous: back to the newest title before the interrupted one that
    // plays, or, with none, the interrupted one started again; the current title from its
    // StartOffset.
    void BackFrom(Artist& artist, Title& interrupted);
    void RestartFromStartOffset();

    TitleList& list_;
    const SoundTable& sound_;
    PlayerServices services_;
    RandomDraw draw_;
    std::vector<PlayerObserver*> observers_;

    // The playback state: the current title's stream, the next one queued, and what the user
    // holds.
    FSOUND_STREAM* stream_ = nullptr;
    QueuedTitle queued_;
    bool heldPaused_ = false;  // the user holds the title paused
    int lengthMs_ = 0;
    int playableSeconds_ = 0;
    int volumeLevel_ = 0;
    bool titleStarted_ = false;  // a title was started and plays or is held paused
    // A gesture on the position bar has made its first move; from its second move on it holds
    // the sound (the channel paused, whatever heldPaused_ says) until EndSeek.
    bool seekBegun_ = false;
    bool seekHeld_ = false;
    std::uint64_t seekCount_ = 0;
    // The user asked for sound, with the play button; a title that starts meanwhile plays.
    bool playRequested_ = false;
    bool listLoaded_ = false;
    std::uint64_t titleNumber_ = 0;
    int elapsedSeconds_ = 0;
    int progressSeconds_ = 0;

    // The titles started in this run, for Previous.
    PlayHistory history_;

    // The next title's position to go on from (ResumeAt), while it is the next title.
    struct Resume {
        const Artist* artist = nullptr;
        const Title* title = nullptr;
        int positionMs = 0;
    };
    Resume resume_;
    void DropResume() { resume_ = {}; }

    // Kept between draws, so that a draw over a large list allocates nothing.
    std::vector<Candidate> candidates_;
    // The titles that failed to play during the move on under way.
    std::unordered_set<const Title*> failed_;
};

}  // namespace tonvaro
