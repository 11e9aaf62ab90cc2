// The titles played in this run, newest last, for "Previous": at most the last 100, and only
// records that are still in the loaded list. It lives in memory only: a restart begins without.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "core/title_list.h"

namespace tonvaro {

class PlayHistory {
  public:
    static constexpr std::size_t kCapacity = 100;

    struct Entry {
        Artist* artist;
        Title* title;
    };

    // A title that started playing; beyond kCapacity the oldest goes.
    void Played(Artist& artist, Title& title);

    // The title to go back to from the current one: the newest entry before the current title's
    // own (the newest entry, when it is the current title) whose file is present. StepBack also
    // takes the entries after it out, so that it is the newest entry and stays there as the title
    // that plays now; without such an entry nothing changes.
    [[nodiscard]] bool CanStepBack(const Title* current) const { return StepBackEnd(current) > 0; }
    std::optional<Entry> StepBack(const Title* current);

    // Before the records go: a title that is removed, an artist with all its titles.
    void Forget(const Title& title);
    void Forget(const Artist& artist);
    void Clear() { entries_.clear(); }
    [[nodiscard]] std::size_t Size() const { return entries_.size(); }

  private:
    // The number of entries up to and including the one StepBack returns; 0 for none.
    [[nodiscard]] std::size_t StepBackEnd(const Title* current) const;

    std::deque<Entry> entries_;
};

}  // namespace tonvaro
