#include "playback/sound_output.h"

#include <dlfcn.h>

#include <array>
#include <system_error>

namespace tonvaro {

namespace {

// Returns the first name that could not be resolved, or nullptr when all were.
[[nodiscard]] const char* ResolveAll(void* handle, SoundTable& table) {
#define TONVARO_RESOLVE(name)                                     \
    if (void* symbol = dlsym(handle, #name); symbol != nullptr) { \
        table.name = reinterpret_cast<decltype(&::name)>(symbol); \
    } else {                                                      \
        return #name;                                             \
    }
    TONVARO_SOUND_FUNCTIONS(TONVARO_RESOLVE)
#undef TONVARO_RESOLVE
    return nullptr;
}

}  // namespace

SoundOutput::~SoundOutput() {
    Unload();
}

SoundLoadResult SoundOutput::Load(const std::filesystem::path& folder) {
    Unload();
    if (folder.empty()) {
        // Never the working directory: a library planted there must not be loaded.
        return {SoundLoadStatus::libraryNotLoadable, "the program's folder is unknown"};
    }
    // An absolute path: dlopen then loads exactly this file and never searches.
    const std::filesystem::path path = std::filesystem::absolute(folder / kSoundLibraryFileName);
    // RTLD_NODELETE: unloading never unmaps the code, so a decoder or device thread that the
    // library still runs (no FSOUND_Close before the end) cannot jump into freed memory.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* message = dlerror();
        return {SoundLoadStatus::libraryNotLoadable, message != nullptr ? message : path.string()};
    }
    SoundTable table;
    if (const char* missing = ResolveAll(handle, table); missing != nullptr) {
        dlclose(handle);
        return {SoundLoadStatus::nameMissing, missing};
    }
    handle_ = handle;
    table_ = std::move(table);
    return {};
}

void SoundOutput::Unload() {
    table_ = SoundTable{};
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

const char* SoundErrorText(int code) {
    static constexpr std::array<const char*, 20> kTexts = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo "
        "output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
        "An error occurred trying to open the specified CD device",
    };
    if (code < 0 || static_cast<size_t>(code) >= kTexts.size()) {
        return "Unknown error";
    }
    return kTexts[static_cast<size_t>(code)];
}

}  // namespace tonvaro
