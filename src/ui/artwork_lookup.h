// The current title's album and picture for the desktop, looked up off the main loop's thread:
// reading tags and writing a picture can take a while on a slow disk, and the loop must never
// wait for it, nor must closing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "import/title_artwork.h"

namespace tonvaro {

class ArtworkLookup {
  public:
    using Find = std::function<TitleArtwork(const std::string& path)>;

    // find runs on a thread of its own; by default FindTitleArtwork with the user's cache folder.
    explicit ArtworkLookup(Find find = {});
    // Never waits: a lookup still running is abandoned, and its thread ends on its own, touching
    // nothing of this object (only a copy of find and what it shares with it).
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
    // What the lookup's thread hands over; it keeps this alive as long as it runs.
    struct Handover;

    [[nodiscard]] bool TakeFound();

    Find find_;
    std::shared_ptr<Handover> running_;  // the lookup under way, if any
    std::optional<Found> found_;
};

}  // namespace tonvaro
