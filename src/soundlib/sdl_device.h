#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "output_converter.h"

namespace tonvaro::sound {

class Mixer;

// The system's default output through SDL2, pulling from the mixer in SDL's callback thread.
// A lost device (the sound server restarted, a headset unplugged) is reopened by a thread of the
// device's own: at once, then every few seconds. SDL goes on calling a lost device's callback at
// its pace; the callback then writes silence instead of pulling the mixer, so every position
// stands where the sound stopped and playing goes on from there, and wakes that thread. After
// initialise() only that thread opens and closes devices, until the destructor has stopped it.
class SdlDevice {
  public:
    SdlDevice() = default;
    // Stops the reopening thread, closes the device and SDL's audio.
    ~SdlDevice();
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    // Starts SDL's audio (once); false without a usable driver.
    [[nodiscard]] bool initialise();
    // The rate to mix at for a caller that asks for at least least Hz: the default device's own
    // rate where SDL reports one that is higher (up to 192 kHz), so that music reaches the sound
    // server at its own rate; else least. After initialise().
    [[nodiscard]] int mixingRate(int least) const;
    [[nodiscard]] static int mixingRate(int least, int deviceRate);

    // Frames a callback at rate: the largest power of two at most 50 ms long (2048 at 44.1 and
    // 48 kHz). SDL's dummy driver paces other sizes too slowly.
    [[nodiscard]] static int periodFrames(int rate);

    // Opens the default device at rate Hz, stereo, in the best sample format it takes (float32,
    // else s32, else s16; SDL converts rate and channels where the device differs), starts
    // pulling from mixer and the reopening thread; false when no device opens.
    [[nodiscard]] bool start(int rate, Mixer& mixer);

    // After the mixer stopped: waits until the next callback has mixed the fade and then for what
    // the sound server holds (at most 250 ms in all), so that closing the device cuts nothing
    // that sounds.
    void playOut();

  private:
    static void pull(void* userdata, uint8_t* stream, int bytes);
    void reopenWhenLost();
    [[nodiscard]] bool openDevice();
    // SDL_OpenAudioDevice with wanted; the device, 0 if none opened.
    [[nodiscard]] uint32_t openWith(uint16_t format, int allowedChanges);
    void closeDevice();

    int rate_ = 0;
    Mixer* mixer_ = nullptr;
    std::atomic<uint32_t> device_{0};  // 0 while none is open
    // The open device's format: set before its callback first runs.
    std::atomic<OutputFormat> format_{OutputFormat::float32};
    // Owned by the callback.
    std::vector<float> mixed_;
    OutputConverter converter_;
    std::atomic<uint64_t> periodsMixed_{0};
    bool audioInitialised_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool lost_ = false;
    bool quit_ = false;
    std::thread reopener_;
};

}  // namespace tonvaro::sound
