// The sound library on a real sound server, driven through its C API as the player drives it
// (loaded by SoundOutput, FSOUND_Init(32000, 1, 0), a pass every 300 ms that reads the position,
// whether the channel plays and which stream is on it):
//   sound_server_bench play FOLDER FILE SECONDS   plays FILE and prints the CPU and wake-ups of
//                                                 SECONDS of it, after a second of start-up
//   sound_server_bench chain FOLDER FILE...       plays the files one after the other, each
//                                                 queued while the one before plays
//   sound_server_bench watch FOLDER FILE SECONDS  plays FILE and prints the position each second
// FOLDER holds libtonvaro-sound.so. bench/sound_server_bench.sh records what the server gets and
// measures it with
//   sound_server_bench gap RECORDING              the longest digital silence between the first
//                                                 and the last sound, and the sound's length
//   sound_server_bench level RECORDING            the level of the sound, without its first and
//                                                 last half second
//   sound_server_bench tone RECORDING HZ          of a quiet tone of HZ on a float32 sink: its
//                                                 level and the strongest of its harmonics (2 to
//                                                 10), without the first and last half second
// (recordings: raw s16le stereo at 44.1 kHz; for tone float32le).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "playback/sound_output.h"
#include "process_usage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPass{300};

// One pass of the player's loop: what it asks the library each time.
FSOUND_STREAM* pass(const tonvaro::SoundTable& sound, FSOUND_STREAM* stream) {
    static_cast<void>(sound.FSOUND_Stream_GetTime(stream));
    static_cast<void>(sound.FSOUND_IsPlaying(0));
    return sound.FSOUND_GetChannelStream(0);
}

FSOUND_STREAM* open(const tonvaro::SoundTable& sound, const char* path) {
    FSOUND_STREAM* stream = sound.FSOUND_Stream_Open(path, FSOUND_2D, 0, 0);
    if (stream == nullptr) {
        std::fprintf(stderr, "cannot open %s: error %d\n", path, sound.FSOUND_GetError());
        std::exit(1);
    }
    return stream;
}

int play(const tonvaro::SoundTable& sound, const char* path, int seconds) {
    FSOUND_STREAM* stream = open(sound, path);
    sound.FSOUND_Stream_Play(0, stream);
    const auto warm = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < warm) {
        pass(sound, stream);
        std::this_thread::sleep_for(kPass);
    }
    const double cpu = tonvaro::bench::cpuSeconds();
    const long long switches = tonvaro::bench::voluntarySwitches();
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(seconds);
    while (Clock::now() < until) {
        pass(sound, stream);
        std::this_thread::sleep_for(kPass);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("library: %.1f s playing: cpu %.3f s, wake-ups %.1f /s, position %d ms\n", wall,
                tonvaro::bench::cpuSeconds() - cpu,
                static_cast<double>(tonvaro::bench::voluntarySwitches() - switches) / wall,
                sound.FSOUND_Stream_GetTime(stream));
    return 0;
}

int chain(const tonvaro::SoundTable& sound, const std::vector<const char*>& paths) {
    std::vector<FSOUND_STREAM*> streams;
    for (const char* path : paths) {
        streams.push_back(open(sound, path));
    }
    sound.FSOUND_Stream_Play(0, streams[0]);
    for (size_t next = 1; next <= streams.size(); ++next) {
        if (next < streams.size()) {
            sound.FSOUND_Stream_Queue(0, streams[next], 255);
        }
        // Until the change (or the end of the last one) shows.
        while (pass(sound, streams[next - 1]) == streams[next - 1]) {
            std::this_thread::sleep_for(kPass);
        }
    }
    return 0;
}

int watch(const tonvaro::SoundTable& sound, const char* path, int seconds) {
    FSOUND_STREAM* stream = open(sound, path);
    sound.FSOUND_Stream_Play(0, stream);
    const auto start = Clock::now();
    for (int second = 0; second <= seconds; ++second) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        std::printf("%3d s: position %6d ms, playing %d\n", second,
                    sound.FSOUND_Stream_GetTime(stream), sound.FSOUND_IsPlaying(0));
        std::fflush(stdout);
    }
    return 0;
}

constexpr double kRecordingRate = 44100;
// Below this a sample counts as silence: what is left of a fade, never a note.
constexpr int kSilence = 8;

