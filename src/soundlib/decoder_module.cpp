// libtonvaro-decoder.so: the FFmpeg decoder behind the module's one entry point.
#include "decoder_module.h"

#include "decoder.h"

extern "C" __attribute__((visibility("default"))) const tonvaro::sound::DecoderModule*
tonvaro_decoder_module(void) {
    static constexpr tonvaro::sound::DecoderModule kModule{tonvaro::sound::kDecoderModuleVersion,
                                                           tonvaro::sound::openDecoder};
    return &kModule;
}
