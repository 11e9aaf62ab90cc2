#pragma once

#include <functional>

#include "audio_source.h"

namespace tonvaro::sound {

// A part of a file measured as it plays: stereo, as the decoder hands it to the mixer.
struct LoudnessReading {
    double integratedLufs = 0;  // EBU R128 integrated loudness; -infinity below the gate
    double truePeakDbtp = 0;    // of both channels; -infinity for digital silence
};

enum class MeasureStatus { measured, abandoned, notOpened };

// Measures path from startMs to endOffsetMs before its end (0: its real end), decoded at the
// file's own rate through open. keepGoing is asked between packets; false abandons. status
// tells why a file was not opened. Safe on several threads at once.
[[nodiscard]] MeasureStatus measureLoudness(const DecoderFactory& open, const char* path,
                                            int startMs, int endOffsetMs,
                                            const std::function<bool()>& keepGoing,
                                            LoudnessReading& reading, OpenStatus& status);

}  // namespace tonvaro::sound
