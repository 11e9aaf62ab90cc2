#include "stream_feed.h"

#include "mixer.h"

namespace tonvaro::sound {

namespace {
// About a second buffered ahead: far more than any scheduling hiccup of an idle machine.
constexpr int kBufferedMilliseconds = 1000;
// How long the decoder sleeps when the ring is full; it then tops up this much audio at once,
// with half of the ring still to play. Each wake-up costs the process more than the decoding it
// then does, so it wakes seldom.
constexpr std::chrono::milliseconds kRefillInterval{500};
// Decoded before an open or a seek returns, so that playing starts at once, without a gap.
constexpr int kAheadMilliseconds = 100;
}  // namespace

StreamFeed::StreamFeed(std::unique_ptr<AudioSource> decoder, Mixer& mixer)
    : decoder_(std::move(decoder)),
      mixer_(mixer),
      lengthFrames_(decoder_->lengthFrames()),
      lengthScanned_(decoder_->lengthWasScanned()),
      ring_(static_cast<size_t>(decoder_->outputRate()) * kBufferedMilliseconds / 1000),
      aheadFrames_(static_cast<size_t>(decoder_->outputRate()) * kAheadMilliseconds / 1000) {
    {
        const std::lock_guard lock(control_);
        fillAhead();
    }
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
        pending_.clear();
        pendingOffset_ = 0;
        bool atEnd = !decoder_->seek(frame);
        // The first moments from the new place are decoded while the old ones still play, so
        // that the switch leaves no gap.
        while (!atEnd && pending_.size() / FrameRing::kChannels < aheadFrames_) {
            atEnd = !decoder_->decodeMore(pending_);
        }
        const auto mixing = mixer_.lock();
        mixer_.replacingContent(*this);
        ring_.reset();
        decodedToEnd_.store(atEnd, std::memory_order_release);
        played = frame;
        ended = false;
        static_cast<void>(writePending());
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

bool StreamFeed::decodePending() {
    if (pendingOffset_ < pending_.size()) {
        return true;
    }
    pending_.clear();
    pendingOffset_ = 0;
    if (decodedToEnd()) {
        return false;
    }
    if (!decoder_->decodeMore(pending_)) {
        decodedToEnd_.store(true, std::memory_order_release);
        produced_.notify_all();
        return false;
    }
    return true;
}

void StreamFeed::fillAhead() {
    while (ring_.readable() < aheadFrames_ && decodePending()) {
        if (!writePending()) {
            break;
        }
    }
}

bool StreamFeed::writePending() {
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
        if (!decodePending()) {
            wakeDecoder_.wait(lock);  // decoded to the end: until a seek or the close
        } else if (!writePending() && !quit_) {
            wakeDecoder_.wait_for(lock, kRefillInterval);  // the ring is full
        }
    }
}

}  // namespace tonvaro::sound
