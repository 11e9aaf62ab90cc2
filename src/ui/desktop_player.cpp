#include "ui/desktop_player.h"

#include <algorithm>
#include <cmath>

#include "ui/application.h"

namespace tonvaro {

int DesktopPlayer::PlayableMs() const {
    const PlaybackState& state = app_.player().State();
    const Title* title = app_.list().currentTitle();
    if (state.stream == nullptr || title == nullptr) {
        return 0;
    }
    return std::max(0, state.lengthMs - title->StartOffset - title->EndOffset);
}

int DesktopPlayer::PositionMs() const {
    const PlaybackState& state = app_.player().State();
    const Title* title = app_.list().currentTitle();
    if (state.stream == nullptr || title == nullptr) {
        return 0;
    }
    const int played = app_.sound().FSOUND_Stream_GetTime(state.stream) - title->StartOffset;
    return std::clamp(played, 0, PlayableMs());
}

void DesktopPlayer::Publish() {
    DesktopPlayerState published;
    const bool listLoaded = app_.mainWindow.IsOpen();
    const PlaybackState& playback = app_.player().State();
    const Title* title = app_.list().currentTitle();
    const Artist* artist = app_.list().currentArtist();
    if (title != title_ || playback.stream != stream_) {
        title_ = title;
        stream_ = playback.stream;
        track_ += 1;
    }
    if (listLoaded && title != nullptr && artist != nullptr) {
        published.track = track_;
        published.artist = artist->Name;
        published.title = title->Titel;
        published.path = title->Path;
        published.lengthMicroseconds = std::int64_t{PlayableMs()} * 1000;
        published.positionMicroseconds = std::int64_t{PositionMs()} * 1000;
    }
    // While the bar is dragged (or was moved from the desktop) the position moves by the seek.
    if (playback.seekMarker != 0 && published.positionMicroseconds != positionMicroseconds_) {
        ++seeks_;
    }
    positionMicroseconds_ = published.positionMicroseconds;
    published.seeks = seeks_;
    if (playback.active == 0) {
        published.status = PlaybackStatus::stopped;
    } else {
        published.status = playback.paused != 0 ? PlaybackStatus::paused : PlaybackStatus::playing;
    }
    // Levels -1 .. 255 are what is heard of 256 steps.
    published.volume = std::clamp((playback.volumeLevel + 1) / 256.0, 0.0, 1.0);
    published.canPlay = published.canPause = published.canGoNext = listLoaded;
    published.canSeek = listLoaded && playback.stream != nullptr;
    published.canSetVolume = listLoaded;
    published.canQuit = listLoaded;
    // A second start in this folder brings the player forward, also while only the chooser is
    // open.
    published.canRaise = true;
    app_.gui().PublishPlayerState(published);
}

void DesktopPlayer::Handle(const Event& event) {
    if (event.request == MediaRequest::raise) {
        const WindowId front = app_.mainWindow.IsOpen() ? app_.mainWindow.Id() : app_.chooser.Id();
        if (front != 0) {
            BringForward(app_.gui(), front);
        }
        return;
    }
    if (!app_.mainWindow.IsOpen()) {
        return;
    }
    Player& player = app_.player();
    const PlaybackState& playback = player.State();
    const bool playing = playback.active != 0 && playback.paused == 0;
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
        case MediaRequest::seekBy: {
            // Whole seconds, as the bar has them; before the start is the start.
            const std::int64_t target = std::int64_t{PositionMs()} * 1000 + event.microseconds;
            SeekToSeconds(target < 0 ? 0 : target / 1'000'000);
            break;
        }
        case MediaRequest::setPosition:
            SeekToSeconds(event.microseconds / 1'000'000);
            break;
        case MediaRequest::setVolume:
            SetVolume(event.volume);
            break;
        case MediaRequest::raise:  // handled above
        case MediaRequest::quit:
            app_.EndWithSaving();
            break;
        case MediaRequest::none:
            break;
    }
}

void DesktopPlayer::SeekToSeconds(std::int64_t seconds) {
    if (app_.player().State().stream == nullptr) {
        return;
    }
    // The bar ends at the playable seconds; a move beyond the end ends the title as a drag to the
    // end does. No mouse holds the seek: the next tick ends it.
    const int bar = static_cast<int>(
        std::min<std::int64_t>(seconds, std::max(0, app_.player().State().playableSeconds)));
    app_.mainWindow.SetPositionBarValue(bar);
    app_.player().SeekTo(bar);
}

void DesktopPlayer::SetVolume(double heard) {
    // The volume spin box's percentage that gives this level in the list's volume mode.
    const ListOptions& options = app_.list().Options;
    double percent = heard * 100.0;
    if (options.VolumeMode == 0) {
        const double global = options.GlobalVolume;
        percent = (heard * 256.0 - global) * 100.0 / (256.0 - global);
    }
    const int value = std::clamp(static_cast<int>(std::lround(percent)), 0, 100);
    app_.mainWindow.SetVolumeSpin(value);
    app_.player().SetTitleVolume(value);
}

}  // namespace tonvaro
