#include "sdl_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "mixer.h"

namespace tonvaro::sound {

namespace {
constexpr int kMostRate = 192000;
// About 46 ms a callback: long enough that a sound server wakes the player seldom, short enough
// that pause, seek and volume are heard within about a tenth of a second.
constexpr int kPeriodMilliseconds = 46;
// How often a device that does not open is tried again.
constexpr std::chrono::seconds kRetryInterval{3};
}  // namespace

bool SdlDevice::initialise() {
    if (audioInitialised_) {
        return true;
    }
    // The player keeps its own signal handling; the sound server lists it by its name.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tonvaro");
    audioInitialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audioInitialised_;
}

int SdlDevice::mixingRate(int least) const {
    SDL_AudioSpec format{};
    char* name = nullptr;
    // Drivers that cannot tell (disk, dummy, plain ALSA) play at the rate asked for.
    const bool known = audioInitialised_ && SDL_GetDefaultAudioInfo(&name, &format, 0) == 0;
    SDL_free(name);
    return mixingRate(least, known ? format.freq : 0);
}

int SdlDevice::mixingRate(int least, int deviceRate) {
    return std::max(least, std::min(deviceRate, kMostRate));
}

bool SdlDevice::start(int rate, Mixer& mixer) {
    rate_ = rate;
    mixer_ = &mixer;
    if (!audioInitialised_ || !openDevice()) {
        return false;
    }
    reopener_ = std::thread([this] { reopenWhenLost(); });
    return true;
}

void SdlDevice::pull(void* userdata, uint8_t* stream, int bytes) {
    auto& self = *static_cast<SdlDevice*>(userdata);
    if (SDL_GetAudioDeviceStatus(self.device_.load(std::memory_order_acquire)) !=
        SDL_AUDIO_PLAYING) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        {
            const std::lock_guard lock(self.mutex_);
            self.lost_ = true;
        }
        self.wake_.notify_all();
        return;
    }
    constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(int16_t));
    self.mixer_->mix(reinterpret_cast<int16_t*>(stream), bytes / kBytesPerFrame);
}

bool SdlDevice::openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = rate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(rate_ * kPeriodMilliseconds / 1000);
    wanted.callback = pull;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to whatever the device really runs at. The device opens
    // paused, so the callback first runs once device_ is set.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        return false;
    }
    device_.store(device, std::memory_order_release);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlDevice::closeDevice() {
    if (const uint32_t device = device_.load(std::memory_order_acquire); device != 0) {
        SDL_CloseAudioDevice(device);  // returns once the callback has finished
        device_.store(0, std::memory_order_release);
    }
}

void SdlDevice::reopenWhenLost() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || lost_; });
        while (!quit_ && lost_) {
            lock.unlock();
            closeDevice();
            const bool opened = openDevice();
            lock.lock();
            if (opened) {
                lost_ = false;
            } else {
                wake_.wait_for(lock, kRetryInterval, [this] { return quit_; });
            }
        }
        if (quit_) {
            return;
        }
    }
}

SdlDevice::~SdlDevice() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (reopener_.joinable()) {
        reopener_.join();
    }
    closeDevice();
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace tonvaro::sound
