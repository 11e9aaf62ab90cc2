#pragma once

#include <memory>

#include "audio_source.h"

// The boundary between libtonvaro-sound.so and its decoder module, libtonvaro-decoder.so, which
// holds the FFmpeg decoder and is the only one of the two that links FFmpeg. Both are built
// together with one compiler, so the table may use C++ types; the version guards against a module
// left from another build.
namespace tonvaro::sound {

inline constexpr const char* kDecoderModuleFileName = "libtonvaro-decoder.so";
inline constexpr const char* kDecoderModuleEntry = "tonvaro_decoder_module";
inline constexpr int kDecoderModuleVersion = 1;

struct DecoderModule {
    int version;
    OpenStatus (*open)(const char* path, int outputRate, std::unique_ptr<AudioSource>& out);
};

}  // namespace tonvaro::sound

// The module's only export; the table lives as long as the module.
extern "C" const tonvaro::sound::DecoderModule* tonvaro_decoder_module(void);
