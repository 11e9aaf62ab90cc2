// What an audio file says about itself, read with TagLib. The only place that sees TagLib.
#pragma once

#include <optional>
#include <string>

namespace tonvaro {

// UTF-8, as the tags hold them; empty where the file has no such tag. A tag with several values
// gives them joined with "; ".
struct FileTags {
    std::string artist;
    std::string albumArtist;
    std::string title;
};

// The tags of a file the sound library can play, or std::nullopt for one it cannot.
//
// Playable means: TagLib knows the format (by the extension, or by the content when the extension
// says nothing) and reads audio properties with a length, a sample rate and channels, so a picture
// or a text renamed to ".mp3", an empty file and a video without sound are refused. TagLib does not
// read three formats that the sound library plays: ADTS AAC (".aac"), AC-3 (".ac3") and Matroska
// audio (".mka"); these are taken by their extension when their first bytes are those of the
// format, without tags.
[[nodiscard]] std::optional<FileTags> ReadPlayableFileTags(const std::string& path);

}  // namespace tonvaro
