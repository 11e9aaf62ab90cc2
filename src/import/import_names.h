// How the texts of imported files become the list's texts: tags and file names are Unicode (or
// file-system bytes), the list holds Windows-1252, and artist names are group names of the list
// file.
#pragma once

#include <string>
#include <string_view>

namespace tonvaro {

// The artist of a file whose tags and folder give no name.
inline constexpr std::string_view kUnnamedArtist = "Unbenannt";

// A tag's UTF-8 text as the list stores it: a line break (CR, LF or CR LF) and every other control
// character become one blank, characters that Windows-1252 cannot hold become "?", blanks at both
// ends are removed (the list file would drop them when read back), and a text longer than
// kMaxNameLength characters is cut there.
[[nodiscard]] std::string TextOfTag(std::string_view utf8);

// The same for a name taken from the file system (file-system bytes, shown as the GUI shows paths:
// UTF-8, or Windows-1252 where the bytes are not valid UTF-8).
[[nodiscard]] std::string TextOfFileName(std::string_view bytes);

// A Windows-1252 name changed so that the list file can store it as an artist's group: "]" would
// end the group name, so it becomes ")"; a name equal to "Optionen" apart from A-Z case would fall
// into the options group, so " (Interpret)" is appended. Line breaks become blanks and blanks at
// both ends are removed, as the artist dialog does. An empty name stays empty.
[[nodiscard]] std::string StorableArtistName(std::string_view name);

// The last part of a path without its extension ("/a/b/Song.live.mp3" gives "Song.live"); a name
// that begins with its only dot keeps it (".mp3" stays ".mp3").
[[nodiscard]] std::string_view FileNameStem(std::string_view path);

// The name of the folder the path's last part lies in ("/a/b/Song.mp3" gives "b"); empty for a
// file in the root folder.
[[nodiscard]] std::string_view FolderName(std::string_view path);

}  // namespace tonvaro
