// tonvaro-import: brings files and folders into a title list file from the command line.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "tools/loudness_command.h"

namespace tonvaro {

inline constexpr int kImportExitOk = 0;
inline constexpr int kImportExitFailed = 1;  // the list could not be read, created or saved
inline constexpr int kImportExitUsage = 2;   // bad arguments; nothing was read or written

// Runs the command with its arguments (without the program name). Results go to `out`, errors
// and the list of unreadable paths to `err`, as UTF-8. With `progressLine`, a line on `err`
// counts the files while a long import runs (for a terminal), and the titles while --loudness
// measures them. loudness is what --loudness measures with. Returns the exit code.
[[nodiscard]] int RunImportCommand(std::span<const std::string> args, std::ostream& out,
                                   std::ostream& err, bool progressLine,
                                   const LoudnessSetup& loudness = {});

}  // namespace tonvaro
