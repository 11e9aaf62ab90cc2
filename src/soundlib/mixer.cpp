/*
 * Mixes the stream on the channel, and the fading remains of earlier sound, into stereo float
 * output. mix() works in chunks: each takes the tail first, then adds frames from the stream's
 * ring, moving on to the queued stream where one ends. The control methods share its mutex, so a
 * change lands between two mix() calls. Stopping, pausing, replacing and seeking all go through
 * captureTail() first, while the old stream and its ring are still in place.
 */
#include "mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "stream_feed.h"

namespace tonvaro::sound {

namespace {
constexpr int kChannels = 2;
constexpr int kFadeMilliseconds = 4;

[[nodiscard]] float gainOf(int level) {
    return static_cast<float>(std::clamp(level, 0, Mixer::kMaxLevel)) /
           static_cast<float>(Mixer::kMaxLevel);
}
}  // namespace

// At 44100 a fade is 44100 * 4 / 1000 = 176 frames; the minimum of 1 keeps the divisions by
// fadeFrames_ valid at tiny rates. scratch_ serves both a chunk and a whole fade, and at 192000
// the fade's 768 frames are the larger.
Mixer::Mixer(int rate)
    : fadeFrames_(std::max(1, rate * kFadeMilliseconds / 1000)),
      gainStep_(1.0F / static_cast<float>(fadeFrames_)),
      fadeInDone_(fadeFrames_),
      tail_(static_cast<size_t>(fadeFrames_) * kChannels),
      scratch_(static_cast<size_t>(std::max(kChunkFrames, fadeFrames_)) * kChannels) {}

void Mixer::mix(float* out, int frames) {
    const std::lock_guard guard(mutex_);
    while (frames > 0) {
        const int chunk = std::min(frames, kChunkFrames);
        mixChunk(out, chunk);
        out += static_cast<ptrdiff_t>(chunk) * kChannels;
        frames -= chunk;
    }
}

void Mixer::mixChunk(float* out, int frames) {
    std::fill_n(out, frames * kChannels, 0.0F);
    const int fromTail = std::min(frames, tailLength_ - tailPlayed_);
    // The tail is copied, not added, so it must come before the streams. It plays out even when
    // the channel is paused or empty.
    std::copy_n(tail_.begin() + tailPlayed_ * kChannels, fromTail * kChannels, out);
    tailPlayed_ += fromTail;

    int done = 0;
    while (stream_ != nullptr && !paused_ && done < frames) {
        done += mixStream(out, done, frames - done);
        if (atEnd(*stream_)) {
            endCurrent();  // the queued stream, if any, goes on with the next frame
        } else if (done < frames) {
            // The shortfall stays silent and played does not advance over it, so the stream
            // resumes late instead of skipping.
            underrunFrames_ += frames - done;
            break;
        }
    }
}

int Mixer::mixStream(float* out, int offset, int frames) {
    StreamFeed& stream = *stream_;
    int wanted = frames;
    if (stream.endFrame > 0) {
        // With endFrame 1000 and played 900, a request for 512 frames becomes 100.
        wanted = static_cast<int>(std::clamp<int64_t>(stream.endFrame - stream.played, 0, frames));
    }
    FrameRing& ring = stream.ring();
    const int got = static_cast<int>(ring.peek(scratch_.data(), static_cast<size_t>(wanted)));
    float* sum = out + static_cast<ptrdiff_t>(offset) * kChannels;
    // The stream's own gain first, then the channel's level: each a plain product, so that at
    // 0 dB and level 255 the samples pass unchanged.
    const float streamGain = stream.gain;
    for (int f = 0; f < got; ++f) {
        if (gain_ != targetGain_) {
            // A change from 0 to 1 takes about fadeFrames_ frames, a smaller one fewer; min and
            // max make gain_ land exactly on the target.
            gain_ = gain_ < targetGain_ ? std::min(targetGain_, gain_ + gainStep_)
                                        : std::max(targetGain_, gain_ - gainStep_);
        }
        float gain = gain_;
        if (fadeInDone_ < fadeFrames_) {
            gain *= static_cast<float>(++fadeInDone_) / static_cast<float>(fadeFrames_);
        }
        for (int c = 0; c < kChannels; ++c) {
            const auto i = static_cast<size_t>(f * kChannels + c);
            sum[i] += scratch_[i] * streamGain * gain;
        }
    }
    ring.consume(static_cast<size_t>(got));
    stream.played += got;
    return got;
}

bool Mixer::pastEndFrame(const StreamFeed& stream) {
    return stream.endFrame > 0 && stream.played >= stream.endFrame;
}

// Looking at the ring first could find it empty, miss a last write made just after, then see the
// flag and drop those frames.
bool Mixer::atEnd(StreamFeed& stream) {
    // The end flag is read before the ring is looked at: it is set after the last write.
    return pastEndFrame(stream) || (stream.decodedToEnd() && stream.ring().readable() == 0);
}

void Mixer::endCurrent() {
    stream_->ended = true;
    stream_ = nullptr;
    if (queued_ != nullptr) {
        takeQueued(*std::exchange(queued_, nullptr));
    }
}

// Setting gain_ together with its target avoids a ramp; a setVolume() made after queue() gives way
// to the queued level here.
void Mixer::takeQueued(StreamFeed& stream) {
    stream_ = &stream;
    stream.ended = false;
    gain_ = targetGain_ = queuedGain_;
    fadeInDone_ = fadeFrames_;
}

void Mixer::settleLocked() {
    // The queued stream may itself be past its end, so the check repeats; endCurrent() empties the
    // queue, so a second round is the last.
    while (stream_ != nullptr && pastEndFrame(*stream_)) {
        if (queued_ == nullptr) {
            captureTail();  // nothing follows at once: what would have followed fades out
        }
        endCurrent();
    }
}

void Mixer::captureTail() {
    // Whatever of the previous tail is still to play goes into the new one.
    std::vector<float>& tail = tail_;
    const int left = tailLength_ - tailPlayed_;
    std::copy_n(tail.begin() + tailPlayed_ * kChannels, left * kChannels, tail.begin());
    std::fill(tail.begin() + left * kChannels, tail.end(), 0.0F);
    tailLength_ = left;
    tailPlayed_ = 0;
    if (stream_ == nullptr || paused_) {
        return;
    }
    // The frames are not consumed, so after a pause the same ones are heard again, fading in.
    const int got =
        static_cast<int>(stream_->ring().peek(scratch_.data(), static_cast<size_t>(fadeFrames_)));
    for (int f = 0; f < got; ++f) {
        float gain = gain_ * static_cast<float>(fadeFrames_ - f) / static_cast<float>(fadeFrames_);
        if (fadeInDone_ < fadeFrames_) {
            // A fade-in interrupted at 44 of 176 frames starts the fade-out at a quarter, so the
            // level does not jump.
            gain *= static_cast<float>(fadeInDone_) / static_cast<float>(fadeFrames_);
        }
        for (int c = 0; c < kChannels; ++c) {
            const auto i = static_cast<size_t>(f * kChannels + c);
            tail[i] += scratch_[i] * stream_->gain * gain;
        }
    }
    tailLength_ = std::max(tailLength_, got);
}

void Mixer::play(StreamFeed& stream) {
    const std::lock_guard guard(mutex_);
    captureTail();
    queued_ = nullptr;
    stream_ = &stream;
    stream.ended = false;
    // From its first frame the stream sounds as its file does; from anywhere else it fades in.
    fadeInDone_ = stream.played == 0 ? fadeFrames_ : 0;
    settleLocked();
}

bool Mixer::queue(StreamFeed* stream, int level) {
    const std::lock_guard guard(mutex_);
    if (stream != nullptr && stream == stream_) {
        return false;
    }
    queued_ = stream;
    queuedGain_ = gainOf(level);
    if (stream_ == nullptr && queued_ != nullptr) {
        takeQueued(*std::exchange(queued_, nullptr));
        settleLocked();
    }
    return true;
}

void Mixer::setEnd(StreamFeed& stream, int64_t frame) {
    const std::lock_guard guard(mutex_);
    stream.endFrame = std::max<int64_t>(frame, 0);
    settleLocked();
}

// Takes the mutex itself, so a caller holding lock() must let go of it first.
void Mixer::settle() {
    const std::lock_guard guard(mutex_);
    settleLocked();
}

void Mixer::stopLocked() {
    captureTail();
    stream_ = nullptr;
    queued_ = nullptr;
}

void Mixer::stop() {
    const std::lock_guard guard(mutex_);
    stopLocked();
}

// Afterwards neither pointer refers to stream; the tail holds copied samples. Releasing a stream
// that is only queued leaves the current one playing.
void Mixer::release(StreamFeed& stream) {
    const std::lock_guard guard(mutex_);
    if (queued_ == &stream) {
        queued_ = nullptr;
    }
    if (stream_ == &stream) {
        stopLocked();
    }
}

void Mixer::replacingContent(StreamFeed& stream) {
    if (stream_ == &stream) {
        captureTail();
        fadeInDone_ = 0;
    }
}

void Mixer::setPaused(bool paused) {
    const std::lock_guard guard(mutex_);
    // Without this, a repeated setPaused(false) would restart the fade-in and dip the sound.
    if (paused == paused_) {
        return;
    }
    if (paused) {
        captureTail();
    } else {
        fadeInDone_ = 0;
    }
    // Set last, because captureTail() adds nothing from the stream once paused_ is true.
    paused_ = paused;
}

// Moves only the target; mixStream() brings gain_ to it frame by frame, so the ramp waits while
// nothing is mixed.
void Mixer::setVolume(int level) {
    const std::lock_guard guard(mutex_);
    targetGain_ = gainOf(level);
}

void Mixer::setGain(StreamFeed& stream, float gain) {
    const std::lock_guard guard(mutex_);
    stream.gain = gain;
}

// A paused stream still counts as playing.
bool Mixer::isPlaying() {
    const std::lock_guard guard(mutex_);
    return stream_ != nullptr;
}

bool Mixer::sounding() {
    const std::lock_guard guard(mutex_);
    return (stream_ != nullptr && !paused_) || tailPlayed_ < tailLength_;
}

int64_t Mixer::underrunFrames() {
    const std::lock_guard guard(mutex_);
    return underrunFrames_;
}

StreamFeed* Mixer::current() {
    const std::lock_guard guard(mutex_);
    return stream_;
}

StreamFeed* Mixer::queued() {
    const std::lock_guard guard(mutex_);
    return queued_;
}

}  // namespace tonvaro::sound
