// Loads any bytes as a title list, saves what was loaded and loads that again: whatever was
// loaded must save, no larger than SavedSize said, and what was saved must load.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/title_list_file.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size);
    tonvaro::TitleList list;
    if (tonvaro::LoadTitleList(list, input.path()) != tonvaro::LoadResult::loaded) {
        return 0;
    }
    const FuzzInputFile output(nullptr, 0);
    if (tonvaro::SaveTitleList(list, output.path()) != tonvaro::SaveResult::saved) {
        std::abort();
    }
    struct stat saved {};
    if (::stat(output.path().c_str(), &saved) != 0 ||
        static_cast<std::uint64_t>(saved.st_size) > tonvaro::SavedSize(list)) {
        std::abort();
    }
    tonvaro::TitleList again;
    if (tonvaro::LoadTitleList(again, output.path()) != tonvaro::LoadResult::loaded) {
        std::abort();
    }
    return 0;
}
