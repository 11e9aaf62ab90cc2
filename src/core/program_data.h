// "Data.dat": the video portals and the registered title lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"

namespace tonvaro {

inline constexpr std::string_view kNoValue = "<no value>";
inline constexpr std::string_view kProgramDataFile = "Data.dat";

struct VideoSharingWebsite {
    std::string Name;
    std::string URL;
    std::int32_t ID = 0;
};

struct KnownList {
    std::string Name;
    std::string Path;
};

struct ProgramData {
    std::vector<VideoSharingWebsite> Portals;
    std::vector<KnownList> KnownLists;
};

// Leading groups named "VideoSharingWebsite..." are portals; every group after them is a known
// list, kept only when something other than a folder exists at its "Path". When the file
// cannot be read, returns false and leaves `data` as it was.
[[nodiscard]] bool ReadProgramData(ProgramData& data, std::string_view path = kProgramDataFile);
// An existing file is replaced only when it holds nothing, or when its first group line is a
// portal ("VideoSharingWebsite...") or a known list ("List..."), or when it has no group line
// and nothing but comments; any other file is refused and stays as it was. Only the file's
// first 16 KiB are read for this, and a file that they do not decide is refused.
[[nodiscard]] SaveResult WriteProgramData(const ProgramData& data,
                                          std::string_view path = kProgramDataFile);

}  // namespace tonvaro
