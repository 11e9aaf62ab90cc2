/*
 * Polls a lookup on another thread: a finished future is moved into the stored result, which is
 * handed out while its track number matches the one asked for.
 */
#include "ui/artwork_lookup.h"

#include <chrono>
#include <utility>

namespace tonvaro {

ArtworkLookup::ArtworkLookup(Find find) : find_(std::move(find)) {
    if (!find_) {
        find_ = [cache = DefaultPictureCacheFolder()](const std::string& path) {
            return FindTitleArtwork(path, cache);
        };
    }
}

const TitleArtwork* ArtworkLookup::For(std::uint64_t track, const std::string& path) {
    if (running_.valid() &&
        running_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        found_ = running_.get();
    }
    if (found_ && found_->track == track) {
        return &found_->artwork;
    }
    if (!running_.valid()) {
        // The task holds copies, so it touches no member.
        running_ = std::async(std::launch::async, [find = find_, track, path] {
            return Found{track, find(path)};
        });
    }
    return nullptr;
}

}  // namespace tonvaro
