// Measures the sound engine on one file:
//   sound_bench render FILE          decode, resample to 32 kHz and mix as fast as possible
//   sound_bench play FILE SECONDS    play in real time on the SDL device (the dummy driver)
//   sound_bench open FILE [TIMES [SEEKS]]
//                                    open the file, length scan included: the median of TIMES
//                                    (default 5), then SEEKS seeks (default 20); for a file that
//                                    is refused, the refusal's time
//   sound_bench length FILE          the reported length against the samples decoded
//   sound_bench cpu COMMAND...       run a command (ffmpeg, for comparison) and print its CPU
// Each prints a line of figures; CPU is the whole process's, decoder thread included, and so is
// the peak memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "decoder.h"
#include "engine.h"

namespace {

using tonvaro::sound::Decoder;
using tonvaro::sound::Engine;
using tonvaro::sound::OpenStatus;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 32000;

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

tonvaro::sound::StreamFeed* openStream(Engine& engine, const char* path) {
    uint64_t id = 0;
    if (engine.open(path, id) != OpenStatus::ok) {
        std::fprintf(stderr, "cannot open %s\n", path);
        std::exit(1);
    }
    return engine.find(id);
}

int render(const char* path) {
    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    Engine engine(kRate, tonvaro::sound::openDecoder);
    engine.play(*openStream(engine, path));
    std::vector<float> buffer(4096 * 2);
    int64_t frames = 0;
    while (engine.mixer().isPlaying()) {
        engine.render(buffer.data(), 4096);
        frames += 4096;
    }
    std::printf("render: %.1f s of audio, cpu %.3f s, wall %.3f s\n",
                static_cast<double>(frames) / kRate, cpuSeconds() - cpuStart, secondsSince(start));
    return 0;
}

int play(const char* path, int seconds) {
    Engine engine(kRate, tonvaro::sound::openDecoder);
    if (!engine.openDevice()) {
        std::fprintf(stderr, "no output device\n");
        return 1;
    }
    tonvaro::sound::StreamFeed* stream = openStream(engine, path);
    engine.play(*stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the first fill
    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    const int64_t underrunsBefore = engine.mixer().underrunFrames();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = secondsSince(start);
    std::printf(
        "play: %.1f s on the device, cpu %.3f s = %.2f %% of one core, position %d ms, "
        "underrun frames %lld\n",
        wall, cpu, 100.0 * cpu / wall, engine.timeMs(*stream),
        static_cast<long long>(engine.mixer().underrunFrames() - underrunsBefore));

    // Seeking while playing, as a drag of the position bar does: no gap may open.
    const int64_t underrunsBeforeSeeks = engine.mixer().underrunFrames();
    constexpr int kSeeks = 20;
    for (int i = 1; i <= kSeeks; ++i) {
        engine.setTime(*stream, engine.lengthMs(*stream) * ((i * 7) % kSeeks) / kSeeks);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("play: %d seeks while playing, underrun frames %lld\n", kSeeks,
                static_cast<long long>(engine.mixer().underrunFrames() - underrunsBeforeSeeks));
    return 0;
}

int openTimes(const char* path, int times, int seekCount) {
    std::vector<double> ms;
    bool scanned = false;
    int64_t length = 0;
    OpenStatus status = OpenStatus::ok;
    for (int i = 0; i < std::max(times, 1); ++i) {
        const auto start = Clock::now();
        std::unique_ptr<Decoder> decoder;
        status = Decoder::open(path, kRate, decoder);
        ms.push_back(secondsSince(start) * 1000);
        if (decoder) {
            scanned = decoder->lengthWasScanned();
            length = decoder->lengthFrames() * 1000 / kRate;
        }
    }
    std::sort(ms.begin(), ms.end());
    if (status != OpenStatus::ok) {
        static constexpr const char* kRefusals[] = {"",           "not found",     "unknown format",
                                                    "unreadable", "out of memory", "no decoder"};
        std::printf(
            "open: refused (%s): median %.1f ms (min %.1f, max %.1f) of %zu, "
            "peak memory %.0f MB\n",
            kRefusals[static_cast<int>(status)], ms[ms.size() / 2], ms.front(), ms.back(),
            ms.size(), peakMegabytes());
        return 0;
    }
    std::printf(
        "open: median %.1f ms (min %.1f, max %.1f) of %zu, length %lld ms, %s, "
        "peak memory %.0f MB\n",
        ms[ms.size() / 2], ms.front(), ms.back(), ms.size(), static_cast<long long>(length),
        scanned ? "scanned" : "from the header", peakMegabytes());

    if (seekCount <= 0) {
        return 0;
    }
    // A drag of the position bar: seeks all over the file, each until its first sound.
    std::unique_ptr<Decoder> decoder;
    static_cast<void>(Decoder::open(path, kRate, decoder));
    std::vector<double> seeks;
    std::vector<float> sound;
    for (int i = 1; i <= seekCount; ++i) {
        const int64_t target = decoder->lengthFrames() * ((i * 7) % 20) / 20;
        const auto start = Clock::now();
        sound.clear();
        if (decoder->seek(target)) {
            static_cast<void>(decoder->decodeMore(sound));
        }
        seeks.push_back(secondsSince(start) * 1000);
    }
    std::sort(seeks.begin(), seeks.end());
    std::printf("%16s seek to the first sound: median %.1f ms, max %.1f ms of %zu\n", "",
                seeks[seeks.size() / 2], seeks.back(), seeks.size());
    return 0;
}

int lengthAgainstSamples(const char* path) {
    std::unique_ptr<Decoder> decoder;
    if (Decoder::open(path, kRate, decoder) != OpenStatus::ok) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 1;
    }
    std::vector<float> samples;
    int64_t frames = 0;
    while (decoder->decodeMore(samples)) {
        frames += static_cast<int64_t>(samples.size() / 2);
        samples.clear();
    }
    const double reported = static_cast<double>(decoder->lengthFrames()) * 1000 / kRate;
    const double decoded = static_cast<double>(frames) * 1000 / kRate;
    std::printf("length: reported %.1f ms, decoded %.1f ms, difference %.1f ms\n", reported,
                decoded, reported - decoded);
    return 0;
}

// The command's output goes to /dev/null; its CPU is what wait4 reports for it.
int cpuOf(char** command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, command[0], &actions, nullptr, command, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot run %s\n", command[0]);
        return 1;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("cpu %.3f s, exit status %d\n", seconds(usage.ru_utime) + seconds(usage.ru_stime),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 2 ? argv[1] : "";
    if (command == "render") {
        return render(argv[2]);
    }
    if (command == "play" && argc > 3) {
        return play(argv[2], std::atoi(argv[3]));
    }
    if (command == "cpu") {
        return cpuOf(argv + 2);
    }
    if (command == "open") {
        return openTimes(argv[2], argc > 3 ? std::atoi(argv[3]) : 5,
                         argc > 4 ? std::atoi(argv[4]) : 20);
    }
    if (command == "length") {
        return lengthAgainstSamples(argv[2]);
    }
    std::fprintf(stderr,
                 "usage: %s render FILE | play FILE SECONDS | open FILE [TIMES] | length FILE | "
                 "cpu COMMAND...\n",
                 argv[0]);
    return 2;
}
