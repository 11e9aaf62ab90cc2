// The exported C API: argument checks, error codes and handles over the engine.
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "decoder_loader.h"
#include "engine.h"
#include "loudness_meter.h"
#include "tonvaro/fsound.h"

namespace {

using tonvaro::sound::Engine;
using tonvaro::sound::OpenStatus;
using tonvaro::sound::SdlDevice;
using tonvaro::sound::StreamFeed;

// Both limits are accepted: 8000 passes, 7999 is refused. They apply to the rate the caller asks
// for, before the device is consulted.
constexpr int kMinimumRate = 8000;
constexpr int kMaximumRate = 192000;

// The sound system is process-wide by the nature of a C API. Never destroyed, so that a caller
// that exits without FSOUND_Close does not race the device and decoder threads at exit.
struct Library {
    // Guards engine and error below; held for the whole of a Call and briefly by FSOUND_GetError.
    std::mutex calls;
    // Empty before FSOUND_Init and after FSOUND_Close; that emptiness is what "not initialised"
    // means here.
    std::unique_ptr<Engine> engine;
    int error = FSOUND_ERR_NONE;
};

Library& library() {
    static Library* const instance = new Library;
    return *instance;
}

// Serialises one API call and records its outcome.
class Call {
  public:
    // The lock lasts until the Call leaves scope, so a stream pointer obtained through it cannot
    // be closed by another API call meanwhile. The mutex is not recursive: a function holding a
    // Call must not make a second one or call another locking API function.
    Call() : lock_(library().calls) {}

    // Sets the error itself when there is no engine, so callers only have to return their own
    // failure value.
    [[nodiscard]] Engine* engine() {
        if (!library().engine) {
            fail(FSOUND_ERR_NOT_INITIALIZED);
        }
        return library().engine.get();
    }

    // The engine's stream for handle, or nullptr with the error set.
    [[nodiscard]] StreamFeed* stream(FSOUND_STREAM* handle) {
        Engine* sound = engine();
        if (sound == nullptr) {
            return nullptr;
        }
        // The handle is never dereferenced. It is a number looked up among the open streams, so a
        // closed handle is simply not found.
        StreamFeed* found = sound->find(idOf(handle));
        if (found == nullptr) {
            fail(FSOUND_ERR_INVALID_PARAM);
        }
        return found;
    }

    // True for channel 0 with an engine; the error is set otherwise.
    [[nodiscard]] bool channel(int number) {
        // The engine is checked first: before FSOUND_Init, a wrong channel number reports
        // FSOUND_ERR_NOT_INITIALIZED rather than an invalid parameter.
        if (engine() == nullptr) {
            return false;
        }
        if (number != 0) {
            fail(FSOUND_ERR_INVALID_PARAM);
            return false;
        }
        return true;
    }

    // Returns 0 so that an int function can fail in one statement; functions whose failure value
    // is -1 or nullptr ignore the result.
    int fail(int code) {
        library().error = code;
        return 0;
    }
    // Clears the error left by an earlier call and passes result through, which may itself be 0,
    // as for a position at the start.
    int succeed(int result = 1) {
        library().error = FSOUND_ERR_NONE;
        return result;
    }

    // A handle is the stream's id dressed as a pointer: id 3 becomes the pointer value 3, and idOf
    // turns it back into 3. NULL corresponds to id 0, which channelStream uses for no stream.
    static uint64_t idOf(FSOUND_STREAM* handle) { return reinterpret_cast<uintptr_t>(handle); }
    static FSOUND_STREAM* handleOf(uint64_t id) {
        return reinterpret_cast<FSOUND_STREAM*>(static_cast<uintptr_t>(id));
    }

  private:
    std::lock_guard<std::mutex> lock_;
};

int errorOf(OpenStatus status) {
    switch (status) {
        case OpenStatus::ok:
            return FSOUND_ERR_NONE;
        case OpenStatus::notFound:
            return FSOUND_ERR_FILE_NOT_FOUND;
        case OpenStatus::unknownFormat:
            return FSOUND_ERR_FILE_FORMAT;
        case OpenStatus::unreadable:
            return FSOUND_ERR_FILE_READ;
        case OpenStatus::outOfMemory:
            return FSOUND_ERR_MEMORY;
        case OpenStatus::noDecoder:
            return FSOUND_ERR_CODEC;
    }
    // Reached only by a value that matches none of the enumerators above.
    return FSOUND_ERR_FILE_READ;
}

// A position of a stream (where it plays from, or where it ends): ms must not be negative.
int setStreamTime(FSOUND_STREAM* handle, int ms, void (Engine::*set)(StreamFeed&, int)) {
    Call call;
    StreamFeed* stream = call.stream(handle);
    if (stream == nullptr) {
        return 0;
    }
    if (ms < 0) {
        return call.fail(FSOUND_ERR_INVALID_PARAM);
    }
    (call.engine()->*set)(*stream, ms);
    return call.succeed();
}

}  // namespace

