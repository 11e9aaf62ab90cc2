#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio_source.h"

namespace tonvaro::sound {

// The FFmpeg decoder: an AudioSource for whatever FFmpeg can demux and decode.
class Decoder final : public AudioSource {
  public:
    [[nodiscard]] static OpenStatus open(const char* path, int outputRate,
                                         std::unique_ptr<Decoder>& out);
    ~Decoder() override;

    [[nodiscard]] int outputRate() const override;
    [[nodiscard]] int64_t lengthFrames() const override;
    [[nodiscard]] bool lengthWasScanned() const override;
    [[nodiscard]] bool decodeMore(std::vector<float>& out) override;
    [[nodiscard]] bool seek(int64_t frame) override;

    struct State;

  private:
    explicit Decoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Decoder::open as a DecoderFactory: what the decoder module hands out, and what tests and
// benchmarks give an engine that decodes in the same program.
[[nodiscard]] OpenStatus openDecoder(const char* path, int outputRate,
                                     std::unique_ptr<AudioSource>& out);

}  // namespace tonvaro::sound