std::vector<int16_t> recording(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

bool silent(const std::vector<int16_t>& samples, size_t frame) {
    return std::abs(samples[frame * 2]) <= kSilence && std::abs(samples[frame * 2 + 1]) <= kSilence;
}

// The frames from the first sounding one to the last.
std::pair<size_t, size_t> sounding(const std::vector<int16_t>& samples) {
    size_t first = 0;
    size_t last = samples.size() / 2;
    while (first < last && silent(samples, first)) {
        ++first;
    }
    while (last > first && silent(samples, last - 1)) {
        --last;
    }
    return {first, last};
}

int gap(const char* path) {
    const std::vector<int16_t> samples = recording(path);
    const auto [first, last] = sounding(samples);
    size_t longest = 0;
    size_t run = 0;
    for (size_t frame = first; frame < last; ++frame) {
        run = silent(samples, frame) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::printf("gap: longest silence %.2f ms between the first and the last sound (%.3f s)\n",
                static_cast<double>(longest) * 1000 / kRecordingRate,
                static_cast<double>(last - first) / kRecordingRate);
    return 0;
}

int level(const char* path) {
    const std::vector<int16_t> samples = recording(path);
    auto [first, last] = sounding(samples);
    const auto half = static_cast<size_t>(kRecordingRate / 2);
    if (last - first <= 2 * half) {
        std::fprintf(stderr, "level: no sound in %s\n", path);
        return 1;
    }
    double sum = 0;
    for (size_t i = (first + half) * 2; i < (last - half) * 2; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    const double rms = std::sqrt(sum / static_cast<double>((last - first - 2 * half) * 2));
    std::printf("level: %.2f dBFS (rms %.1f)\n", 20 * std::log10(rms / 32768), rms);
    return 0;
}

// The peak amplitude of the sine of hz in the left channel of samples[from, to), from a
// correlation over a Hann window.
double amplitudeAt(const std::vector<float>& samples, size_t from, size_t to, double hz) {
    double re = 0;
    double im = 0;
    double weights = 0;
    const double step = 2 * M_PI * hz / kRecordingRate;
    const auto length = static_cast<double>(to - from);
    for (size_t frame = from; frame < to; ++frame) {
        const auto n = static_cast<double>(frame - from);
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * n / length);
        const double x = samples[frame * 2] * window;
        re += x * std::cos(step * n);
        im += x * std::sin(step * n);
        weights += window;
    }
    return 2 * std::hypot(re, im) / weights;
}

int tone(const char* path, double hz) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float),
                reinterpret_cast<char*>(samples.data()));
    size_t first = 0;
    size_t last = samples.size() / 2;
    while (first < last && samples[first * 2] == 0) {
        ++first;
    }
    while (last > first && samples[(last - 1) * 2] == 0) {
        --last;
    }
    const auto half = static_cast<size_t>(kRecordingRate / 2);
    if (last - first <= 3 * half) {
        std::fprintf(stderr, "tone: no sound in %s\n", path);
        return 1;
    }
    const double fundamental = amplitudeAt(samples, first + half, last - half, hz);
    double strongest = 0;
    int which = 0;
    for (int harmonic = 2; harmonic <= 10 && harmonic * hz < kRecordingRate / 2; ++harmonic) {
        const double amplitude = amplitudeAt(samples, first + half, last - half, harmonic * hz);
        if (amplitude > strongest) {
            strongest = amplitude;
            which = harmonic;
        }
    }
    std::printf("tone: %.2f dBFS, strongest harmonic (%d) %.1f dB below it\n",
                20 * std::log10(fundamental), which, 20 * std::log10(fundamental / strongest));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string analysis = argc == 3 || argc == 4 ? argv[1] : "";
    if (analysis == "gap") {
        return gap(argv[2]);
    }
    if (analysis == "level") {
        return level(argv[2]);
    }
    if (analysis == "tone" && argc == 4) {
        return tone(argv[2], std::atof(argv[3]));
    }
    const std::string command = argc > 3 ? argv[1] : "";
    if (command.empty()) {
        std::fprintf(stderr,
                     "usage: %s play FOLDER FILE SECONDS | chain FOLDER FILE... | watch FOLDER "
                     "FILE SECONDS | gap RECORDING | level RECORDING | tone RECORDING HZ\n",
                     argv[0]);
        return 2;
    }
    tonvaro::SoundOutput output;
    if (const auto loaded = output.Load(argv[2]);
        loaded.status != tonvaro::SoundLoadStatus::loaded) {
        std::fprintf(stderr, "cannot load the library: %s\n", loaded.detail.c_str());
        return 1;
    }
    const tonvaro::SoundTable& sound = output.Table();
    if (sound.FSOUND_Init(32000, 1, 0) == 0) {
        std::fprintf(stderr, "FSOUND_Init: error %d\n", sound.FSOUND_GetError());
        return 1;
    }
    int result = 2;
    if (command == "play" && argc > 4) {
        result = play(sound, argv[3], std::atoi(argv[4]));
    } else if (command == "chain") {
        result = chain(sound, std::vector<const char*>(argv + 3, argv + argc));
    } else if (command == "watch" && argc > 4) {
        result = watch(sound, argv[3], std::atoi(argv[4]));
    }
    sound.FSOUND_Close();
    return result;
}