extern "C" {

FSOUND_API int FSOUND_Init(int mixrate, int /*maxchannels*/, unsigned int /*flags*/) {
    Call call;
    Library& state = library();
    // Tested before the rate, so a second FSOUND_Init reports FSOUND_ERR_ALREADY_INITIALIZED even
    // with a rate out of range, and the running engine is left as it is.
    if (state.engine) {
        return call.fail(FSOUND_ERR_ALREADY_INITIALIZED);
    }
    if (mixrate < kMinimumRate || mixrate > kMaximumRate) {
        return call.fail(FSOUND_ERR_INVALID_PARAM);
    }
    try {
        // The device comes before the engine because its answer to mixingRate fixes the engine's
        // rate, which is const from then on. The engine then takes the device over in openDevice.
        auto device = std::make_unique<SdlDevice>();
        if (!device->initialise()) {
            return call.fail(FSOUND_ERR_OUTPUT_DEVICE);
        }
        auto engine =
            std::make_unique<Engine>(device->mixingRate(mixrate), tonvaro::sound::openAnySource);
        if (!engine->openDevice(std::move(device))) {
            return call.fail(FSOUND_ERR_OUTPUT_DEVICE);
        }
        // Stored only after every step has succeeded. An earlier return or exception destroys the
        // local objects and leaves the library uninitialised, so FSOUND_Init can be tried again.
        state.engine = std::move(engine);
    } catch (const std::exception&) {  // no memory or no thread: nothing may escape into C
        return call.fail(FSOUND_ERR_MEMORY);
    }
    return call.succeed();
}

FSOUND_API int FSOUND_GetError(void) {
    // Takes the lock without changing the error, so repeated reads give the same code until
    // another call sets one.
    const std::lock_guard lock(library().calls);
    return library().error;
}

FSOUND_API void FSOUND_Close(void) {
    Call call;
    // Runs ~Engine under the lock, so other calls that take it wait until the fade and shutdown
    // are over. With no engine this does nothing, and the call still succeeds.
    library().engine.reset();
    call.succeed();
}

FSOUND_API FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int /*mode*/,
                                             int /*offset*/, int /*length*/) {
    Call call;
    Engine* engine = call.engine();
    if (engine == nullptr) {
        return nullptr;
    }
    if (path == nullptr) {
        call.fail(FSOUND_ERR_INVALID_PARAM);
        return nullptr;
    }
    uint64_t id = 0;
    // Preset for the catch below: if open throws, the assignment never happens and the call
    // reports FSOUND_ERR_MEMORY.
    OpenStatus status = OpenStatus::outOfMemory;
    try {
        status = engine->open(path, id);
    } catch (const std::exception&) {  // no memory or no decoder thread
    }
    if (status != OpenStatus::ok) {
        call.fail(errorOf(status));
        return nullptr;
    }
    call.succeed();
    return Call::handleOf(id);
}

FSOUND_API int FSOUND_Stream_Play(int channel, FSOUND_STREAM* handle) {
    Call call;
    StreamFeed* stream = call.stream(handle);
    if (stream == nullptr) {
        // Failure is -1 here because 0 is the channel number returned on success, hence succeed(0)
        // at the end.
        return -1;
    }
    if (channel != 0 && channel != FSOUND_FREE) {
        call.fail(FSOUND_ERR_INVALID_PARAM);
        return -1;
    }
    call.engine()->play(*stream);
    return call.succeed(0);
}

FSOUND_API int FSOUND_Stream_SetTime(FSOUND_STREAM* handle, int ms) {
    return setStreamTime(handle, ms, &Engine::setTime);
}

FSOUND_API int FSOUND_Stream_GetTime(FSOUND_STREAM* handle) {
    Call call;
    StreamFeed* stream = call.stream(handle);
    // A 0 can be a real position or a failure; FSOUND_GetError tells which, since success resets
    // it to FSOUND_ERR_NONE.
    return stream == nullptr ? 0 : call.succeed(call.engine()->timeMs(*stream));
}

FSOUND_API int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* handle) {
    Call call;
    StreamFeed* stream = call.stream(handle);
    return stream == nullptr ? 0 : call.succeed(call.engine()->lengthMs(*stream));
}

FSOUND_API int FSOUND_Stream_Close(FSOUND_STREAM* handle) {
    Call call;
    // Engine::close returns nothing, so an invalid handle has to be caught here. Closing the same
    // handle twice fails the second time.
    if (call.stream(handle) == nullptr) {
        return 0;
    }
    call.engine()->close(Call::idOf(handle));
    return call.succeed();
}

