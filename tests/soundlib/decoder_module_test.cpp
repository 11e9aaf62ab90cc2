// The shared library's decoder module as installed beside it: loaded from the library's own
// folder when the first stream of a format without a native decoder opens, and a missing or
// unusable module fails those opens, not the process nor the native formats. Each case loads copies
// of the build's libraries from a folder of its own, so the copies start unloaded and their paths
// tell them apart in /proc/self/maps.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "tonvaro/fsound.h"

namespace {

namespace fs = std::filesystem;
using tonvaro::sound::testing::fixture;

constexpr const char* kSoundLibrary = "libtonvaro-sound.so";
constexpr const char* kDecoderModule = "libtonvaro-decoder.so";

bool mapped(const fs::path& file) {
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str().find(file.string()) != std::string::npos;
}

// A copy of the sound library in a folder of its own, loaded and never unloaded (its engine and
// the module it loaded may still run threads), with the calls the cases need.
class LibraryCopy {
  public:
    // module: what to put beside the library as the decoder module; empty for nothing.
    explicit LibraryCopy(const fs::path& module)
        : folder_(fs::temp_directory_path() /
                  ("tonvaro-decoder-module-" + std::to_string(::getpid()) + "-" +
                   std::to_string(++copies_))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(fs::path(TONVARO_SOUND_LIBRARY_DIR) / kSoundLibrary, folder_ / kSoundLibrary);
        if (!module.empty()) {
            fs::copy_file(module, modulePath());
        }
        handle_ = dlopen((folder_ / kSoundLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle_, nullptr) << dlerror();
        init = resolve<decltype(&FSOUND_Init)>("FSOUND_Init");
        getError = resolve<decltype(&FSOUND_GetError)>("FSOUND_GetError");
        close = resolve<decltype(&FSOUND_Close)>("FSOUND_Close");
        open = resolve<decltype(&FSOUND_Stream_Open)>("FSOUND_Stream_Open");
    }
    ~LibraryCopy() { fs::remove_all(folder_); }
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;

    [[nodiscard]] bool loaded() const { return init && getError && close && open; }
    [[nodiscard]] fs::path modulePath() const { return folder_ / kDecoderModule; }

    decltype(&FSOUND_Init) init = nullptr;
    decltype(&FSOUND_GetError) getError = nullptr;
    decltype(&FSOUND_Close) close = nullptr;
    decltype(&FSOUND_Stream_Open) open = nullptr;

  private:
    template <typename Pointer>
    Pointer resolve(const char* name) {
        return handle_ == nullptr ? nullptr : reinterpret_cast<Pointer>(dlsym(handle_, name));
    }

    static inline int copies_ = 0;
    fs::path folder_;
    void* handle_ = nullptr;
};

// The formats that play without FFmpeg, and one that needs it.
const std::vector<std::string> kNativeFormats = {"tone.wav",  "tone.flac",    "tone.ogg",
                                                 "tone.opus", "tone.cbr.mp3", "tone.aiff"};
constexpr const char* kFfmpegFormat = "tone.m4a";

TEST(DecoderModule, IsLoadedFromTheLibrarysFolderOnlyForAFormatWithoutANativeDecoder) {
    LibraryCopy library(fs::path(TONVARO_SOUND_LIBRARY_DIR) / kDecoderModule);
    ASSERT_TRUE(library.loaded());
    ASSERT_NE(library.init(32000, 1, 0), 0) << library.getError();
    EXPECT_EQ(library.open(fixture("missing.mp3").c_str(), FSOUND_2D, 0, 0), nullptr);
    EXPECT_EQ(library.getError(), FSOUND_ERR_FILE_NOT_FOUND);
    for (const std::string& name : kNativeFormats) {
        EXPECT_NE(library.open(fixture(name).c_str(), FSOUND_2D, 0, 0), nullptr) << name;
    }
    EXPECT_FALSE(mapped(library.modulePath()));
    EXPECT_NE(library.open(fixture(kFfmpegFormat).c_str(), FSOUND_2D, 0, 0), nullptr);
    EXPECT_EQ(library.getError(), FSOUND_ERR_NONE);
    EXPECT_TRUE(mapped(library.modulePath()));
    library.close();
}

TEST(DecoderModule, WithoutAUsableModuleOnlyTheNativeFormatsOpen) {
    const fs::path notALibrary =
        fs::temp_directory_path() / ("tonvaro-not-a-library-" + std::to_string(::getpid()) + ".so");
    std::ofstream(notALibrary) << "not a shared library";
    struct Case {
        const char* name;
        fs::path module;
    };
    const std::vector<Case> cases = {
        {"missing", fs::path()},
        {"not a library", notALibrary},
        // A shared library, but without the module's entry point.
        {"another library", fs::path(TONVARO_SOUND_LIBRARY_DIR) / kSoundLibrary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryCopy library(c.module);
        ASSERT_TRUE(library.loaded());
        ASSERT_NE(library.init(32000, 1, 0), 0) << library.getError();
        for (size_t attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(library.open(fixture(kFfmpegFormat).c_str(), FSOUND_2D, 0, 0), nullptr);
            EXPECT_EQ(library.getError(), FSOUND_ERR_CODEC);
            EXPECT_NE(library.open(fixture(kNativeFormats[attempt]).c_str(), FSOUND_2D, 0, 0),
                      nullptr);
        }
        library.close();
        // The library itself still works: it starts again.
        ASSERT_NE(library.init(32000, 1, 0), 0) << library.getError();
        library.close();
    }
    fs::remove(notALibrary);
}

}  // namespace
