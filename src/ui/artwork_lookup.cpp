#include "ui/artwork_lookup.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace tonvaro {

struct ArtworkLookup::Handover {
    std::mutex mutex;
    std::optional<Found> found;
};

ArtworkLookup::ArtworkLookup(Find find) : find_(std::move(find)) {
    if (!find_) {
        find_ = [cache = DefaultPictureCacheFolder()](const std::string& path) {
            return FindTitleArtwork(path, cache);
        };
    }
}

// Whether the running lookup has ended; its artwork is then in found_.
bool ArtworkLookup::TakeFound() {
    const std::lock_guard lock(running_->mutex);
    if (!running_->found) {
        return false;
    }
    found_ = std::move(running_->found);
    return true;
}

const TitleArtwork* ArtworkLookup::For(std::uint64_t track, const std::string& path) {
    if (running_ && TakeFound()) {
        running_.reset();
    }
    if (found_ && found_->track == track) {
        return &found_->artwork;
    }
    if (!running_) {
        auto handover = std::make_shared<Handover>();
        try {
            // Detached, so that neither this object nor the program waits for it at its end.
            std::thread([handover, find = find_, track, path] {
                Found found{track, {}};
                try {
                    found.artwork = find(path);
                } catch (const std::exception&) {
                    // No artwork then; nobody would catch it on this thread.
                }
                const std::lock_guard lock(handover->mutex);
                handover->found = std::move(found);
            }).detach();
            running_ = std::move(handover);
        } catch (const std::system_error&) {
            // No thread to be had now: asked again at the next pass.
        }
    }
    return nullptr;
}

}  // namespace tonvaro
