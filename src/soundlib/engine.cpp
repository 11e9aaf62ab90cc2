/*
 * Plays audio streams addressed by numeric id through one mixer, either to an audio device or into
 * a caller's buffer. Opening a path wraps the decoder from the given factory in a feed, which the
 * stream map owns while the mixer works on it by reference. Callers use milliseconds, which are
 * turned into frames at the engine's rate before they reach a feed or the mixer.
 */
#include "engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace tonvaro::sound {

namespace {
constexpr int kRenderChunkFrames = 1024;
constexpr std::chrono::milliseconds kDecoderPatience{5000};
// Beyond +120 dB a gain would only overflow floats; the output is at full scale long before.
constexpr double kMostGain = 1e6;

// 20 dB gives 10.0 and -20 dB gives 0.1; from 120 dB up the result stays at kMostGain.
[[nodiscard]] float linearGain(float decibels) {
    return static_cast<float>(std::min(std::pow(10.0, decibels / 20.0), kMostGain));
}
}  // namespace

Engine::Engine(int rate, DecoderFactory openSource)
    : rate_(rate), openSource_(std::move(openSource)), mixer_(rate) {}

Engine::~Engine() {
    if (device_ && mixer_.sounding()) {
        mixer_.stop();
        device_->playOut();
    }
    // The device was started on mixer_, so it goes before the streams and the mixer do.
    device_.reset();
    closeAll();
}

// On failure the new device is destroyed on return and device_ keeps its former value.
bool Engine::openDevice(std::unique_ptr<SdlDevice> device) {
    if (!device->initialise() || !device->start(rate_, mixer_)) {
        return false;
    }
    device_ = std::move(device);
    return true;
}

OpenStatus Engine::open(const char* path, uint64_t& id) {
    std::unique_ptr<AudioSource> decoder;
    const OpenStatus status = openSource_(path, rate_, decoder);
    if (status != OpenStatus::ok) {
        return status;
    }
    // Counted up before use, so closing a stream does not free its id for another; a failed open
    // leaves id untouched.
    id = ++lastId_;
    streams_.emplace(id, std::make_unique<StreamFeed>(std::move(decoder), mixer_));
    return OpenStatus::ok;
}

StreamFeed* Engine::find(uint64_t id) {
    const auto found = streams_.find(id);
    return found == streams_.end() ? nullptr : found->second.get();
}

void Engine::close(uint64_t id) {
    const auto found = streams_.find(id);
    if (found != streams_.end()) {
        // The mixer must let go of the feed first, as erasing the entry destroys it. An unknown id
        // is ignored.
        mixer_.release(*found->second);
        streams_.erase(found);
    }
}

void Engine::closeAll() {
    mixer_.stop();
    streams_.clear();
}

void Engine::rewindIfEnded(StreamFeed& stream) {
    bool ended = false;
    {
        const auto mixing = mixer_.lock();
        ended = stream.ended;
    }
    if (ended) {
        stream.seek(0);
    }
}

void Engine::play(StreamFeed& stream) {
    rewindIfEnded(stream);
    mixer_.play(stream);
}

void Engine::setTime(StreamFeed& stream, int ms) {
    stream.seek(std::min(toFrames(ms), stream.lengthFrames()));
    mixer_.settle();
}

void Engine::setEndTime(StreamFeed& stream, int ms) {
    mixer_.setEnd(stream, toFrames(ms));
}

bool Engine::queue(StreamFeed* stream, int level) {
    if (stream != nullptr) {
        // Refused before the rewind, so the current stream's position is left alone. A null stream
        // goes straight to the mixer.
        if (stream == mixer_.current()) {
            return false;
        }
        rewindIfEnded(*stream);
    }
    return mixer_.queue(stream, level);
}

void Engine::setGain(StreamFeed& stream, float decibels) {
    mixer_.setGain(stream, linearGain(decibels));
}

uint64_t Engine::channelStream() {
    const StreamFeed* current = mixer_.current();
    for (const auto& [id, stream] : streams_) {
        if (stream.get() == current) {
            return id;
        }
    }
    // No stream is current, or the map does not hold it.
    return 0;
}

int Engine::timeMs(StreamFeed& stream) {
    const auto mixing = mixer_.lock();
    const int64_t length = stream.lengthFrames();
    if (stream.ended) {
        // Its end: the end frame where that came first, else its length.
        return toMs(stream.endFrame > 0 ? std::min(stream.endFrame, length) : length);
    }
    return toMs(std::min(stream.played, length));
}

int Engine::lengthMs(const StreamFeed& stream) const {
    return toMs(stream.lengthFrames());
}

int Engine::toMs(int64_t frames) const {
    return static_cast<int>(std::min<int64_t>(frames * 1000 / rate_, INT32_MAX));
}

// Rounds up where toMs rounds down, so a time survives the round trip: at 44100 Hz, 1 ms becomes
// 45 frames, and 45 frames become 1 ms again.
int64_t Engine::toFrames(int ms) const {
    return (static_cast<int64_t>(ms) * rate_ + 999) / 1000;
}

// Fills out with interleaved stereo, two floats a frame, waiting for the decoders before each
// chunk; 2500 frames are mixed as 1024, 1024 and 452.
void Engine::render(float* out, int frames) {
    while (frames > 0) {
        const int chunk = std::min(frames, kRenderChunkFrames);
        // The queued stream too, as the chunk may reach into it.
        StreamFeed* const streams[] = {mixer_.current(), mixer_.queued()};
        for (StreamFeed* stream : streams) {
            if (stream != nullptr) {
                stream->waitReadable(static_cast<size_t>(chunk), kDecoderPatience);
            }
        }
        mixer_.mix(out, chunk);
        for (StreamFeed* stream : streams) {
            if (stream != nullptr) {
                stream->wake();
            }
        }
        out += static_cast<ptrdiff_t>(chunk) * 2;
        frames -= chunk;
    }
}

}  // namespace tonvaro::sound
