// "Data.dat": the video portals and the registered title lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// Returns false when the file could not be written; it then keeps its old content.
[[nodiscard]] bool WriteProgramData(const ProgramData& data,
                                    std::string_view path = kProgramDataFile);

}  // namespace tonvaro
