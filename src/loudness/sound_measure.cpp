/*
 * Wraps a C-style loudness call as a MeasureFunction, passing the keepGoing function through a
 * plain callback and turning the call's result code into an outcome.
 */
#include "loudness/sound_measure.h"

#include <utility>

namespace tonvaro {

namespace {

int AskKeepGoing(void* context) {
    return (*static_cast<const std::function<bool()>*>(context))() ? 1 : 0;
}

}  // namespace

MeasureFunction MeasureThroughSoundLibrary(MeasureLoudnessCall call) {
    return [call = std::move(call)](const TitlePart& part, const std::function<bool()>& keepGoing) {
        FSOUND_LOUDNESS result{};
        // The context parameter isn't const, hence the cast; AskKeepGoing restores the const and
        // only calls the function.
        const int outcome = call(part.path.c_str(), part.startMs, part.endOffsetMs, AskKeepGoing,
                                 const_cast<std::function<bool()>*>(&keepGoing), &result);
        switch (outcome) {
            case FSOUND_ERR_NONE:
                return Measurement{Measurement::Outcome::measured, result.integrated,
                                   result.truePeak};
            case FSOUND_ERR_FILE_FORMAT:
                return Measurement{Measurement::Outcome::notMeasurable, 0, 0};
            // Other codes give nothingNow, so Settle stores nothing and the part can be tried
            // again later.
            default:
                return Measurement{};
        }
    };
}

}  // namespace tonvaro
