// The current title's album and picture for the desktop, looked up off the main loop's thread:
// reading tags and writing a picture can take a while on a slow disk, and the loop must never
// wait for it.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "import/title_artwork.h"

namespace tonvaro {

class ArtworkLookup {
  public:
    using Find = std::function<TitleArtwork(const std::string& path)>;

    // find runs on a thread of its own; by default FindTitleArtwork with the user's cache folder.
    explicit ArtworkLookup(Find find = {});
    // Waits for a lookup that is still running.
    ~ArtworkLookup() = default;
    ArtworkLookup(const ArtworkLookup&) = delete;
    ArtworkLookup& operator=(const ArtworkLookup&) = delete;

    // Asked once per pass with the current track (a new number for every title that becomes
    // current) and its path: the artwork once its lookup has finished, nullptr until then. Never
    // waits. One lookup runs at a time; a track that is no longer asked for when its lookup ends
    // is forgotten, and the one asked for then starts.
    [[nodiscard]] const TitleArtwork* For(std::uint64_t track, const std::string& path);

  private:
    struct Found {
        std::uint64_t track = 0;
        TitleArtwork artwork;
    };

    Find find_;
    std::future<Found> running_;
    std::optional<Found> found_;
};

}  // namespace tonvaro
