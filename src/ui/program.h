// The program from the loaded sound library to its exit code.
#pragma once

#include "gui/gui.h"
#include "playback/sound_output.h"

namespace tonvaro {

// Shows the start-up box and returns 1 when the sound library could not be loaded; otherwise
// runs the application on the library's table and returns its exit code.
[[nodiscard]] int RunProgram(Gui& gui, const SoundLoadResult& load, const SoundTable& sound);

}  // namespace tonvaro
