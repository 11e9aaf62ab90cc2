// What the desktop shows of a title beside its name: the album, from the file's tags, and a
// picture, embedded in the file or lying beside it. Reads files and may write one picture into
// the cache folder; it touches no program state, so it can run on a thread of its own.
#pragma once

#include <cstddef>
#include <string>

namespace tonvaro {

struct TitleArtwork {
    std::string album;        // Windows-1252, as the list stores tag texts; empty without one
    std::string picturePath;  // absolute, file-system bytes; empty without a picture
    friend bool operator==(const TitleArtwork&, const TitleArtwork&) = default;
};

// The folder for pictures taken out of files: $XDG_CACHE_HOME/tonvaro, or ~/.cache/tonvaro where
// XDG_CACHE_HOME is unset or not absolute; empty when neither can be found.
[[nodiscard]] std::string DefaultPictureCacheFolder();

inline constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;

// The artwork of the audio file at path (absolute, or relative to the working directory).
//
// The picture is the one the tags embed (an ID3v2 APIC frame in MP3, WAV and AIFF files, a FLAC
// or Ogg picture block, MP4's covr, WMA's WM/Picture; the front cover before any other), written
// once into cacheFolder (created when missing) under a name made of the file's path, size and
// modification time, so that a changed file gets a new picture and an unchanged one reuses it.
// Without an embedded picture (or without a cache folder) it is a cover.jpg or folder.jpg, also
// .jpeg or .png, in any letter case, beside the file. Embedded data that is no JPEG, PNG, GIF,
// WebP or BMP picture, or larger than kMaxPictureBytes, is no picture. A file that is missing
// or unreadable has no artwork.
[[nodiscard]] TitleArtwork FindTitleArtwork(const std::string& path,
                                            const std::string& cacheFolder);

}  // namespace tonvaro
