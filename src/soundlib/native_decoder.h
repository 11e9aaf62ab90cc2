#pragma once

#include <memory>

#include "audio_source.h"

namespace tonvaro::sound {

// The common formats decoded with the libraries that the sound output maps anyway: libsndfile for
// WAV, AIFF, FLAC, Ogg Vorbis and Opus, libmpg123 for MPEG audio (with the LAME tag's encoder
// delay and padding), libsoxr where the rates differ. Playing them needs no FFmpeg. Mono and
// stereo files at ordinary rates only; unknownFormat for every other file, which the FFmpeg
// decoder may still play.
[[nodiscard]] OpenStatus openNativeDecoder(const char* path, int outputRate,
                                           std::unique_ptr<AudioSource>& out);

// The native decoders for the files they play, and fallback for every other file.
[[nodiscard]] OpenStatus openNativeOr(const DecoderFactory& fallback, const char* path,
                                      int outputRate, std::unique_ptr<AudioSource>& out);

}  // namespace tonvaro::sound
