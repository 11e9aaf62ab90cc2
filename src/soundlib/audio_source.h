#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tonvaro::sound {

// Outcome of opening a file, in the library's terms (mapped to error codes by the API layer).
// noDecoder: the decoder module could not be loaded, so no file can be opened.
enum class OpenStatus { ok, notFound, unknownFormat, unreadable, outOfMemory, noDecoder };

// What a stream plays: one file decoded to interleaved stereo float32 at a fixed output rate, on
// the thread that calls it. Each sample is the file's integer sample divided by 2^(bits-1): s16
// by 32768, 24-bit content (as s32) by 2^31, so that 16- and 24-bit samples are exact in float;
// decoders that produce floats hand them on as they are (they may exceed 1.0). Frame positions are
// output frames counted from the first decoded sample; seeking is sample-accurate on that timeline.
// Not thread-safe: one caller at a time. The engine knows sources only through this interface, so
// that the code that decodes (and the libraries it needs) can live in a module of its own.
class AudioSource {
  public:
    AudioSource() = default;
    virtual ~AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    [[nodiscard]] virtual int outputRate() const = 0;
    // Length in output frames: the decoded sample count, scanned where the container estimates.
    [[nodiscard]] virtual int64_t lengthFrames() const = 0;
    // Whether opening had to scan the packets to find the length.
    [[nodiscard]] virtual bool lengthWasScanned() const = 0;

    // Appends the next decoded frames (a packet's worth or so) to out; false once the end of the
    // stream is reached and nothing more was appended. A damaged packet is skipped.
    [[nodiscard]] virtual bool decodeMore(std::vector<float>& out) = 0;

    // Positions the stream so that the next frame decoded is the one at frame; false if the file
    // cannot be positioned (the stream is then at its end).
    [[nodiscard]] virtual bool seek(int64_t frame) = 0;
};

// Opens path as a source at outputRate (0: the file's own rate, so that nothing is resampled);
// out is set exactly when the result is ok.
using DecoderFactory =
    std::function<OpenStatus(const char* path, int outputRate, std::unique_ptr<AudioSource>& out)>;

}  // namespace tonvaro::sound
