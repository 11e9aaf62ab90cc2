#pragma once

#include <cstdint>

namespace tonvaro::sound {

class Mixer;

// The system's default output through SDL2, pulling from the mixer in SDL's callback thread.
class SdlDevice {
  public:
    SdlDevice() = default;
    ~SdlDevice();
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    // Opens at rate Hz, stereo s16, and starts the callback; false when no device opens. Safe to
    // destroy after a failed open.
    [[nodiscard]] bool open(int rate, Mixer& mixer);

  private:
    void close();
    uint32_t device_ = 0;
    bool audioInitialised_ = false;
};

}  // namespace tonvaro::sound
