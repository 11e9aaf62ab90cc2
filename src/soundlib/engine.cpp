#include "engine.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tonvaro::sound {

namespace {
constexpr int kRenderChunkFrames = 1024;
constexpr std::chrono::milliseconds kDecoderPatience{5000};
}  // namespace

Engine::Engine(int rate, DecoderFactory openSource)
    : rate_(rate), openSource_(std::move(openSource)), mixer_(rate) {}

Engine::~Engine() {
    device_.reset();
    closeAll();
}

bool Engine::openDevice() {
    auto device = std::make_unique<SdlDevice>();
    if (!device->open(rate_, mixer_)) {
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
        mixer_.release(*found->second);
        streams_.erase(found);
    }
}

void Engine::closeAll() {
    mixer_.stop();
    streams_.clear();
}

void Engine::play(StreamFeed& stream) {
    bool ended = false;
    {
        const auto mixing = mixer_.lock();
        ended = stream.ended;
    }
    if (ended) {
        stream.seek(0);
    }
    mixer_.play(stream);
}

void Engine::setTime(StreamFeed& stream, int ms) {
    // Rounded up, so that the position reads back as ms exactly.
    const int64_t frame = (static_cast<int64_t>(ms) * rate_ + 999) / 1000;
    stream.seek(std::min(frame, stream.lengthFrames()));
}

int Engine::timeMs(StreamFeed& stream) {
    const auto mixing = mixer_.lock();
    const int64_t length = stream.lengthFrames();
    return toMs(stream.ended ? length : std::min(stream.played, length));
}

int Engine::lengthMs(const StreamFeed& stream) const {
    return toMs(stream.lengthFrames());
}

int Engine::toMs(int64_t frames) const {
    return static_cast<int>(std::min<int64_t>(frames * 1000 / rate_, INT32_MAX));
}

void Engine::render(int16_t* out, int frames) {
    while (frames > 0) {
        const int chunk = std::min(frames, kRenderChunkFrames);
        StreamFeed* stream = mixer_.current();
        if (stream != nullptr) {
            stream->waitReadable(static_cast<size_t>(chunk), kDecoderPatience);
        }
        mixer_.mix(out, chunk);
        if (stream != nullptr) {
            stream->wake();
        }
        out += static_cast<ptrdiff_t>(chunk) * 2;
        frames -= chunk;
    }
}

}  // namespace tonvaro::sound
