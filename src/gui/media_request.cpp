/*
 * Turns a media request from the desktop into an event, or into nothing when the published state
 * or the request's own arguments rule it out. Permission is looked up first, then the arguments
 * are checked, and just the fields the request uses are filled in.
 */
#include "gui/media_request.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {
namespace {

bool Allowed(const DesktopPlayerState& state, MediaRequest request) {
    switch (request) {
        case MediaRequest::play:
            return state.canPlay;
        // Toggling, pausing and stopping all hang on canPause, so a state with canPlay alone
        // refuses them.
        case MediaRequest::playPause:
        case MediaRequest::pause:
        case MediaRequest::stop:
            return state.canPause;
        case MediaRequest::next:
            return state.canGoNext;
        case MediaRequest::previous:
            return state.canGoPrevious;
        case MediaRequest::seekBy:
        case MediaRequest::setPosition:
            return state.canSeek;
        case MediaRequest::setVolume:
            return state.canSetVolume;
        case MediaRequest::raise:
            return state.canRaise;
        case MediaRequest::quit:
            return state.canQuit;
        case MediaRequest::none:
            break;
    }
    return false;
}

}  // namespace

std::optional<Event> MediaRequestEvent(const DesktopPlayerState& state, MediaRequest request,
                                       std::int64_t microseconds, double volume,
                                       std::uint64_t track) {
    if (!Allowed(state, request)) {
        return std::nullopt;
    }
    Event event;
    event.kind = EventKind::mediaRequest;
    event.request = request;
    switch (request) {
        case MediaRequest::seekBy:
            event.microseconds = microseconds;
            break;
        case MediaRequest::setPosition:
            // Track 0 is refused even when the state's track is 0 too. Both ends of the range
            // count: with a length of 5000000, position 5000000 passes and 5000001 does not.
            if (track == 0 || track != state.track || microseconds < 0 ||
                microseconds > state.lengthMicroseconds) {
                return std::nullopt;
            }
            event.microseconds = microseconds;
            event.track = track;
            break;
        case MediaRequest::setVolume:
            // NaN compares false with both bounds, so std::clamp could not bring it into range.
            if (std::isnan(volume)) {
                return std::nullopt;
            }
            event.volume = std::clamp(volume, 0.0, 1.0);
            break;
        default:
            break;
    }
    return event;
}

}  // namespace tonvaro
