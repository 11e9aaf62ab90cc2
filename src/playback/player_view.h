// What a front end sees of the player: one read-only view of the playback and the events that
// say which part of it has just changed; and what a front end may ask of it, the controls a user
// has. The main window, the desktop's player widgets and any later front end need nothing else;
// the player names no window.
#pragma once

#include <cstdint>
#include <string>

#include "core/title_list.h"

namespace tonvaro {

// Each event is sent after the change, so the view already shows it. Events that follow one
// another in one operation come in the order of the operation (a move on: titleEnded,
// positionsChanged, then the save, then titleStarted and nextTitleChanged; the sound has changed
// before the first of them). A change of titles that the sound library makes by itself is
// published in the same order as one the player makes.
enum class PlayerEvent {
    // A list was loaded: nothing is current, nothing plays, and a title that starts now waits
    // paused (PlayRequested() is false). The times and the length read 0 and VolumePercent() is
    // the new list's; no other event tells of that.
    listLoaded,
    // The next title became the current one and was started: CurrentTitle(), and State() is
    // idle when its file could not be opened.
    titleStarted,
    // The player moves on from the current title, which counts as played; the rotation follows.
    titleEnded,
    // A move on found no title to play: nothing plays, the current title stays as it was.
    nothingToPlay,
    // A move on tried every title it could draw and none of them plays (missing, unreadable,
    // nothing to play): nothing plays, no title is current, and the next start, skip or list
    // load tries again.
    noTitlePlayable,
    nextTitleChanged,
    // The rotation positions of titles changed.
    positionsChanged,
    // The current title's data (name, offsets, volume) were edited and its timing refreshed.
    titleEdited,
    // PlayableSeconds() (and PlayableMs()).
    lengthChanged,
    // ElapsedSeconds(), the time shown for the title.
    timeChanged,
    // ProgressSeconds(), where the title stands or where the user has moved it to.
    progressChanged,
    // VolumePercent(), the volume that the list's mode sets for the current title.
    volumeChanged,
    // The list's standard volume changed, set through the title's volume with one volume for
    // all.
    globalVolumeChanged,
    // The user paused or resumed the title: State() and PlayRequested().
    pausedChanged,
    // PlayRequested() changed without a pause or a resume: the next start plays.
    playRequestChanged,
};

// The time text "%ii:%ss": minutes t div 60 (past 59 for an hour and more, "62:05"), seconds
// t mod 60; negative t is "00:00".
[[nodiscard]] std::string TimeText(int seconds);

enum class PlayState {
    idle,     // no title started since the list was loaded, or no title could be played
    playing,  // a title plays
    paused,   // a title is open and held paused by the user
};

class PlayerView {
  public:
    [[nodiscard]] virtual const Artist* CurrentArtist() const = 0;
    [[nodiscard]] virtual const Title* CurrentTitle() const = 0;
    [[nodiscard]] virtual const Artist* NextArtist() const = 0;
    [[nodiscard]] virtual const Title* NextTitle() const = 0;
    // A new number whenever a title becomes current or is started again; 0 before the first.
    [[nodiscard]] virtual std::uint64_t TitleNumber() const = 0;

    // True from the first loaded list on: until then the player can do nothing.
    [[nodiscard]] virtual bool ListLoaded() const = 0;
    [[nodiscard]] virtual PlayState State() const = 0;
    // A title's file is open (playing or paused); a position can be sought.
    [[nodiscard]] virtual bool TitleOpen() const = 0;
    // The user holds a seek (a drag of the position bar): the position is the user's, and the
    // title cannot end meanwhile.
    [[nodiscard]] virtual bool Seeking() const = 0;
    // How often the position was moved by a seek (the bar, its keys, the desktop), so that the
    // desktop hears of each.
    [[nodiscard]] virtual std::uint64_t SeekCount() const = 0;
    // The user asked for sound: a title that starts now plays; false, it starts paused.
    [[nodiscard]] virtual bool PlayRequested() const = 0;

    // Whole seconds of the current title: the elapsed time last taken, its playable length
    // (length minus both offsets, may be negative), and its progress.
    [[nodiscard]] virtual int ElapsedSeconds() const = 0;
    [[nodiscard]] virtual int PlayableSeconds() const = 0;
    [[nodiscard]] virtual int ProgressSeconds() const = 0;
    // The same, read from the sound output now, in milliseconds within the playable part; 0
    // while no title is open.
    [[nodiscard]] virtual int PositionMs() const = 0;
    [[nodiscard]] virtual int PlayableMs() const = 0;

