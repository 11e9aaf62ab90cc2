// tonvaro-import LISTE.dat PFAD...: see import_command.h and --help.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "loudness/loudness_store.h"
#include "loudness/sound_measure.h"
#include "playback/sound_output.h"
#include "tools/import_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The sound library is loaded only when --loudness measures, from the program's folder.
    tonvaro::SoundOutput sound;
    tonvaro::LoudnessSetup loudness;
    loudness.storePath = tonvaro::DefaultLoudnessStorePath();
    loudness.threads = tonvaro::BackgroundThreads() + 1;  // nothing else to keep running here
    loudness.loadMeasure = [&sound](std::string& problem) -> tonvaro::MeasureFunction {
        const tonvaro::SoundLoadResult loaded = sound.Load(tonvaro::ProgramFolder());
        if (loaded.status != tonvaro::SoundLoadStatus::loaded) {
            problem = loaded.detail;
            return {};
        }
        return tonvaro::MeasureThroughSoundLibrary(sound.Table().FSOUND_MeasureLoudness);
    };
    return tonvaro::RunImportCommand(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                                     loudness);
}
