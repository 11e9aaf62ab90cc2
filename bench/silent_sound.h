// A sound table for benchmarks of the player's own work: it costs nothing and plays nothing.
// Every file opens, 200 s long (or, made with opens false, none does); the stream played stays on
// channel 0 and a queued one never follows, so each move on is one rotation and one start.
#pragma once

#include <cstdint>

#include "playback/sound_output.h"

namespace tonvaro::bench {

class SilentSound {
  public:
    explicit SilentSound(bool opens = true) {
        table_.FSOUND_Init = [](int, int, unsigned int) { return 1; };
        table_.FSOUND_GetError = [] { return 0; };
        table_.FSOUND_Close = [] {};
        // Handles are numbers, never dereferenced; each open gets its own.
        table_.FSOUND_Stream_Open = [this, opens](const char*, unsigned int, int, int) {
            return opens ? reinterpret_cast<FSOUND_STREAM*>(++lastHandle_) : nullptr;
        };
        table_.FSOUND_Stream_Play = [this](int, FSOUND_STREAM* stream) {
            onChannel_ = stream;
            return 0;
        };
        table_.FSOUND_Stream_SetTime = [](FSOUND_STREAM*, int) { return 1; };
        table_.FSOUND_Stream_GetTime = [](FSOUND_STREAM*) { return 0; };
        table_.FSOUND_Stream_GetLengthMs = [](FSOUND_STREAM*) { return 200'000; };
        table_.FSOUND_Stream_Close = [](FSOUND_STREAM*) { return 1; };
        table_.FSOUND_IsPlaying = [](int) { return 1; };
        table_.FSOUND_StopSound = [](int) { return 1; };
        table_.FSOUND_SetPaused = [](int, int) { return 1; };
        table_.FSOUND_SetVolume = [](int, int) { return 1; };
        table_.FSOUND_Stream_SetEndTime = [](FSOUND_STREAM*, int) { return 1; };
        table_.FSOUND_Stream_Queue = [](int, FSOUND_STREAM*, int) { return 1; };
        table_.FSOUND_GetChannelStream = [this](int) { return onChannel_; };
    }
    SilentSound(const SilentSound&) = delete;
    SilentSound& operator=(const SilentSound&) = delete;

    [[nodiscard]] const SoundTable& Table() const { return table_; }

  private:
    SoundTable table_;
    std::uintptr_t lastHandle_ = 0;
    FSOUND_STREAM* onChannel_ = nullptr;
};

}  // namespace tonvaro::bench
