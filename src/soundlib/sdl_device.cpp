#include "sdl_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mixer.h"

namespace tonvaro::sound {

namespace {
constexpr int kMostRate = 192000;
constexpr int kChannels = 2;
// At most 50 ms a callback: long enough that a sound server wakes the player seldom, short enough
// that pause, seek and volume are heard within about a tenth of a second.
constexpr int kPeriodsPerSecond = 20;
// How often a device that does not open is tried again.
constexpr std::chrono::seconds kRetryInterval{3};
// The sound server's buffer for the stream. SDL asks PulseAudio (and PipeWire's pulse server) for
// one callback's worth, 46 ms, at which the server wakes some 250 times a second and spends more
// than the player. 100 ms let it wake half as often, and pause, seek and volume are still heard
// within about 0.1 s.
constexpr int kServerBufferMilliseconds = 100;
constexpr const char* kServerBufferVariable = "PULSE_LATENCY_MSEC";
// Playing out before the device closes: the callback with the fade, then what the server holds
// and a period more; never longer than the bound.
constexpr std::chrono::milliseconds kPlayOutBound{250};
constexpr std::chrono::milliseconds kPlayOutPoll{2};

// libpulse reads the variable while a stream connects: it is set around the open only, so that
// programs that the player starts do not inherit it, and a value of the user's own wins.
class ServerBufferRequest {
  public:
    ServerBufferRequest() : set_(std::getenv(kServerBufferVariable) == nullptr) {
        if (set_) {
            setenv(kServerBufferVariable, std::to_string(kServerBufferMilliseconds).c_str(), 0);
        }
    }
    ~ServerBufferRequest() {
        if (set_) {
            unsetenv(kServerBufferVariable);
        }
    }
    ServerBufferRequest(const ServerBufferRequest&) = delete;
    ServerBufferRequest& operator=(const ServerBufferRequest&) = delete;

  private:
    bool set_;
};

[[nodiscard]] bool known(uint16_t format, OutputFormat& out) {
    switch (format) {
        case AUDIO_F32SYS:
            out = OutputFormat::float32;
            return true;
        case AUDIO_S32SYS:
            out = OutputFormat::int32;
            return true;
        case AUDIO_S16SYS:
            out = OutputFormat::int16;
            return true;
        default:
            return false;
    }
}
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

int SdlDevice::periodFrames(int rate) {
    int frames = 1;
    while (frames * 2 <= rate / kPeriodsPerSecond) {
        frames *= 2;
    }
    return frames;
}

bool SdlDevice::start(int rate, Mixer& mixer) {
    rate_ = rate;
    mixer_ = &mixer;
    mixed_.resize(static_cast<size_t>(periodFrames(rate)) * kChannels);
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
    const OutputFormat format = self.format_.load(std::memory_order_acquire);
    const size_t bytesPerFrame = OutputConverter::bytesPerSample(format) * kChannels;
    auto frames = static_cast<size_t>(bytes) / bytesPerFrame;
    while (frames > 0) {
        const size_t chunk = std::min(frames, self.mixed_.size() / kChannels);
        self.mixer_->mix(self.mixed_.data(), static_cast<int>(chunk));
        self.converter_.convert(format, self.mixed_.data(), chunk * kChannels, stream);
        stream += chunk * bytesPerFrame;
        frames -= chunk;
    }
    self.periodsMixed_.fetch_add(1, std::memory_order_release);
}

uint32_t SdlDevice::openWith(uint16_t format, int allowedChanges) {
    SDL_AudioSpec wanted{};
    wanted.freq = rate_;
    wanted.format = format;
    wanted.channels = kChannels;
    wanted.samples = static_cast<Uint16>(periodFrames(rate_));
    wanted.callback = pull;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    const ServerBufferRequest serverBuffer;
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, allowedChanges);
    OutputFormat taken = OutputFormat::float32;
    if (device == 0 || !known(obtained.format, taken)) {
        if (device != 0) {
            SDL_CloseAudioDevice(device);
        }
        return 0;
    }
    format_.store(taken, std::memory_order_release);
    return device;
}

bool SdlDevice::openDevice() {
    // The best format the device takes (PulseAudio and PipeWire take float32); where it takes
    // none of the three, s16, which SDL converts. Rate and channels are never changed: SDL
    // converts them to whatever the device really runs at. The device opens paused, so the
    // callback first runs once device_ and format_ are set.
    SDL_AudioDeviceID device = openWith(AUDIO_F32SYS, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (device == 0) {
        device = openWith(AUDIO_S16SYS, 0);
    }
    if (device == 0) {
        return false;
    }
    device_.store(device, std::memory_order_release);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlDevice::playOut() {
    const uint64_t from = periodsMixed_.load(std::memory_order_acquire);
    const auto bound = std::chrono::steady_clock::now() + kPlayOutBound;
    while (periodsMixed_.load(std::memory_order_acquire) == from &&
           std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(kPlayOutPoll);
    }
    const auto held =
        std::chrono::milliseconds(kServerBufferMilliseconds + periodFrames(rate_) * 1000 / rate_);
    std::this_thread::sleep_until(std::min(bound, std::chrono::steady_clock::now() + held));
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
