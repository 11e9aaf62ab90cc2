// Reads any bytes as a file of the music collection, as the importer does: the head reader must
// stay within its bytes, and TagLib sees only files whose head is a format's header. The first
// byte picks the name's extension, since three formats are taken only by theirs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "import/tag_reader.h"
#include "small_quarantine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::string, 5> kSuffixes{"", ".mp3", ".aac", ".ac3", ".mka"};
    const std::string& suffix = size == 0 ? kSuffixes[0] : kSuffixes[data[0] % kSuffixes.size()];
    const FuzzInputFile input(data, size, suffix);
    (void)tonvaro::ReadMusicFile(input.path());
    return 0;
}
