#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tonvaro::sound {

// Single-producer single-consumer ring of interleaved stereo float frames, without locks. The
// producer (the decoder thread) only writes, the consumer (the mixer) only peeks and consumes.
// reset() is for when neither side runs: the caller holds both out.
class FrameRing {
  public:
    static constexpr size_t kChannels = 2;

    explicit FrameRing(size_t minimumFrames) {
        size_t capacity = 1;
        while (capacity < minimumFrames) {
            capacity <<= 1;
        }
        mask_ = capacity - 1;
        samples_.resize(capacity * kChannels);
    }

    [[nodiscard]] size_t capacity() const { return mask_ + 1; }
    [[nodiscard]] size_t readable() const {
        return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
    }

    // Producer: copies up to count frames in; returns how many fitted.
    size_t write(const float* frames, size_t count) {
        const size_t head = written_.load(std::memory_order_relaxed);
        const size_t n =
            std::min(count, capacity() - (head - read_.load(std::memory_order_acquire)));
        forEachRun(head, n, [&](float* ring, size_t samples) {
            std::memcpy(ring, frames, samples * sizeof(float));
            frames += samples;
        });
        written_.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer: copies up to count frames out without consuming them.
    size_t peek(float* frames, size_t count) {
        const size_t tail = read_.load(std::memory_order_relaxed);
        const size_t n = std::min(count, written_.load(std::memory_order_acquire) - tail);
        forEachRun(tail, n, [&](const float* ring, size_t samples) {
            std::memcpy(frames, ring, samples * sizeof(float));
            frames += samples;
        });
        return n;
    }

    void consume(size_t count) {
        read_.store(read_.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

    void reset() {
        read_.store(0, std::memory_order_relaxed);
        written_.store(0, std::memory_order_relaxed);
    }

  private:
    // Calls f(ring pointer, sample count) for the one or two contiguous runs of count frames
    // starting at frame index at.
    template <typename F>
    void forEachRun(size_t at, size_t count, F&& f) {
        while (count > 0) {
            const size_t offset = at & mask_;
            const size_t run = std::min(count, capacity() - offset);
            f(samples_.data() + offset * kChannels, run * kChannels);
            at += run;
            count -= run;
        }
    }

    std::vector<float> samples_;
    size_t mask_ = 0;
    std::atomic<size_t> written_{0};
    std::atomic<size_t> read_{0};
};

}  // namespace tonvaro::sound
