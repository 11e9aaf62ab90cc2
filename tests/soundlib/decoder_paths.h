#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "decoder.h"
#include "native_decoder.h"

namespace tonvaro::sound::testing {

// The decoding path under test, from TONVARO_DECODER_PATH (CMakeLists.txt registers the decoder
// and engine tests once per path): "ffmpeg." for the FFmpeg decoder alone; otherwise the native
// decoders first and FFmpeg for the files they leave, as the shared library opens files.
inline OpenStatus openOnTestedPath(const char* path, int rate, std::unique_ptr<AudioSource>& out) {
    const char* chosen = std::getenv("TONVARO_DECODER_PATH");
    if (chosen != nullptr && std::string(chosen) == "ffmpeg.") {
        return openDecoder(path, rate, out);
    }
    return openNativeOr(openDecoder, path, rate, out);
}

}  // namespace tonvaro::sound::testing
