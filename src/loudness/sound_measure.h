// The measurement that the sound library makes (FSOUND_MeasureLoudness), as the measuring
// threads take it.
#pragma once

#include <functional>

#include "loudness/loudness_measuring.h"
#include "tonvaro/fsound.h"

namespace tonvaro {

using MeasureLoudnessCall = std::function<decltype(::FSOUND_MeasureLoudness)>;

// A file that no decoder accepts is not measurable (until it changes); one that is gone or
// cannot be read, a missing decoder module, a lack of memory, or an abandoned measurement give
// nothing for now.
[[nodiscard]] MeasureFunction MeasureThroughSoundLibrary(MeasureLoudnessCall call);

}  // namespace tonvaro