    // The level last handed to the sound output (-1 .. 255 for 0 .. 100 %) and the list's
    // volume mode.
    [[nodiscard]] virtual int VolumeLevel() const = 0;
    [[nodiscard]] virtual tonvaro::VolumeMode VolumeMode() const = 0;
    // The percentage that sets the level in this mode: the list's standard volume with one
    // volume for all, otherwise the current title's volume (0 without a current title).
    [[nodiscard]] virtual int VolumePercent() const = 0;
    // The level as the share of full loudness that is heard, 0.0 (silent) .. 1.0.
    [[nodiscard]] virtual double HeardVolume() const = 0;

    // "Previous" has something to do: a title is open, or there is a title to go back to.
    [[nodiscard]] virtual bool CanGoPrevious() const = 0;

    // Where the next title goes on from when it starts (milliseconds of its playable part), as
    // the program last stopped in it; -1 when it starts from its beginning.
    [[nodiscard]] virtual int ResumeMs() const = 0;

  protected:
    ~PlayerView() = default;
};

// The user's controls of the playback; each acts as its control in the main window does.
class PlayerControls {
  public:
    // The play/pause button: starts the next title while idle, otherwise pauses or resumes.
    virtual void TogglePause() = 0;
    // "Wechseln": stops the title, if one is open, and moves on.
    virtual void SkipTitle() = 0;
    // "Previous": within the first seconds of a title back to the title played before it (the
    // interrupted one becomes the next title), later the current title again from its start.
    virtual void Previous() = 0;
    // "Zufallstitel": draws the next title anew.
    virtual void DrawNextTitle() = 0;
    // By hand; false, changing nothing, when the title's file is not present.
    virtual bool ChooseNextTitle(Artist& artist, Title& title) = 0;
    // The position bar, moved by the user to that many seconds of the playable part: a click or
    // a key is a step, a drag holds the sound until the bar is let go of (EndSeek). Beyond the
    // end is the end.
    virtual void SeekTo(int seconds) = 0;
    virtual void EndSeek() = 0;
    // The desktop's seeks, to the millisecond, each one step: by an offset (past the end the
    // title ends, before the start is the start), and to a position of the title with that
    // TitleNumber, unless another title is current by now.
    virtual void SeekBy(std::int64_t milliseconds) = 0;
    virtual void SeekTitleTo(std::uint64_t titleNumber, std::int64_t milliseconds) = 0;
    // The volume spin box's percentage (only while a title is current).
    virtual void SetTitleVolume(int value) = 0;
    // The same, for a share of full loudness as HeardVolume() gives it.
    virtual void SetHeardVolume(double heard) = 0;

  protected:
    ~PlayerControls() = default;
};

// The edits of the list that a front end makes (the management window and its dialogs). Each is
// one operation: the player first takes in a change of titles that the sound library has made,
// so that the edit is for the title as it plays, and then refreshes what the edit touches of
// the playback. The front end says what it changes and nothing about the order.
class PlayerEdits {
  public:
    // Writes the fields into the title (a new one too). A new file of the playing title starts
    // it again from its StartOffset, or moves on when the file is missing or does not play; new
    // offsets and volume take effect as it plays (titleEdited); a next title is queued anew
    // (nextTitleChanged).
    virtual void EditTitle(Title& title, const TitleFields& fields) = 0;
    // Removes the title at that index of the artist's run, or the artist with all its titles.
    // A next title that went is drawn anew; a playing title that went stops, and the player
    // moves on.
    virtual void RemoveTitle(Artist& artist, int index) = 0;
    virtual void RemoveArtist(Artist& artist) = 0;
    // The options of the list (maximum and last position, volume mode and standard volume,
    // keeping artists apart); a new volume takes effect at once.
    virtual void ChangeOptions(const ListOptions& options) = 0;
    // Position 0, from the title dialog (positionsChanged); nothing is written.
    virtual void ResetTitlePosition(Title& title) = 0;

  protected:
    ~PlayerEdits() = default;
};

class PlayerObserver {
  public:
    virtual void OnPlayerEvent(PlayerEvent event) = 0;

  protected:
    ~PlayerObserver() = default;
};

}  // namespace tonvaro
