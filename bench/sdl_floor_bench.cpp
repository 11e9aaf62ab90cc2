// The least an SDL2 player pays on the sound server: sdl_floor_bench SECONDS [FRAMES] opens the
// default device at 32 kHz stereo s16 with FRAMES a callback (default 2048) and a callback that
// writes silence, and prints the CPU and wake-ups of SECONDS of it (after a second of start-up),
// measured as sound_server_bench measures the library.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "process_usage.h"

namespace {
void silence(void* /*userdata*/, Uint8* stream, int bytes) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
}
}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 2048;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 32000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = silence;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::fprintf(stderr, "no device: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(device, 0);
    SDL_Delay(1000);
    const double cpu = tonvaro::bench::cpuSeconds();
    const long long switches = tonvaro::bench::voluntarySwitches();
    SDL_Delay(static_cast<Uint32>(seconds) * 1000);
    const double used = tonvaro::bench::cpuSeconds() - cpu;
    const long long woken = tonvaro::bench::voluntarySwitches() - switches;
    std::printf("floor: %d frames a callback, %d s: cpu %.3f s, wake-ups %.1f /s\n",
                obtained.samples, seconds, used, static_cast<double>(woken) / seconds);
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
