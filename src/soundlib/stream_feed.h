#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_source.h"
#include "frame_ring.h"

namespace tonvaro::sound {

class Mixer;

// One open stream: its decoder runs on a thread of its own and keeps the ring filled ahead of
// what the mixer has played. The played position and the end flag belong to the mixer and are
// only touched under its lock.
class StreamFeed {
  public:
    StreamFeed(std::unique_ptr<AudioSource> decoder, Mixer& mixer);
    // The mixer must no longer hold this stream.
    ~StreamFeed();
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;

    [[nodiscard]] int64_t lengthFrames() const { return lengthFrames_; }
    [[nodiscard]] bool lengthWasScanned() const { return lengthScanned_; }

    // Decodes from frame on, the first moments before it returns, and puts them in the ring in
    // place of what was there; the played position becomes frame at once.
    void seek(int64_t frame);

    // For rendering without a device: waits until frames are buffered or the stream is decoded
    // to its end, at most timeout; then, after consuming, wake() lets the decoder refill.
    void waitReadable(size_t frames, std::chrono::milliseconds timeout);
    void wake();

    // Used by the mixer under its lock.
    FrameRing& ring() { return ring_; }
    [[nodiscard]] bool decodedToEnd() const {
        return decodedToEnd_.load(std::memory_order_acquire);
    }
    int64_t played = 0;
    bool ended = false;
    // Where the stream ends on the channel, in frames; 0 for its real end.
    int64_t endFrame = 0;
    // The stream's own gain, linear, applied before the channel's level; 1 leaves it unchanged.
    float gain = 1.0F;

  private:
    // The three run under control_.
    void run();
    // Makes sure pending_ holds decoded frames; false at the end of the stream.
    [[nodiscard]] bool decodePending();
    // Moves pending frames into the ring; false if the ring could not take them all.
    [[nodiscard]] bool writePending();
    // Decodes on the calling thread until the ring holds aheadFrames_ or the stream ended.
    void fillAhead();

    std::unique_ptr<AudioSource> decoder_;
    Mixer& mixer_;
    const int64_t lengthFrames_;
    const bool lengthScanned_;
    FrameRing ring_;
    const size_t aheadFrames_;
    std::atomic<bool> decodedToEnd_{false};

    std::mutex control_;  // held by the decoder thread while it decodes or writes
    std::condition_variable wakeDecoder_;
    std::condition_variable produced_;
    bool quit_ = false;
    std::vector<float> pending_;
    size_t pendingOffset_ = 0;
    std::thread thread_;
};

}  // namespace tonvaro::sound
