// Opens any bytes as audio the way the sound library does (the native decoders first, FFmpeg for
// what they leave), decodes a little, seeks and decodes again: whatever the decoding libraries
// make of a file, the library's own handling of it must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "decoder.h"
#include "fuzz_input_file.h"
#include "native_decoder.h"
#include "small_quarantine.h"

namespace {
// The seeds' rate, so that most inputs play without a resampler, whose set-up costs more than
// decoding a small file; inputs that claim another rate still take one.
constexpr int kRate = 44100;
// A few packets' worth after each position: enough to run every step of the decoding loop.
constexpr size_t kMostSamples = 2 * 4096;

void DecodeSome(tonvaro::sound::AudioSource& decoder) {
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
    std::unique_ptr<tonvaro::sound::AudioSource> decoder;
    if (tonvaro::sound::openNativeOr(tonvaro::sound::openDecoder, input.path().c_str(), kRate,
                                     decoder) != tonvaro::sound::OpenStatus::ok) {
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
