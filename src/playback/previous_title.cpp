// "Previous": back to the title played before, or the current title from its start.
#include "playback/player.h"

namespace tonvaro {

bool Player::CanGoPrevious() const {
    const Title* current = list_.currentTitle();
    return current != nullptr && (stream_ != nullptr || history_.CanStepBack(current));
}

void Player::Previous() {
    FollowSound();
    Title* current = list_.currentTitle();
    if (current == nullptr) {
        return;
    }
    // A title that could not start has no position: it counts as just begun.
    if (PositionMs() < kPreviousWithinMs) {
        if (const std::optional<PlayHistory::Entry> before = history_.StepBack(current)) {
            BackTo(*before);
            return;
        }
    }
    RestartFromStartOffset();
}

void Player::BackTo(const PlayHistory::Entry& before) {
    // No rotation and no save: the interrupted title did not end, and no position changes.
    StopTitle();
    list_.SetNext(*list_.currentArtist(), *list_.currentTitle());
    list_.SetCurrent(*before.artist, *before.title);
    StartTitle();
    Emit(PlayerEvent::titleStarted);
    Emit(PlayerEvent::nextTitleChanged);
}

void Player::RestartFromStartOffset() {
    if (stream_ == nullptr) {
        return;
    }
    sound_.FSOUND_Stream_SetTime(stream_, list_.currentTitle()->StartOffset);
    ShowTime(0);
    ShowProgress(0);
}

}  // namespace tonvaro
