#include "stream_feed.h"

#include "mixer.h"

namespace tonvaro::sound {

namespace {
// About a second buffered ahead: far more than any scheduling hiccup of an idle machine.
constexpr int kBufferedMilliseconds = 1000;
// How long the decoder sleeps when the ring is full; it then tops up this much audio at once.
constexpr std::chrono::milliseconds kRefillInterval{50};
}  // namespace

StreamFeed::StreamFeed(std::unique_ptr<Decoder> decoder, Mixer& mixer)
    : decoder_(std::move(decoder)),
      mixer_(mixer),
      lengthFrames_(decoder_->lengthFrames()),
      lengthScanned_(decoder_->lengthWasScanned()),
      ring_(static_cast<size_t>(decoder_->outputRate()) * kBufferedMilliseconds / 1000) {
    thread_ = std::thread([this] { run(); });
}

StreamFeed::~StreamFeed() {
    {
        const std::lock_guard lock(control_);
        quit_ = true;
    }
    wakeDecoder_.notify_all();
    thread_.join();
}

void StreamFeed::seek(int64_t frame) {
    {
        const std::lock_guard lock(control_);
        {
            const auto mixing = mixer_.lock();
            ring_.reset();
            decodedToEnd_.store(false, std::memory_order_release);
            played = frame;
            ended = false;
        }
        pending_.clear();
        pendingOffset_ = 0;
        if (!decoder_->seek(frame)) {
            decodedToEnd_.store(true, std::memory_order_release);
        }
    }
    wakeDecoder_.notify_all();
}

void StreamFeed::waitReadable(size_t frames, std::chrono::milliseconds timeout) {
    std::unique_lock lock(control_);
    produced_.wait_for(lock, timeout, [&] { return ring_.readable() >= frames || decodedToEnd(); });
}

void StreamFeed::wake() {
    wakeDecoder_.notify_all();
}

bool StreamFeed::refill(std::unique_lock<std::mutex>& lock) {
    if (pendingOffset_ == pending_.size()) {
        pending_.clear();
        pendingOffset_ = 0;
        if (decodedToEnd() || !decoder_->decodeMore(pending_)) {
            if (!decodedToEnd()) {
                decodedToEnd_.store(true, std::memory_order_release);
                produced_.notify_all();
            }
            wakeDecoder_.wait(lock);  // until a seek or the end of the stream
            return true;
        }
    }
    const size_t frames = (pending_.size() - pendingOffset_) / FrameRing::kChannels;
    const size_t written = ring_.write(pending_.data() + pendingOffset_, frames);
    pendingOffset_ += written * FrameRing::kChannels;
    if (written > 0) {
        produced_.notify_all();
    }
    return written == frames;
}

void StreamFeed::run() {
    std::unique_lock lock(control_);
    while (!quit_) {
        if (!refill(lock) && !quit_) {
            wakeDecoder_.wait_for(lock, kRefillInterval);
        }
    }
}

}  // namespace tonvaro::sound
