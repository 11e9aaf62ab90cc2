// The edits of the list that touch the playback, each as one operation of the player.
#include <string_view>
#include <vector>

#include "playback/player.h"

namespace tonvaro {

void Player::EditTitle(Title& title, const TitleFields& fields) {
    // For the title as it plays now: a change of titles the sound library has made comes first.
    FollowSound();
    const bool fileChanged = fields.Path != title.Path;
    // The place it was left at belongs to the title as it was.
    if (&title == resume_.title) {
        DropResume();
    }
    static_cast<TitleFields&>(title) = fields;
    if (fileChanged) {
        const std::vector<bool> present = services_.filesPresent({title.Path});
        title.Format =
            !present.empty() && present.front() ? Availability::present : Availability::missing;
    }
    if (fileChanged && &title == list_.CurrentTitle()) {
        RestartTitle();
    }
    // A missing new file has moved the player on: the title is no longer current.
    if (&title == list_.CurrentTitle()) {
        RefreshTitleTiming();
    }
    // Its file, offsets or volume may have changed: it is queued anew.
    if (&title == list_.NextTitle()) {
        RefreshNextTitle();
    }
}

void Player::RemoveTitle(Artist& artist, int index) {
    const Title* title = list_.TitleOfArtist(artist, index);
    if (title == nullptr) {
        return;
    }
    ForgetRemovedTitle(*title);
    list_.RemoveTitle(artist, index);
    AfterRemoval();
}

void Player::RemoveArtist(Artist& artist) {
    ForgetRemovedArtist(artist);
    list_.RemoveArtist(artist);
    AfterRemoval();
}

void Player::ChangeOptions(const ListOptions& options) {
    FollowSound();
    ListOptions& current = list_.Options;
    const bool volumeChanged =
        options.VolumeMode != current.VolumeMode || options.GlobalVolume != current.GlobalVolume;
    // A lower MaxPos or the artist kept apart take effect with the next draw: the next title
    // stays, as the user has seen it announced.
    current = options;
    if (volumeChanged) {
        RefreshLevels();
        // With one volume for all the title's volume control shows the list's volume.
        if (current.VolumeMode == VolumeMode::oneForAll) {
            Emit(PlayerEvent::volumeChanged);
        }
    }
}

void Player::ReplaceList(const std::function<void(TitleList&)>& load) {
    // Nothing may refer to a title of the old list once it is gone.
    StopTitle();
    history_.Clear();
    load(list_);
    AfterListLoad();
    DrawNextTitle();
}

}  // namespace tonvaro
