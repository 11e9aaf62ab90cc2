// The boundary to the sound library: the thirteen operations the player calls, loaded at run time
// from libtonvaro-sound.so in the program's own folder, and the library's error texts.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "tonvaro/fsound.h"

namespace tonvaro {

// The operations of the sound library that the player calls, named and shaped as in its C API.
// This table is the seam: SoundOutput fills it from the library, a test double fills it with a
// clock of its own. Every entry is set in a filled table.
struct SoundTable {
    std::function<int(int mixrate, int maxchannels, unsigned int flags)> FSOUND_Init;
    std::function<int()> FSOUND_GetError;
    std::function<void()> FSOUND_Close;
    std::function<FSOUND_STREAM*(const char* path, unsigned int mode, int offset, int length)>
        FSOUND_Stream_Open;
    std::function<int(int channel, FSOUND_STREAM* stream)> FSOUND_Stream_Play;
    std::function<int(FSOUND_STREAM* stream, int ms)> FSOUND_Stream_SetTime;
    std::function<int(FSOUND_STREAM* stream)> FSOUND_Stream_GetTime;
    std::function<int(FSOUND_STREAM* stream)> FSOUND_Stream_GetLengthMs;
    std::function<int(FSOUND_STREAM* stream)> FSOUND_Stream_Close;
    std::function<int(int channel)> FSOUND_IsPlaying;
    std::function<int(int channel)> FSOUND_StopSound;
    std::function<int(int channel, int paused)> FSOUND_SetPaused;
    std::function<int(int channel, int level)> FSOUND_SetVolume;
};

inline constexpr const char* kSoundLibraryFileName = "libtonvaro-sound.so";

// The names resolved at start, in this order; all of them are called.
inline constexpr std::array<const char*, 13> kSoundFunctionNames = {
    "FSOUND_Init",           "FSOUND_GetError",           "FSOUND_Close",
    "FSOUND_Stream_Open",    "FSOUND_Stream_Play",        "FSOUND_Stream_SetTime",
    "FSOUND_Stream_GetTime", "FSOUND_Stream_GetLengthMs", "FSOUND_Stream_Close",
    "FSOUND_IsPlaying",      "FSOUND_StopSound",          "FSOUND_SetPaused",
    "FSOUND_SetVolume"};

enum class SoundLoadStatus { loaded, libraryNotLoadable, nameMissing };

struct SoundLoadResult {
    SoundLoadStatus status = SoundLoadStatus::loaded;
    // libraryNotLoadable: the dynamic loader's message. nameMissing: the name that is missing.
    std::string detail;
};

// Owns the loaded library; the table it hands out is valid until Unload or destruction. Call
// FSOUND_Close before unloading: the library's code stays mapped, but its device stays open.
class SoundOutput {
  public:
    SoundOutput() = default;
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Loads folder/libtonvaro-sound.so by its full path, never through the loader's search path,
    // and resolves every name of kSoundFunctionNames. On failure nothing stays loaded.
    [[nodiscard]] SoundLoadResult Load(const std::filesystem::path& folder);
    void Unload();

    [[nodiscard]] bool Loaded() const { return handle_ != nullptr; }
    [[nodiscard]] const SoundTable& Table() const { return table_; }

  private:
    void* handle_ = nullptr;
    SoundTable table_;
};

// The folder of the running program (from /proc/self/exe), where the library lies; empty if it
// cannot be found.
[[nodiscard]] std::filesystem::path ProgramFolder();

// The library's text for an error code; "Unknown error" for a code it does not define.
[[nodiscard]] const char* SoundErrorText(int code);

}  // namespace tonvaro