FSOUND_API int FSOUND_IsPlaying(int channel) {
    Call call;
    // An idle channel 0 gives 0 with no error; another channel gives 0 with the error set by
    // channel().
    return call.channel(channel) ? call.succeed(call.engine()->mixer().isPlaying() ? 1 : 0) : 0;
}

FSOUND_API int FSOUND_StopSound(int channel) {
    Call call;
    if (!call.channel(channel)) {
        return 0;
    }
    call.engine()->mixer().stop();
    return call.succeed();
}

FSOUND_API int FSOUND_SetPaused(int channel, int paused) {
    Call call;
    if (!call.channel(channel)) {
        return 0;
    }
    call.engine()->mixer().setPaused(paused != 0);
    return call.succeed();
}

FSOUND_API int FSOUND_Stream_SetEndTime(FSOUND_STREAM* handle, int ms) {
    return setStreamTime(handle, ms, &Engine::setEndTime);
}

FSOUND_API int FSOUND_Stream_SetGain(FSOUND_STREAM* handle, float decibels) {
    Call call;
    StreamFeed* stream = call.stream(handle);
    if (stream == nullptr) {
        return 0;
    }
    // Rejects NaN and both infinities, as Engine::setGain requires a finite value.
    if (!std::isfinite(decibels)) {
        return call.fail(FSOUND_ERR_INVALID_PARAM);
    }
    call.engine()->setGain(*stream, decibels);
    return call.succeed();
}

FSOUND_API int FSOUND_Stream_Queue(int channel, FSOUND_STREAM* handle, int level) {
    Call call;
    if (!call.channel(channel)) {
        return 0;
    }
    // NULL is a valid request here, to empty the queue, so it must bypass call.stream(), which
    // would report it as an invalid stream.
    StreamFeed* stream = nullptr;
    if (handle != nullptr) {
        stream = call.stream(handle);
        if (stream == nullptr) {
            return 0;
        }
    }
    if (!call.engine()->queue(stream, level)) {
        return call.fail(FSOUND_ERR_INVALID_PARAM);  // the stream on the channel itself
    }
    return call.succeed();
}

FSOUND_API FSOUND_STREAM* FSOUND_GetChannelStream(int channel) {
    Call call;
    if (!call.channel(channel)) {
        return nullptr;
    }
    const uint64_t id = call.engine()->channelStream();
    // An empty channel is a successful answer: NULL with FSOUND_ERR_NONE, unlike the NULL for a
    // wrong channel.
    call.succeed();
    return id == 0 ? nullptr : Call::handleOf(id);
}

FSOUND_API int FSOUND_SetVolume(int channel, int level) {
    Call call;
    if (!call.channel(channel)) {
        return 0;
    }
    call.engine()->mixer().setVolume(level);
    return call.succeed();
}

FSOUND_API int FSOUND_MeasureLoudness(const char* path, int startMs, int endOffsetMs,
                                      FSOUND_KEEPGOING keepGoing, void* context,
                                      FSOUND_LOUDNESS* result) {
    // No Call: a measurement shares nothing with the engine, so it takes no lock and may run
    // beside it on any thread.
    if (path == nullptr || result == nullptr) {
        // Codes are returned directly, not through fail(), because the shared error may only be
        // touched under the lock.
        return FSOUND_ERR_INVALID_PARAM;
    }
    try {
        // Filled locally and copied out only when measured, so the caller's *result stays
        // untouched on every other outcome.
        tonvaro::sound::LoudnessReading reading;
        OpenStatus status = OpenStatus::ok;
        const auto outcome = tonvaro::sound::measureLoudness(
            tonvaro::sound::openAnySource, path, startMs, endOffsetMs,
            [&] { return keepGoing == nullptr || keepGoing(context) != 0; }, reading, status);
        switch (outcome) {
            case tonvaro::sound::MeasureStatus::measured:
                *result = {reading.integratedLufs, reading.truePeakDbtp};
                return FSOUND_ERR_NONE;
            case tonvaro::sound::MeasureStatus::abandoned:
                return FSOUND_MEASURE_ABANDONED;
            case tonvaro::sound::MeasureStatus::notOpened:
                // Only in this case does status hold the reason; it is translated as for
                // FSOUND_Stream_Open.
                return errorOf(status);
        }
    } catch (const std::exception&) {  // no memory: nothing may escape into C
    }
    // Reached after a caught exception, since each outcome handled above returns.
    return FSOUND_ERR_MEMORY;
}

}  // extern "C"
