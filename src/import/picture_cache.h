// The folder that keeps the pictures taken out of audio files. It lies in the user's own cache
// folder, where another program of the user, or a link planted there, could point a name
// anywhere: nothing in it is followed through a link, and only what the user owns is used.
#pragma once

#include <string>
#include <string_view>

namespace tonvaro {

class PictureCache {
  public:
    // Opens the folder, created (mode 0700, its parents as needed) when missing. It is not used
    // when it is a link, no folder, not the user's own, or writable by others; one readable by
    // others is made the user's alone.
    explicit PictureCache(const std::string& folder);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    ~PictureCache();

    [[nodiscard]] bool Usable() const { return fd_ >= 0; }
    // The path of the picture stored under `name` when that is a regular file of the user's own
    // (not a link); empty otherwise.
    [[nodiscard]] std::string Stored(std::string_view name) const;
    // Stores `bytes` under `name`, through a new file renamed over whatever had the name (a link
    // there is replaced, not followed), and returns its path; empty when that fails.
    [[nodiscard]] std::string Store(std::string_view name, std::string_view bytes) const;

  private:
    std::string folder_;
    int fd_ = -1;
};

}  // namespace tonvaro
