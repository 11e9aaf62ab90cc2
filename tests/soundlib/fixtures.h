#pragma once

#include <cstdlib>
#include <string>

namespace tonvaro::sound::testing {

// The folder the CTest fixture filled with make_fixtures.sh.
inline std::string fixture(const std::string& name) {
    const char* folder = std::getenv("TONVARO_SOUND_FIXTURES");
    return std::string(folder != nullptr ? folder : "fixtures") + "/" + name;
}

}  // namespace tonvaro::sound::testing
