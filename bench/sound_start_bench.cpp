// What the sound library costs a starting program, in one fresh process:
//   sound_start_bench FOLDER FILE
// loads FOLDER/libtonvaro-sound.so by its path as the player does, then FSOUND_Init (SDL's audio
// and the device), the first FSOUND_Stream_Open of FILE (which loads the decoder module and
// FFmpeg) and a second one. Prints the milliseconds of each and the resident memory after the
// start and after the first open. bench/measure_sound_start.sh runs it repeatedly for medians.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "tonvaro/fsound.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return 0;
}

template <typename Pointer>
Pointer resolve(void* library, const char* name) {
    return reinterpret_cast<Pointer>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER FILE\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/libtonvaro-sound.so";
    auto start = Clock::now();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    const double loadMs = msSince(start);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const auto init = resolve<decltype(&FSOUND_Init)>(library, "FSOUND_Init");
    const auto getError = resolve<decltype(&FSOUND_GetError)>(library, "FSOUND_GetError");
    const auto open = resolve<decltype(&FSOUND_Stream_Open)>(library, "FSOUND_Stream_Open");
    const auto closeStream =
        resolve<decltype(&FSOUND_Stream_Close)>(library, "FSOUND_Stream_Close");
    const auto close = resolve<decltype(&FSOUND_Close)>(library, "FSOUND_Close");
    if (!init || !getError || !open || !closeStream || !close) {
        std::fprintf(stderr, "%s lacks an FSOUND_ function\n", path.c_str());
        return 1;
    }

    start = Clock::now();
    const int initialised = init(32000, 1, 0);
    const double initMs = msSince(start);
    if (initialised == 0) {
        std::fprintf(stderr, "FSOUND_Init failed after %.1f ms: error %d\n", initMs, getError());
        return 1;
    }
    const double startedMb = residentMegabytes();

    double openMs[2] = {};
    for (double& ms : openMs) {
        start = Clock::now();
        FSOUND_STREAM* stream = open(argv[2], FSOUND_2D, 0, 0);
        ms = msSince(start);
        if (stream == nullptr) {
            std::fprintf(stderr, "cannot open %s: error %d\n", argv[2], getError());
            return 1;
        }
        closeStream(stream);
    }
    const double openedMb = residentMegabytes();
    close();
    std::printf(
        "load %.1f ms, init %.1f ms, rss %.1f MB; first open %.1f ms, second open %.1f ms, rss "
        "%.1f MB\n",
        loadMs, initMs, startedMb, openMs[0], openMs[1], openedMb);
    return 0;
}
