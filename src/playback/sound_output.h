// The boundary to the sound library: the operations the player calls, loaded at run time from
// libtonvaro-sound.so in the program's own folder, and the library's error texts.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tonvaro/fsound.h"

// The library's functions that the player resolves at start, in this order: the thirteen it
// always called, then the three for exact ends and gapless changes, then the loudness
// measurement and a stream's gain. The one list of them; each use expands it.
#define TONVARO_SOUND_FUNCTIONS(X) \
    X(FSOUND_Init)                 \
    X(FSOUND_GetError)             \
    X(FSOUND_Close)                \
    X(FSOUND_Stream_Open)          \
    X(FSOUND_Stream_Play)          \
    X(FSOUND_Stream_SetTime)       \
    X(FSOUND_Stream_GetTime)       \
    X(FSOUND_Stream_GetLengthMs)   \
    X(FSOUND_Stream_Close)         \
    X(FSOUND_IsPlaying)            \
    X(FSOUND_StopSound)            \
    X(FSOUND_SetPaused)            \
    X(FSOUND_SetVolume)            \
    X(FSOUND_Stream_SetEndTime)    \
    X(FSOUND_Stream_Queue)         \
    X(FSOUND_GetChannelStream)     \
    X(FSOUND_MeasureLoudness)      \
    X(FSOUND_Stream_SetGain)

namespace tonvaro {

// The operations of the sound library that the player calls, named and shaped as in its C API
// (fsound.h states each one's contract). This table is the seam: SoundOutput fills it from the
// library, a test double fills it with a clock of its own. Every entry is set in a filled table.
struct SoundTable {
#define TONVARO_SOUND_ENTRY(name) std::function<decltype(::name)> name;
    TONVARO_SOUND_FUNCTIONS(TONVARO_SOUND_ENTRY)
#undef TONVARO_SOUND_ENTRY
};

inline constexpr const char* kSoundLibraryFileName = "libtonvaro-sound.so";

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
    // and resolves every name of TONVARO_SOUND_FUNCTIONS. On failure nothing stays loaded.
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
