#include "ui/desktop_player.h"

#include <algorithm>
#include <limits>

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
        published.lengthMicroseconds = std::int64_t{view.PlayableMs()} * 1000;
        published.positionMicroseconds = std::int64_t{view.PositionMs()} * 1000;
        // Album and picture follow once found, without holding up the loop.
        if (const TitleArtwork* artwork = artwork_.For(published.track, title->Path)) {
            published.album = artwork->album;
            published.picturePath = artwork->picturePath;
        }
    }
    // While the bar is dragged (or was moved from the desktop) the position moves by the seek;
    // playing never moves it back, so a title that starts again from its offset is one too.
    const bool sameTrack = published.track == track_;
    if ((view.Seeking() && published.positionMicroseconds != positionMicroseconds_) ||
        (sameTrack && published.positionMicroseconds < positionMicroseconds_)) {
        ++seeks_;
    }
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
    gui_.PublishPlayerState(published);
}

void DesktopPlayer::Handle(const Event& event) {
    if (event.request == MediaRequest::raise) {
        program_.BringProgramForward();
        return;
    }
    if (!view_.ListLoaded()) {
        return;
    }
    PlayerControls& player = player_;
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
        case MediaRequest::seekBy: {
            // Whole seconds, as the bar has them; before the start is the start.
            const std::int64_t target =
                std::int64_t{view_.PositionMs()} * 1000 + event.microseconds;
            SeekToSeconds(target < 0 ? 0 : target / 1'000'000);
            break;
        }
        case MediaRequest::setPosition:
            SeekToSeconds(event.microseconds / 1'000'000);
            break;
        case MediaRequest::setVolume:
            player.SetHeardVolume(event.volume);
            break;
        case MediaRequest::raise:  // handled above
        case MediaRequest::quit:
            program_.EndWithSaving();
            break;
        case MediaRequest::none:
            break;
    }
}

void DesktopPlayer::SeekToSeconds(std::int64_t seconds) {
    // The player ends a seek beyond the end at the end. No mouse holds the seek: the next tick
    // ends it.
    player_.SeekTo(
        static_cast<int>(std::min<std::int64_t>(seconds, std::numeric_limits<int>::max())));
}

}  // namespace tonvaro
