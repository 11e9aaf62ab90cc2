#pragma once

// The library's output, sample for sample, as SDL's disk driver writes it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "audio_measure.h"
#include "tonvaro/fsound.h"

namespace tonvaro::sound::testing {

// What the device gets from act() on SDL's disk driver at rate, from FSOUND_Init to FSOUND_Close,
// written through the file out, which is removed after.
inline Samples onDisk(const std::string& out, int rate, const std::function<void()>& act) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    Samples samples;
    if (FSOUND_Init(rate, 1, 0) != 0) {
        act();
        FSOUND_Close();
        samples = readRaw<float>(out, 1);
    } else {
        ADD_FAILURE() << "no disk device: " << FSOUND_GetError();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::remove(out);
    return samples;
}

}  // namespace tonvaro::sound::testing
