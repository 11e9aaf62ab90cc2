/*
 * Publishes a snapshot of the player's state to the desktop and turns the desktop's media requests
 * into calls on the player or the program. Publish fills a fresh state on each call and compares
 * it with the track, position and seek count kept from the previous one to detect jumps. Handle
 * keeps no state of its own; it reads the view to decide whether a request changes anything.
 */
#include "ui/desktop_player.h"

namespace tonvaro {

void DesktopPlayer::Publish() {
    DesktopPlayerState published;
    const PlayerView& view = view_;
    const bool listLoaded = view.ListLoaded();
    const Title* title = view.CurrentTitle();
    const Artist* artist = view.CurrentArtist();
    if (listLoaded && title != nullptr && artist != nullptr) {
        published.track = view.TitleNumber();
        published.artist = artist->Name;
        published.title = title->Titel;
        published.path = title->Path;
        // Widened before the multiplication: in 32 bits the product would overflow above 2,147,483
        // ms, about 35 minutes.
        published.lengthMicroseconds = std::int64_t{view.PlayableMs()} * 1000;
        published.positionMicroseconds = std::int64_t{view.PositionMs()} * 1000;
        // Album and picture follow once found, without holding up the loop.
        if (const TitleArtwork* artwork = artwork_.For(published.track, title->Path)) {
            published.album = artwork->album;
            published.picturePath = artwork->picturePath;
        }
    }
    // Seeks are counted by the player; playing never moves the position back, so a title that
    // starts again from its offset is a move too.
    const bool sameTrack = published.track == track_;
    // A counted seek and a backward move in the same pass raise the number once. For the same
    // track, going from 90,000,000 to 5,000,000 counts as a jump; a new track starting at 0 does
    // not. With no title, track and position are both 0.
    if (view.SeekCount() != playerSeeks_ ||
        (sameTrack && published.positionMicroseconds < positionMicroseconds_)) {
        ++seeks_;
    }
    // The remembered values are replaced after the comparison above; updating them earlier would
    // hide every jump.
    playerSeeks_ = view.SeekCount();
    track_ = published.track;
    positionMicroseconds_ = published.positionMicroseconds;
    published.seeks = seeks_;
    switch (view.State()) {
        case PlayState::idle:
            published.status = PlaybackStatus::stopped;
            break;
        case PlayState::playing:
            published.status = PlaybackStatus::playing;
            break;
        case PlayState::paused:
            published.status = PlaybackStatus::paused;
            break;
    }
    published.volume = view.HeardVolume();
    published.canPlay = published.canPause = published.canGoNext = listLoaded;
    published.canGoPrevious = listLoaded && view.CanGoPrevious();
    published.canSeek = listLoaded && view.TitleOpen();
    published.canSetVolume = listLoaded;
    published.canQuit = listLoaded;
    // A second start in this folder brings the player forward, also while only the chooser is
    // open.
    published.canRaise = true;
    // Sent on every call, even if nothing has changed since the last one.
    gui_.PublishPlayerState(published);
}

void DesktopPlayer::Handle(const Event& event) {
    // Comes before the check for a loaded list, so the window can be raised while no list is
    // loaded. All other requests are ignored until then, quit included.
    if (event.request == MediaRequest::raise) {
        program_.BringProgramForward();
        return;
    }
    if (!view_.ListLoaded()) {
        return;
    }
    PlayerControls& player = player_;
    // TogglePause is the one call for both directions, so play and pause test the state first.
    // Without that, a repeated pause would resume playback.
    const bool playing = view_.State() == PlayState::playing;
    switch (event.request) {
        case MediaRequest::playPause:
            player.TogglePause();
            break;
        case MediaRequest::play:
            if (!playing) {
                player.TogglePause();
            }
            break;
        // Stop acts exactly like pause: the title is not closed or rewound.
        case MediaRequest::pause:
        case MediaRequest::stop:
            if (playing) {
                player.TogglePause();
            }
            break;
        case MediaRequest::next:
            player.SkipTitle();
            break;
        case MediaRequest::previous:
            player.Previous();
            break;
        case MediaRequest::seekBy:
            // Requests carry microseconds and the player takes milliseconds: 1,500,000 becomes
            // 1500, and any fraction of a millisecond is dropped.
            player.SeekBy(event.microseconds / 1000);
            break;
        case MediaRequest::setPosition:
            // The track number from the request goes along with the position, so the player can
            // tell which title the position was meant for.
            player.SeekTitleTo(event.track, event.microseconds / 1000);
            break;
        case MediaRequest::setVolume:
            player.SetHeardVolume(event.volume);
            break;
        // This label shares the branch of quit, and just the early return at the top keeps a raise
        // from ending the program.
        case MediaRequest::raise:  // handled above
        case MediaRequest::quit:
            program_.EndWithSaving();
            break;
        case MediaRequest::none:
            break;
    }
}

}  // namespace tonvaro
