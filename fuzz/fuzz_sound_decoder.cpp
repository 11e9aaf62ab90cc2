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
// The input's last byte picks the output rate. Most inputs play at their own rate (0), with no
// resampler: its set-up and its filter cost more than decoding a small file, and even a cleared
// resampler designs its filter again. One value in eight asks for 44.1 kHz, so that every rate
// the input claims also goes through the resamplers.
constexpr int kResampledRate = 44100;
constexpr unsigned kResampledOneIn = 8;

[[nodiscard]] int outputRateFor(const std::uint8_t* data, std::size_t size) {
    return size > 0 && data[size - 1] % kResampledOneIn == 0 ? kResampledRate : 0;
}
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
    const int rate = outputRateFor(data, size);
    if (tonvaro::sound::openNativeOr(tonvaro::sound::openDecoder, input.path().c_str(), rate,
                                     decoder) != tonvaro::sound::OpenStatus::ok) {
        return 0;
    }
    if (decoder->lengthFrames() < 0 || (rate != 0 && decoder->outputRate() != rate)) {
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
