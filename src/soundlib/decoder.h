#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tonvaro::sound {

// Outcome of opening a file, in the library's terms (mapped to error codes by the API layer).
enum class OpenStatus { ok, notFound, unknownFormat, unreadable, outOfMemory };

// Decodes one file to interleaved stereo signed 16-bit at a fixed output rate, on the thread that
// calls it. Frame positions are output frames counted from the first decoded sample; seeking is
// sample-accurate on that timeline. Not thread-safe: one caller at a time.
class Decoder {
  public:
    [[nodiscard]] static OpenStatus open(const char* path, int outputRate,
                                         std::unique_ptr<Decoder>& out);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    [[nodiscard]] int outputRate() const;
    // Length in output frames: the decoded sample count, scanned where the container estimates.
    [[nodiscard]] int64_t lengthFrames() const;
    // Whether opening had to scan the packets to find the length.
    [[nodiscard]] bool lengthWasScanned() const;

    // Appends the next decoded frames (a packet's worth or so) to out; false once the end of the
    // stream is reached and nothing more was appended. A damaged packet is skipped.
    [[nodiscard]] bool decodeMore(std::vector<int16_t>& out);

    // Positions the stream so that the next frame decoded is the one at frame; false if the file
    // cannot be positioned (the stream is then at its end).
    [[nodiscard]] bool seek(int64_t frame);

    struct State;

  private:
    explicit Decoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tonvaro::sound
