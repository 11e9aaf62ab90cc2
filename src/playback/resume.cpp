// Going on where the program stopped: the next title with the position it had at the end.
#include "playback/player.h"

namespace tonvaro {

void Player::ResumeAt(Artist& artist, Title& title, int positionMs) {
    FollowSound();
    if (title.Format != Availability::present || positionMs < 0) {
        return;
    }
    list_.SetNext(artist, title);
    resume_ = {&artist, &title, positionMs};
    QueueNextTitle();
    Emit(PlayerEvent::nextTitleChanged);
}

int Player::ResumeMs() const {
    const bool pending = resume_.title != nullptr && resume_.title == list_.NextTitle();
    return pending ? resume_.positionMs : -1;
}

}  // namespace tonvaro
