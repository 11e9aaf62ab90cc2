// Where the program stopped: the list that was loaded, and the title that played or was paused
// with its position, in a small file of the user's state folder, so that the next start goes on
// from there. Not in the list or in "Data.dat": the place changes with every run and belongs to
// the user, not to the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_file.h"

namespace tonvaro {

struct ResumePoint {
    std::string folder;  // the working folder it belongs to (absolute, file-system bytes)
    std::string list;    // the `Path` of the known list that was loaded
    // The title, as it was when the program ended; without one only the list is remembered.
    bool hasTitle = false;
    std::string artist;  // Windows-1252
    std::string title;   // Windows-1252
    std::string path;    // file-system bytes
    std::int32_t startOffset = 0;
    std::int32_t endOffset = 0;
    std::int32_t positionMs = 0;  // within the playable part
    friend bool operator==(const ResumePoint&, const ResumePoint&) = default;
};

// $XDG_STATE_HOME/tonvaro/resume.ini where XDG_STATE_HOME is an absolute path, as the XDG base
// directories say, else $HOME/.local/state/tonvaro/resume.ini; none without either.
[[nodiscard]] std::optional<std::string> ResumeFilePath(const char* stateHome, const char* home);

// False, leaving the point as it was, when there is no such file or it holds no point.
[[nodiscard]] bool ReadResumePoint(std::string_view file, ResumePoint& point);
// Replaces the file atomically; its folder is made when missing.
[[nodiscard]] SaveResult WriteResumePoint(std::string_view file, const ResumePoint& point);

}  // namespace tonvaro
