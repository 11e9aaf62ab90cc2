// Opens any bytes as audio the way the sound library does, decodes a little, seeks and decodes
// again: whatever FFmpeg makes of a file, the library's own handling of it must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "decoder.h"
#include "fuzz_input_file.h"

namespace {
constexpr int kRate = 32000;
constexpr size_t kMostSamples = 2 * kRate * 4;  // a few seconds keep each input quick

void DecodeSome(tonvaro::sound::Decoder& decoder) {
    std::vector<float> samples;
    while (samples.size() < kMostSamples && decoder.decodeMore(samples)) {
    }
    if (samples.size() % 2 != 0) {
        std::abort();  // frames are always whole stereo pairs
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size);
    std::unique_ptr<tonvaro::sound::Decoder> decoder;
    if (tonvaro::sound::Decoder::open(input.path().c_str(), kRate, decoder) !=
        tonvaro::sound::OpenStatus::ok) {
        return 0;
    }
    if (decoder->lengthFrames() < 0) {
        std::abort();
    }
    DecodeSome(*decoder);
    if (decoder->seek(decoder->lengthFrames() / 2)) {
        DecodeSome(*decoder);
    }
    if (decoder->seek(0)) {
        DecodeSome(*decoder);
    }
    return 0;
}
