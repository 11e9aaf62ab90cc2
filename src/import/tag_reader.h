// What an audio file says about itself: its head read by us, its tags with TagLib. The only place
// that sees TagLib.
#pragma once

#include <cstdint>
#include <string>

namespace tonvaro {

// UTF-8, as the tags hold them; empty where the file has no such tag. A tag with several values
// gives them joined with "; ".
struct FileTags {
    std::string artist;
    std::string albumArtist;
    std::string title;
};

struct MusicFile {
    enum class Kind { playable, notPlayable, unreadable };
    Kind kind = Kind::notPlayable;
    FileTags tags;  // for a playable file
};

// Reads a file the walk found, opened read-only and without waiting (a name that has become a
// FIFO is not waited for): unreadable when it cannot be opened or read, otherwise playable or not.
//
// Playable means: its first bytes, after an ID3v2 tag, are the header of a format TagLib reads
// (AudioFormat), and TagLib, reading it as that format, finds audio properties with a length, a
// sample rate and channels; so a picture or a text renamed to ".mp3", an empty file, a file of
// zeros and a video without sound are refused, and TagLib never searches a file for a header it
// does not start with. A file above kLargestTaggedFile is playable when its header describes sound
// (HeadDescribesSound), without tags, and so is an Ogg file whose end is no Ogg page. TagLib does
// not read three formats that the sound library plays: ADTS AAC (".aac"), AC-3 (".ac3") and
// Matroska audio (".mka"); these are taken by their extension when their first bytes are those of
// the format, without tags.
[[nodiscard]] MusicFile ReadMusicFile(const std::string& path);

}  // namespace tonvaro
