#pragma once

#include <memory>

#include "audio_source.h"

namespace tonvaro::sound {

// The FFmpeg decoder through its module. The first call loads the decoder module (and with it
// FFmpeg's libraries) from this library's own folder, so that a program that never opens such a
// stream never pays for them; the module then stays loaded until the process ends, as its
// libraries may keep threads and exit handlers. The first call decides: without a loadable module
// of this build, every open fails with noDecoder. Safe on any thread: the first call loads the
// module once, and later ones wait for it.
[[nodiscard]] OpenStatus openThroughDecoderModule(const char* path, int outputRate,
                                                  std::unique_ptr<AudioSource>& out);

// The shared library's DecoderFactory: the native decoders for the formats they play, the decoder
// module for every other file.
[[nodiscard]] OpenStatus openAnySource(const char* path, int outputRate,
                                       std::unique_ptr<AudioSource>& out);

}  // namespace tonvaro::sound
