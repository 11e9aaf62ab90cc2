#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace tonvaro::sound {

class StreamFeed;

// Channel 0: the stream on it, pause, volume, and the short fades that keep stopping, pausing and
// seeking free of clicks. mix() runs in the device callback: it copies from the ring, applies the
// gain, zero-fills and counts the frames played; it never allocates and holds the lock only for
// the copy. Every other member is for the API thread.
class Mixer {
  public:
    static constexpr int kMaxLevel = 255;

    explicit Mixer(int rate);

    // Fills frames interleaved stereo frames.
    void mix(int16_t* out, int frames);

    [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // Puts stream on the channel in place of the one there. The channel stays paused if it is:
    // the stream then waits, silent, until setPaused(false).
    void play(StreamFeed& stream);
    // Takes whatever stream is on the channel off it.
    void stop();
    // Takes stream off the channel if it is there.
    void release(StreamFeed& stream);
    // Before the stream's ring is emptied and refilled from elsewhere (a seek), with lock() held:
    // fades out what would have followed, so that the jump does not click.
    void replacingContent(StreamFeed& stream);
    // The channel's state, with or without a stream on it.
    void setPaused(bool paused);
    void setVolume(int level);
    [[nodiscard]] bool isPlaying();
    [[nodiscard]] StreamFeed* current();
    // Frames zero-filled because the decoder was behind (a seek's refill included).
    [[nodiscard]] int64_t underrunFrames();

  private:
    static constexpr int kChunkFrames = 512;

    void captureTail();  // caller holds mutex_
    void stopLocked();   // caller holds mutex_
    void mixChunk(int16_t* out, int frames);

    std::mutex mutex_;
    StreamFeed* stream_ = nullptr;
    bool paused_ = false;
    float targetGain_ = 1.0F;
    float gain_ = 1.0F;
    const int fadeFrames_;
    const float gainStep_;
    int fadeInDone_ = 0;  // frames of the current fade-in played so far
    // What was about to play when the channel stopped or paused, already faded out.
    std::vector<float> tail_;
    int tailLength_ = 0;
    int tailPlayed_ = 0;
    int64_t underrunFrames_ = 0;
    std::vector<int16_t> scratch_;
    std::vector<float> sum_;
};

}  // namespace tonvaro::sound
