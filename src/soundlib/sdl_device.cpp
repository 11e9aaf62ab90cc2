#include "sdl_device.h"

#include <SDL.h>

#include "mixer.h"

namespace tonvaro::sound {

namespace {
// 512 frames: 16 ms at 32 kHz, so a volume change is heard within about 20 ms.
constexpr Uint16 kCallbackFrames = 512;

void pull(void* userdata, Uint8* stream, int bytes) {
    constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(int16_t));
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<int16_t*>(stream), bytes / kBytesPerFrame);
}
}  // namespace

bool SdlDevice::open(int rate, Mixer& mixer) {
    // The player keeps its own signal handling; the sound server lists it by its name.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tonvaro");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    audioInitialised_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kCallbackFrames;
    wanted.callback = pull;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to whatever the device really runs at.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // returns once the callback has finished
        device_ = 0;
    }
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
    }
}

SdlDevice::~SdlDevice() {
    close();
}

}  // namespace tonvaro::sound
