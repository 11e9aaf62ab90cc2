// The program from its window layer and sound library to its exit code.
#pragma once

#include <ostream>
#include <string>

#include "gui/gui.h"
#include "playback/sound_output.h"
#include "ui/application.h"

namespace tonvaro {

// Runs the application on the table, which loadSound fills once the first window is open, and
// returns its exit code. When the start fails (no sound library, no sound output), the box says
// why and the terminal gets the same line. resumeFile: where the program remembers where it
// stopped (Application::SetResumeFile); empty for nowhere.
[[nodiscard]] int RunProgram(Gui& gui, const Application::SoundLoader& loadSound,
                             const SoundTable& sound, std::ostream& terminal,
                             std::string resumeFile = {});

}  // namespace tonvaro
