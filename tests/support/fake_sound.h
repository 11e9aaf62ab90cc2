// FakeSound: the sound table on a clock that the test advances, in place of libtonvaro-sound.so.
// It behaves like the library (channel 0 only, error codes, streams that end by themselves at
// their end time or their real end, a queued stream that follows at the very millisecond,
// handles never reused, a paused state that belongs to channel 0 and is kept across
// FSOUND_Stream_Play and a change) but time passes only in Advance, and only for a stream that
// is on the channel and not paused.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "playback/sound_output.h"

namespace tonvaro {

class FakeSound {
  public:
    FakeSound();
    FakeSound(const FakeSound&) = delete;
    FakeSound& operator=(const FakeSound&) = delete;

    // The table that acts on this fake; valid while the fake lives.
    [[nodiscard]] const SoundTable& Table() const { return table_; }

    // A file that opens, reports lengthMs and plays to lengthMs. Paths not added fail to open
    // with error 9, as a missing file does.
    void AddFile(const std::string& path, int lengthMs);
    // A file that reports lengthMs but ends at endsAtMs, as a cut file does.
    void AddFileEndingEarly(const std::string& path, int lengthMs, int endsAtMs);
    // Opening path fails with errorCode (10 for a file that is no audio, for example).
    void FailOpen(const std::string& path, int errorCode);
    // FSOUND_MeasureLoudness of path gives these values (by default a file added above measures
    // -18 LUFS with a true peak of -6 dBTP, one not added fails with 9), or fails with errorCode;
    // an absolute path in the working folder finds what its relative name was given.
    // Measurements run on any thread and are not recorded in Calls().
    void SetLoudness(const std::string& path, double integrated, double truePeak);
    void FailMeasure(const std::string& path, int errorCode);
    // While held, a measurement waits until it is abandoned or the hold ends.
    void HoldMeasurements(bool hold);
    // How many measurements were started (also those abandoned).
    [[nodiscard]] int Measurements() const;
    // The next FSOUND_Init fails with errorCode (3: no output device).
    void FailInit(int errorCode) { initFailure_ = errorCode; }

    // Lets ms milliseconds pass; where the stream on the channel ends, the queued one plays the
    // rest of them.
    void Advance(int ms);

    [[nodiscard]] bool Initialised() const { return initialised_; }
    [[nodiscard]] bool Paused() const { return paused_; }
    // The level last given to FSOUND_SetVolume, or with the queued stream that took the channel,
    // as given; 255 before any.
    [[nodiscard]] int Volume() const { return volume_; }
    [[nodiscard]] int OpenStreams() const { return static_cast<int>(streams_.size()); }
    // The stream on channel 0, or nullptr.
    [[nodiscard]] FSOUND_STREAM* Playing() const;
    // The stream queued to follow it, or nullptr.
    [[nodiscard]] FSOUND_STREAM* Queued() const;
    // The gain last given to the stream with FSOUND_Stream_SetGain, 0 dB by default.
    [[nodiscard]] float GainOf(FSOUND_STREAM* stream) const;
    // The path a stream was opened with; empty for a handle that is not open.
    [[nodiscard]] std::string PathOf(FSOUND_STREAM* stream) const;

    // Every call made through the table, as "FSOUND_SetVolume(0, 127)"; streams are shown as
    // "#1", "#2", ... in the order they were opened, paths as given.
    [[nodiscard]] const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

  private:
    struct File {
        int lengthMs = 0;
        int endsAtMs = 0;
        int openError = 0;
    };
    struct Loudness {
        double integrated = -18;
        double truePeak = -6;
        int error = 0;
    };
    int MeasureLoudness(const char* path, FSOUND_KEEPGOING keepGoing, void* context,
                        FSOUND_LOUDNESS* result);

    struct Stream {
        std::string path;
        int lengthMs = 0;
        int endsAtMs = 0;
        int positionMs = 0;
        bool ended = false;
        int endTimeMs = 0;  // 0: its real end
        float gainDb = 0;
    };

    void Record(const std::string& name, const std::string& arguments);
    [[nodiscard]] int Fail(int code);
    [[nodiscard]] int Succeed(int result = 1);
    // The stream for handle, or nullptr with the error set (2 before Init, 14 otherwise).
    [[nodiscard]] Stream* Find(FSOUND_STREAM* handle);
    // True for channel 0 after Init; the error is set otherwise.
    [[nodiscard]] bool Channel(int channel);
    [[nodiscard]] static std::string Name(FSOUND_STREAM* handle);
    // Where the stream ends on the channel, and what its position reports once it has ended.
    [[nodiscard]] static int EndOf(const Stream& stream);
    [[nodiscard]] static int ReportedEnd(const Stream& stream);
    // Plays ms on the channel, changing to the queued stream at each end; with ms 0, a stream
    // standing at its end ends (unless the channel is paused).
    void Run(int ms);
    // Ends the stream on the channel while it stands at or past its end time, paused or not.
    void Settle();
    void EndCurrent();

    int Init(int mixrate, int maxchannels, unsigned int flags);
    void Close();
    FSOUND_STREAM* Open(const char* path, unsigned int mode, int offset, int length);
    int Play(int channel, FSOUND_STREAM* handle);
    int SetTime(FSOUND_STREAM* handle, int ms);
    int GetTime(FSOUND_STREAM* handle);
    int GetLength(FSOUND_STREAM* handle);
    int CloseStream(FSOUND_STREAM* handle);
    int IsPlaying(int channel);
    int Stop(int channel);
    int SetPaused(int channel, int paused);
    int SetVolume(int channel, int level);
    int SetEndTime(FSOUND_STREAM* handle, int ms);
    int Queue(int channel, FSOUND_STREAM* handle, int level);
    FSOUND_STREAM* ChannelStream(int channel);
    int SetGain(FSOUND_STREAM* handle, float decibels);

    SoundTable table_;
    std::map<std::string, File> files_;
    std::map<uint64_t, Stream> streams_;
    uint64_t lastId_ = 0;
    uint64_t channel_ = 0;  // id of the stream on channel 0, 0 for none
    uint64_t queued_ = 0;   // id of the stream queued to follow it, 0 for none
    int queuedLevel_ = 0;
    bool initialised_ = false;
    int initFailure_ = 0;
    bool paused_ = false;
    int volume_ = 255;
    int error_ = 0;
    std::vector<std::string> calls_;

    // What the measurements see, apart from the rest: they run on threads of their own.
    mutable std::mutex measuring_;
    std::condition_variable measuringChanged_;
    std::map<std::string, Loudness> loudness_;
    bool measurementsHeld_ = false;
    int measurements_ = 0;
};

}  // namespace tonvaro
