#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "audio_source.h"
#include "mixer.h"
#include "sdl_device.h"
#include "stream_feed.h"

namespace tonvaro::sound {

// The sound system behind the C API: the mixer, the open streams by id and, unless it renders
// offline, the output device. Used from one thread; the device and decoder threads only meet it
// through the mixer and the streams' rings. Streams are opened by the factory: the shared library
// loads the decoder module on first use, tests decode in their own program.
class Engine {
  public:
    Engine(int rate, DecoderFactory openSource);
    // Fades out what sounds and lets the device play the fade, then closes the device first, so
    // that no callback runs while the streams go.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Starts real-time output on device (initialised here where it is not yet); without it the
    // engine renders offline through render().
    [[nodiscard]] bool openDevice(
        std::unique_ptr<SdlDevice> device = std::make_unique<SdlDevice>());

    [[nodiscard]] int rate() const { return rate_; }
    [[nodiscard]] Mixer& mixer() { return mixer_; }

    // Ids are never reused.
    [[nodiscard]] OpenStatus open(const char* path, uint64_t& id);
    [[nodiscard]] StreamFeed* find(uint64_t id);
    void close(uint64_t id);
    void closeAll();

    void play(StreamFeed& stream);
    void setTime(StreamFeed& stream, int ms);
    // ms 0: the stream's real end.
    void setEndTime(StreamFeed& stream, int ms);
    // stream follows the one on the channel (nullptr: nothing does); false for the stream that is
    // on the channel.
    [[nodiscard]] bool queue(StreamFeed* stream, int level);
    // The stream's own gain in decibels (finite), from the next frame mixed of it on.
    void setGain(StreamFeed& stream, float decibels);
    // The id of the stream on the channel, 0 for none.
    [[nodiscard]] uint64_t channelStream();
    [[nodiscard]] int timeMs(StreamFeed& stream);
    [[nodiscard]] int lengthMs(const StreamFeed& stream) const;

    // Offline only: mixes the next frames as the device callback would, waiting (boundedly) for
    // the decoder so that the result does not depend on thread timing.
    void render(float* out, int frames);

  private:
    [[nodiscard]] int toMs(int64_t frames) const;
    // Rounded up, so that the frame reads back as ms exactly.
    [[nodiscard]] int64_t toFrames(int ms) const;
    // A stream that played to its end starts again from its first frame.
    void rewindIfEnded(StreamFeed& stream);

    const int rate_;
    const DecoderFactory openSource_;
    Mixer mixer_;
    std::map<uint64_t, std::unique_ptr<StreamFeed>> streams_;
    uint64_t lastId_ = 0;
    std::unique_ptr<SdlDevice> device_;
};

}  // namespace tonvaro::sound
