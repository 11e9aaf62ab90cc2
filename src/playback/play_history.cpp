/*
 * Holds played titles as plain pointers into the loaded list: Played appends, StepBackEnd works
 * out how many entries a step back keeps, and StepBack cuts to that count. The scan reads through
 * the pointers, so Forget has to run while the record still exists.
 */
#include "playback/play_history.h"

#include <algorithm>

namespace tonvaro {

void PlayHistory::Played(Artist& artist, Title& title) {
    entries_.push_back({&artist, &title});
    if (entries_.size() > kCapacity) {
        entries_.pop_front();
    }
}

// With entries A, B, C, where C is current and B's file is missing, end goes 3, 2, 1: A is the
// target.
std::size_t PlayHistory::StepBackEnd(const Title* current) const {
    std::size_t end = entries_.size();
    if (end > 0 && entries_[end - 1].title == current) {
        --end;
    }
    // A title whose file went missing (another path in the title dialog) cannot play again.
    while (end > 0 && entries_[end - 1].title->Format != Availability::present) {
        --end;
    }
    return end;
}

std::optional<PlayHistory::Entry> PlayHistory::StepBack(const Title* current) {
    const std::size_t end = StepBackEnd(current);
    if (end == 0) {
        return std::nullopt;
    }
    entries_.resize(end);
    return entries_.back();
}

// Drops every entry of the title, since one played repeatedly has several.
void PlayHistory::Forget(const Title& title) {
    std::erase_if(entries_, [&title](const Entry& entry) { return entry.title == &title; });
}

void PlayHistory::Forget(const Artist& artist) {
    std::erase_if(entries_, [&artist](const Entry& entry) { return entry.artist == &artist; });
}

}  // namespace tonvaro
