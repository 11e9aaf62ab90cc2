// Reads any bytes and walks every group and key, with lookups of the names it finds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/preference_reader.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size);
    tonvaro::PreferenceFileReader file;
    if (!file.OpenForReading(input.path())) {
        return 0;
    }
    std::size_t seen = 0;
    do {
        seen += file.GroupName().size();
        file.StartKeys();
        while (file.NextKey()) {
            const std::string name(file.KeyName());
            seen += file.KeyValue().size();
            seen += file.ReadText(name, "").size();
            seen += static_cast<std::size_t>(file.ReadNumber(name, 0) & 1);
        }
    } while (file.NextGroup());
    return seen == SIZE_MAX ? 1 : 0;
}
