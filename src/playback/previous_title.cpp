// "Previous": back to the title played before, or the current title from its start.
#include <optional>

#include "playback/player.h"

namespace tonvaro {

bool Player::CanGoPrevious() const {
    const Title* current = list_.CurrentTitle();
    return current != nullptr && (stream_ != nullptr || history_.CanStepBack(current));
}

void Player::Previous() {
    FollowSound();
    Title* current = list_.CurrentTitle();
    if (current == nullptr) {
        return;
    }
    // A title that could not start has no position: it counts as just begun.
    if (PositionMs() < kPreviousWithinMs && history_.CanStepBack(current)) {
        BackFrom(*list_.CurrentArtist(), *current);
        return;
    }
    RestartFromStartOffset();
}

void Player::BackFrom(Artist& artist, Title& interrupted) {
    // No rotation and no save: the interrupted title did not end, and no position changes.
    Artist* const nextArtist = list_.NextArtist();
    Title* const nextTitle = list_.NextTitle();
    StopTitle();
    list_.SetNext(artist, interrupted);
    // A title before that does not play (its file is gone) is passed over, as a move on passes
    // over it, and leaves the history: the one before it is tried.
    const Title* from = &interrupted;
    while (const std::optional<PlayHistory::Entry> before = history_.StepBack(from)) {
        list_.SetCurrent(*before->artist, *before->title);
        if (StartTitle()) {
            Emit(PlayerEvent::titleStarted);
            Emit(PlayerEvent::nextTitleChanged);
            return;
        }
        history_.Forget(*before->title);
        from = nullptr;
    }
    // None plays: the interrupted title starts again, with the next title it had.
    list_.SetCurrent(artist, interrupted);
    if (nextTitle != nullptr) {
        list_.SetNext(*nextArtist, *nextTitle);
    } else {
        list_.ClearNext();
    }
    history_.Played(artist, interrupted);
    if (StartTitle()) {
        Emit(PlayerEvent::titleStarted);
        Emit(PlayerEvent::nextTitleChanged);
    } else {
        AdvanceTitle();  // nor does it play any more: moved on from, as at its end
    }
}

void Player::RestartFromStartOffset() {
    if (stream_ == nullptr) {
        return;
    }
    sound_.FSOUND_Stream_SetTime(stream_, list_.CurrentTitle()->StartOffset);
    ShowTime(0);
    ShowProgress(0);
}

}  // namespace tonvaro
