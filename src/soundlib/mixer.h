#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace tonvaro::sound {

class StreamFeed;

// Channel 0: the stream on it, the stream queued to follow it, pause, volume, and the short fades
// that keep stopping, pausing and seeking free of clicks. mix() runs in the device callback: it
// copies from the ring, applies the stream's gain and the channel's level in float, zero-fills and
// counts the frames played; it never allocates and holds the lock only for the copy. Every other
// member is for the API thread.
//
// A stream ends at its end frame (StreamFeed::endFrame) or at its real end, whichever comes
// first; the queued stream then takes the channel at the very next frame, without a fade, at the
// level it was queued with.
class Mixer {
  public:
    static constexpr int kMaxLevel = 255;

    explicit Mixer(int rate);

    // Fills frames interleaved stereo float frames (1.0 full scale; a loud source may exceed it).
    void mix(float* out, int frames);

    [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // Puts stream on the channel in place of the one there, and forgets the queued one. The
    // channel stays paused if it is: the stream then waits, silent, until setPaused(false).
    void play(StreamFeed& stream);
    // Queues stream (nullptr: none) to follow the one on the channel, or puts it on the channel
    // at once if that is empty. False for the stream that is on the channel.
    [[nodiscard]] bool queue(StreamFeed* stream, int level);
    // Sets where stream ends (0: its real end); on the channel, at or before its position, it
    // ends at once.
    void setEnd(StreamFeed& stream, int64_t frame);
    // After the stream on the channel moved (a seek): ends it if it moved to or past its end.
    void settle();
    // Takes whatever stream is on the channel off it, and forgets the queued one.
    void stop();
    // Takes stream off the channel, or out of the queue, if it is there.
    void release(StreamFeed& stream);
    // Before the stream's ring is emptied and refilled from elsewhere (a seek), with lock() held:
    // fades out what would have followed, so that the jump does not click.
    void replacingContent(StreamFeed& stream);
    // The channel's state, with or without a stream on it.
    void setPaused(bool paused);
    void setVolume(int level);
    // The stream's own gain (linear), wherever it is: mixed from its next frame on.
    void setGain(StreamFeed& stream, float gain);
    [[nodiscard]] bool isPlaying();
    // Whether mix() would give anything but silence now: a stream that plays and is not paused,
    // or the fade of one that stopped.
    [[nodiscard]] bool sounding();
    [[nodiscard]] StreamFeed* current();
    [[nodiscard]] StreamFeed* queued();
    // Frames zero-filled because the decoder was behind (a seek's refill included).
    [[nodiscard]] int64_t underrunFrames();

  private:
    static constexpr int kChunkFrames = 512;

    // The rest: the caller holds mutex_.
    void captureTail();
    void stopLocked();
    void settleLocked();
    // Off the channel at its end: the queued stream follows, or the channel empties.
    void endCurrent();
    // stream goes on the channel at the queued level, heard from its first frame on.
    void takeQueued(StreamFeed& stream);
    [[nodiscard]] static bool pastEndFrame(const StreamFeed& stream);
    [[nodiscard]] static bool atEnd(StreamFeed& stream);
    void mixChunk(float* out, int frames);
    // Adds up to frames frames of the stream on the channel to out from frame offset on, no
    // further than its end frame; returns how many.
    [[nodiscard]] int mixStream(float* out, int offset, int frames);

    std::mutex mutex_;
    StreamFeed* stream_ = nullptr;
    // Only set while a stream is on the channel.
    StreamFeed* queued_ = nullptr;
    float queuedGain_ = 1.0F;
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
    std::vector<float> scratch_;
};

}  // namespace tonvaro::sound
