/*
 * Simulates an FSOUND player in memory: one channel, one queued stream, and a clock that moves
 * when a test calls Advance. The constructor fills a table of callables that lead to the methods
 * here, which record playback calls as text, check their arguments and leave a result in error_.
 * Tests register files first, then code using the table calls Init, Open and Play; stream handles
 * are ids into streams_, and id 0 in channel_ or queued_ means none. Run and Settle decide when a
 * stream ends, and EndCurrent moves the queued one up. Loudness measuring is separate, sharing
 * just the state guarded by measuring_.
 */
#include "fake_sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

namespace tonvaro {

FakeSound::FakeSound() {
    // The entries capture this, so the table works only while this object exists at the same
    // address.
    table_.FSOUND_Init = [this](int rate, int channels, unsigned flags) {
        return Init(rate, channels, flags);
    };
    // Reading the error neither records a call nor resets error_, so a test's call log stays free
    // of these reads.
    table_.FSOUND_GetError = [this] { return error_; };
    table_.FSOUND_Close = [this] { Close(); };
    table_.FSOUND_Stream_Open = [this](const char* path, unsigned mode, int offset, int length) {
        return Open(path, mode, offset, length);
    };
    table_.FSOUND_Stream_Play = [this](int channel, FSOUND_STREAM* s) { return Play(channel, s); };
    table_.FSOUND_Stream_SetTime = [this](FSOUND_STREAM* s, int ms) { return SetTime(s, ms); };
    table_.FSOUND_Stream_GetTime = [this](FSOUND_STREAM* s) { return GetTime(s); };
    table_.FSOUND_Stream_GetLengthMs = [this](FSOUND_STREAM* s) { return GetLength(s); };
    table_.FSOUND_Stream_Close = [this](FSOUND_STREAM* s) { return CloseStream(s); };
    table_.FSOUND_IsPlaying = [this](int channel) { return IsPlaying(channel); };
    table_.FSOUND_StopSound = [this](int channel) { return Stop(channel); };
    table_.FSOUND_SetPaused = [this](int channel, int paused) {
        return SetPaused(channel, paused);
    };
    table_.FSOUND_SetVolume = [this](int channel, int level) { return SetVolume(channel, level); };
    table_.FSOUND_Stream_SetEndTime = [this](FSOUND_STREAM* s, int ms) {
        return SetEndTime(s, ms);
    };
    table_.FSOUND_Stream_Queue = [this](int channel, FSOUND_STREAM* s, int level) {
        return Queue(channel, s, level);
    };
    table_.FSOUND_GetChannelStream = [this](int channel) { return ChannelStream(channel); };
    table_.FSOUND_Stream_SetGain = [this](FSOUND_STREAM* s, float decibels) {
        return SetGain(s, decibels);
    };
    table_.FSOUND_MeasureLoudness = [this](const char* path, int /*startMs*/, int /*endOffsetMs*/,
                                           FSOUND_KEEPGOING keepGoing, void* context,
                                           FSOUND_LOUDNESS* result) {
        return MeasureLoudness(path, keepGoing, context, result);
    };
}

void FakeSound::SetLoudness(const std::string& path, double integrated, double truePeak) {
    const std::lock_guard lock(measuring_);
    // Replaces the whole entry, so an error set earlier by FailMeasure or FailOpen is cleared.
    loudness_[path] = {integrated, truePeak, 0};
}

void FakeSound::FailMeasure(const std::string& path, int errorCode) {
    const std::lock_guard lock(measuring_);
    loudness_[path].error = errorCode;
}

void FakeSound::HoldMeasurements(bool hold) {
    {
        // The flag changes under the lock, and the notification follows once it is released, so a
        // woken measurement does not run straight into a mutex still held here.
        const std::lock_guard lock(measuring_);
        measurementsHeld_ = hold;
    }
    measuringChanged_.notify_all();
}

int FakeSound::Measurements() const {
    const std::lock_guard lock(measuring_);
    return measurements_;
}

int FakeSound::MeasureLoudness(const char* path, FSOUND_KEEPGOING keepGoing, void* context,
                               FSOUND_LOUDNESS* result) {
    if (path == nullptr || result == nullptr) {
        return FSOUND_ERR_INVALID_PARAM;
    }
    std::unique_lock lock(measuring_);
    // Counted before any waiting or lookup, so abandoned and failed measurements count too; calls
    // refused for a null path or result do not.
    ++measurements_;
    while (measurementsHeld_) {
        // The callback runs with measuring_ held, so it must not call methods that take that lock,
        // such as Measurements or SetLoudness.
        if (keepGoing != nullptr && keepGoing(context) == 0) {
            return FSOUND_MEASURE_ABANDONED;
        }
        // The wait releases the lock, letting HoldMeasurements or SetLoudness in. The 1 ms limit
        // makes the loop ask keepGoing again even when nobody notifies, so a held measurement can
        // still be abandoned.
        measuringChanged_.wait_for(lock, std::chrono::milliseconds(1));
    }
    // Asked once more so that a measurement that was not held, or has just been released, can also
    // be abandoned before it gives a result.
    if (keepGoing != nullptr && keepGoing(context) == 0) {
        return FSOUND_MEASURE_ABANDONED;
    }
    auto known = loudness_.find(path);
    if (known == loudness_.end()) {
        // The measuring asks by absolute path; tests name files relative to the working folder.
        std::error_code error;
        const std::filesystem::path relative =
            std::filesystem::path(path).lexically_relative(std::filesystem::current_path(error));
        // With a working folder of /work, the path /work/a.mp3 is looked up as a.mp3. The
        // comparison is purely textual, so the file need not exist on disk.
        known = loudness_.find(relative.string());
    }
    if (known != loudness_.end()) {
        if (known->second.error != 0) {
            return known->second.error;
        }
        *result = {known->second.integrated, known->second.truePeak};
        return FSOUND_ERR_NONE;
    }
    return FSOUND_ERR_FILE_NOT_FOUND;
}

void FakeSound::AddFile(const std::string& path, int lengthMs) {
    AddFileEndingEarly(path, lengthMs, lengthMs);
}

void FakeSound::AddFileEndingEarly(const std::string& path, int lengthMs, int endsAtMs) {
    // endsAtMs is where the sound really stops and lengthMs is what the library reports. The
    // minimum keeps the real end from lying beyond the reported length.
    files_[path] = File{lengthMs, std::min(endsAtMs, lengthMs), 0};
    const std::lock_guard lock(measuring_);
    // Gives the file a default measurement, but leaves an existing entry alone, so SetLoudness may
    // be called before or after the file is added.
    loudness_.try_emplace(path);
}

void FakeSound::FailOpen(const std::string& path, int errorCode) {
    files_[path] = File{0, 0, errorCode};
    const std::lock_guard lock(measuring_);
    loudness_[path].error = errorCode;
}

void FakeSound::Advance(int ms) {
    // Negative time becomes 0 because Run clamps against ms as an upper bound, which must not fall
    // below 0.
    Run(std::max(ms, 0));
}

// The position at which playback really ends: the earlier of the set end time and the end of the
// sound. An end time of 0 means none is set.
int FakeSound::EndOf(const Stream& stream) {
    return stream.endTimeMs > 0 ? std::min(stream.endTimeMs, stream.endsAtMs) : stream.endsAtMs;
}

// The position reported once a stream has ended, based on the nominal length. For length 1000,
// sound ending at 900 and no end time, playback stops at 900 but 1000 is reported.
int FakeSound::ReportedEnd(const Stream& stream) {
    return stream.endTimeMs > 0 ? std::min(stream.endTimeMs, stream.lengthMs) : stream.lengthMs;
}

// Spends ms on the playing stream and carries the rest over to the queued one. With 100 ms left
// and Run(250), the first stream takes 100, ends, and the next advances 150. The loop finishes
// because EndCurrent empties the queue, leaving no stream after the second. While paused nothing
// moves or ends here.
void FakeSound::Run(int ms) {
    for (;;) {
        const auto playing = streams_.find(channel_);
        if (playing == streams_.end() || paused_) {
            return;
        }
        Stream& stream = playing->second;
        const int end = EndOf(stream);
        // A position already past the end would give a negative step; clamping to 0 ends the
        // stream without moving it back or adding to the time left.
        const int step = std::clamp(end - stream.positionMs, 0, ms);
        stream.positionMs += step;
        ms -= step;
        if (stream.positionMs < end) {
            return;
        }
        EndCurrent();
    }
}

// Ends the playing stream as soon as its position reaches a set end time, without waiting for
// Advance and even while paused. It loops because the queued stream that moves up may itself be
// past its end time. Reaching the end of the sound is left to Run.
void FakeSound::Settle() {
    for (auto playing = streams_.find(channel_);
         playing != streams_.end() && playing->second.endTimeMs > 0 &&
         playing->second.positionMs >= playing->second.endTimeMs;
         playing = streams_.find(channel_)) {
        EndCurrent();
    }
}

// Requires a stream on the channel. The queued stream keeps the position it had, and the level
// given to Queue takes effect only now. With nothing queued, the channel becomes free.
void FakeSound::EndCurrent() {
    streams_.at(channel_).ended = true;
    channel_ = std::exchange(queued_, 0);
    if (channel_ != 0) {
        streams_.at(channel_).ended = false;
        volume_ = queuedLevel_;
    }
}

FSOUND_STREAM* FakeSound::Playing() const {
    return channel_ == 0 ? nullptr : reinterpret_cast<FSOUND_STREAM*>(channel_);
}

FSOUND_STREAM* FakeSound::Queued() const {
    return queued_ == 0 ? nullptr : reinterpret_cast<FSOUND_STREAM*>(queued_);
}

std::string FakeSound::PathOf(FSOUND_STREAM* handle) const {
    // Reads streams_ directly rather than through Find, so a test's question leaves error_
    // untouched.
    const auto found = streams_.find(reinterpret_cast<uintptr_t>(handle));
    return found == streams_.end() ? std::string() : found->second.path;
}

void FakeSound::Record(const std::string& name, const std::string& arguments) {
    calls_.push_back(name + "(" + arguments + ")");
}

// Returns 0, the failure value of most calls; callers that signal failure with nullptr or -1
// discard it and return their own.
int FakeSound::Fail(int code) {
    error_ = code;
    return 0;
}

int FakeSound::Succeed(int result) {
    error_ = FSOUND_ERR_NONE;
    return result;
}

// Checks initialisation before the handle, so after Close a handle gives the not initialised error
// rather than invalid parameter. The returned pointer is good until CloseStream or Close removes
// the stream.
FakeSound::Stream* FakeSound::Find(FSOUND_STREAM* handle) {
    if (!initialised_) {
        static_cast<void>(Fail(FSOUND_ERR_NOT_INITIALIZED));
        return nullptr;
    }
    const auto found = streams_.find(reinterpret_cast<uintptr_t>(handle));
    if (found == streams_.end()) {
        static_cast<void>(Fail(FSOUND_ERR_INVALID_PARAM));
        return nullptr;
    }
    return &found->second;
}

// Channel 0 is the single channel that exists; any other number is refused with an error set.
bool FakeSound::Channel(int channel) {
    if (initialised_ && channel == 0) {
        return true;
    }
    static_cast<void>(Fail(initialised_ ? FSOUND_ERR_INVALID_PARAM : FSOUND_ERR_NOT_INITIALIZED));
    return false;
}

// Handles are logged by id, such as #3, so expected calls can be written as plain text.
std::string FakeSound::Name(FSOUND_STREAM* handle) {
    return handle == nullptr ? "NULL" : "#" + std::to_string(reinterpret_cast<uintptr_t>(handle));
}

int FakeSound::Init(int mixrate, int maxchannels, unsigned int flags) {
    Record("FSOUND_Init", std::to_string(mixrate) + ", " + std::to_string(maxchannels) + ", " +
                              std::to_string(flags));
    if (initialised_) {
        return Fail(FSOUND_ERR_ALREADY_INITIALIZED);
    }
    if (initFailure_ != 0) {
        // The prepared failure is used up by one attempt, so a retry can succeed.
        return Fail(std::exchange(initFailure_, 0));
    }
    initialised_ = true;
    return Succeed();
}

void FakeSound::Close() {
    Record("FSOUND_Close", "");
    // All handles become invalid, while registered files, loudness entries and recorded calls
    // remain. lastId_ is not reset either, so a handle from before Close does not match a stream
    // opened later.
    streams_.clear();
    channel_ = 0;
    queued_ = 0;
    paused_ = false;
    initialised_ = false;
    error_ = FSOUND_ERR_NONE;
}

FSOUND_STREAM* FakeSound::Open(const char* path, unsigned int mode, int offset, int length) {
    Record("FSOUND_Stream_Open", std::string(path != nullptr ? path : "NULL") + ", " +
                                     std::to_string(mode) + ", " + std::to_string(offset) + ", " +
                                     std::to_string(length));
    if (!initialised_) {
        static_cast<void>(Fail(FSOUND_ERR_NOT_INITIALIZED));
        return nullptr;
    }
    if (path == nullptr) {
        static_cast<void>(Fail(FSOUND_ERR_INVALID_PARAM));
        return nullptr;
    }
    const auto file = files_.find(path);
    if (file == files_.end() || file->second.openError != 0) {
        static_cast<void>(
            Fail(file == files_.end() ? FSOUND_ERR_FILE_NOT_FOUND : file->second.openError));
        return nullptr;
    }
    // Each open gets its own id, so one file opened twice gives two independent streams. The
    // lengths are copied, so registering the file again does not alter streams already open. Mode,
    // offset and length are recorded but have no effect.
    streams_[++lastId_] = Stream{path, file->second.lengthMs, file->second.endsAtMs, 0, false};
    static_cast<void>(Succeed());
    return reinterpret_cast<FSOUND_STREAM*>(lastId_);
}

int FakeSound::Play(int channel, FSOUND_STREAM* handle) {
    Record("FSOUND_Stream_Play", std::to_string(channel) + ", " + Name(handle));
    Stream* stream = Find(handle);
    if (stream == nullptr) {
        // Failure is -1 here because 0 is the valid channel number returned on success.
        return -1;
    }
    if (channel != 0 && channel != FSOUND_FREE) {
        static_cast<void>(Fail(FSOUND_ERR_INVALID_PARAM));
        return -1;
    }
    // A finished stream starts again from the beginning; one that has not finished keeps its
    // position, so a SetTime made before Play holds.
    if (stream->ended) {
        stream->ended = false;
        stream->positionMs = 0;
    }
    channel_ = reinterpret_cast<uintptr_t>(handle);
    // Playing directly drops whatever was queued. The pause state is left as it was, so a paused
    // channel stays paused with the new stream.
    queued_ = 0;
    // Nothing left to play: it ends at once, as the library's would.
    Settle();
    Run(0);
    return Succeed(0);
}

int FakeSound::SetTime(FSOUND_STREAM* handle, int ms) {
    Record("FSOUND_Stream_SetTime", Name(handle) + ", " + std::to_string(ms));
    Stream* stream = Find(handle);
    if (stream == nullptr) {
        return 0;
    }
    if (ms < 0) {
        return Fail(FSOUND_ERR_INVALID_PARAM);
    }
    // Limited by the reported length, not the real end. For length 1000 and sound ending at 900, a
    // seek to 950 is kept, and the stream ends on the next Run that is not paused.
    stream->positionMs = std::min(ms, stream->lengthMs);
    // Clearing the flag keeps a later Play or Queue from rewinding the stream and losing this
    // position.
    stream->ended = false;
    Settle();
    return Succeed();
}

int FakeSound::GetTime(FSOUND_STREAM* handle) {
    Record("FSOUND_Stream_GetTime", Name(handle));
    const Stream* stream = Find(handle);
    if (stream == nullptr) {
        return 0;
    }
    // An ended stream reports its nominal end, which can differ from the position where it
    // actually stopped.
    return Succeed(stream->ended ? ReportedEnd(*stream)
                                 : std::min(stream->positionMs, stream->lengthMs));
}

int FakeSound::GetLength(FSOUND_STREAM* handle) {
    Record("FSOUND_Stream_GetLengthMs", Name(handle));
    const Stream* stream = Find(handle);
    return stream == nullptr ? 0 : Succeed(stream->lengthMs);
}

int FakeSound::CloseStream(FSOUND_STREAM* handle) {
    Record("FSOUND_Stream_Close", Name(handle));
    if (Find(handle) == nullptr) {
        return 0;
    }
    const auto id = reinterpret_cast<uintptr_t>(handle);
    if (queued_ == id) {
        queued_ = 0;
    }
    // Closing the playing stream also empties the queue instead of starting the queued stream.
    // Clearing both ids before the erase keeps channel_ and queued_ from naming a stream that is
    // gone, which EndCurrent relies on.
    if (channel_ == id) {
        channel_ = 0;
        queued_ = 0;
    }
    streams_.erase(id);
    return Succeed();
}

int FakeSound::IsPlaying(int channel) {
    Record("FSOUND_IsPlaying", std::to_string(channel));
    // A paused stream still counts as playing. A refused channel also gives 0, and error_ tells
    // the two apart.
    return Channel(channel) ? Succeed(channel_ != 0 ? 1 : 0) : 0;
}

int FakeSound::Stop(int channel) {
    Record("FSOUND_StopSound", std::to_string(channel));
    if (!Channel(channel)) {
        return 0;
    }
    // The stream stays open with its position and is not marked ended, so a later Play resumes
    // from there.
    channel_ = 0;
    queued_ = 0;
    return Succeed();
}

int FakeSound::SetPaused(int channel, int paused) {
    Record("FSOUND_SetPaused", std::to_string(channel) + ", " + std::to_string(paused));
    if (!Channel(channel)) {
        return 0;
    }
    paused_ = paused != 0;
    return Succeed();
}

int FakeSound::SetVolume(int channel, int level) {
    Record("FSOUND_SetVolume", std::to_string(channel) + ", " + std::to_string(level));
    if (!Channel(channel)) {
        return 0;
    }
    volume_ = level;
    return Succeed();
}

int FakeSound::SetEndTime(FSOUND_STREAM* handle, int ms) {
    Record("FSOUND_Stream_SetEndTime", Name(handle) + ", " + std::to_string(ms));
    Stream* stream = Find(handle);
    if (stream == nullptr) {
        return 0;
    }
    if (ms < 0) {
        return Fail(FSOUND_ERR_INVALID_PARAM);
    }
    // 0 removes the limit. If the playing stream is already at or past the new end time, Settle
    // ends it at once.
    stream->endTimeMs = ms;
    Settle();
    return Succeed();
}

int FakeSound::SetGain(FSOUND_STREAM* handle, float decibels) {
    std::ostringstream gain;
    // Stream formatting logs -3.5 as -3.5, where std::to_string would give -3.500000.
    gain << decibels;
    Record("FSOUND_Stream_SetGain", Name(handle) + ", " + gain.str());
    Stream* stream = Find(handle);
    if (stream == nullptr) {
        return 0;
    }
    if (!std::isfinite(decibels)) {
        return Fail(FSOUND_ERR_INVALID_PARAM);
    }
    stream->gainDb = decibels;
    return Succeed();
}

float FakeSound::GainOf(FSOUND_STREAM* handle) const {
    const auto found = streams_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found != streams_.end() ? found->second.gainDb : 0;
}

int FakeSound::Queue(int channel, FSOUND_STREAM* handle, int level) {
    Record("FSOUND_Stream_Queue",
           std::to_string(channel) + ", " + Name(handle) + ", " + std::to_string(level));
    if (!Channel(channel)) {
        return 0;
    }
    // A null handle cancels the queued stream and leaves the playing one alone.
    if (handle == nullptr) {
        queued_ = 0;
        return Succeed();
    }
    Stream* stream = Find(handle);
    if (stream == nullptr) {
        return 0;
    }
    const auto id = reinterpret_cast<uintptr_t>(handle);
    // The playing stream cannot follow itself: both share one position and one ended flag.
    if (id == channel_) {
        return Fail(FSOUND_ERR_INVALID_PARAM);
    }
    if (stream->ended) {
        stream->ended = false;
        stream->positionMs = 0;
    }
    queued_ = id;
    // The level waits here until the stream reaches the channel, so the playing stream keeps its
    // volume. Queuing again replaces both the waiting stream and its level.
    queuedLevel_ = level;
    if (channel_ == 0) {  // nothing to follow: it goes on the channel at once
        channel_ = std::exchange(queued_, 0);
        volume_ = level;
        // Same ending checks as in Play: a stream with nothing left to play frees the channel
        // before the call returns.
        Settle();
        Run(0);
    }
    return Succeed();
}

FSOUND_STREAM* FakeSound::ChannelStream(int channel) {
    Record("FSOUND_GetChannelStream", std::to_string(channel));
    if (!Channel(channel)) {
        return nullptr;
    }
    static_cast<void>(Succeed());
    // Null with no error means the channel is free; null with an error means the channel was
    // refused.
    return Playing();
}

}  // namespace tonvaro
