// Saves of the loaded title list that do not hold the program. A list of many titles is written
// by a child process from the memory it shares with the program at the moment of the save, copy
// on write: the program goes on at once, and the file is replaced as atomically as by
// SaveTitleList itself, since the child is SaveTitleList. A snapshot by copying could not be
// taken in the few milliseconds the fork takes, nor without doubling the memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

#include "core/data_file.h"
#include "core/title_list.h"

namespace tonvaro {

class ListSaving {
  public:
    // Lists of fewer titles are saved at once: they take a few milliseconds, less than the fork.
    static constexpr std::size_t kInBackgroundFrom = 20'000;
    // Whether this build saves in the background at all. Not under the sanitizers, whose
    // allocators may be locked by another thread at the fork and then never unlocked in the
    // child.
    static const bool kBackgroundAvailable;

    // The list must outlive this object. inBackgroundFrom: the least number of titles that is
    // saved in the background.
    explicit ListSaving(TitleList& list, std::size_t inBackgroundFrom = kInBackgroundFrom);
    ListSaving(const ListSaving&) = delete;
    ListSaving& operator=(const ListSaving&) = delete;
    // Every save asked for is done, as by Settle.
    ~ListSaving();

    // Saves the list as it is now to the path, at once or in the background. While a save runs,
    // the list is saved once more when it has ended, as the list is then: saves follow one after
    // the other, and the last one asked for is the last one written.
    void Save(const std::string& path);
    // Takes the result of a save that ended in the background, and starts the one that waits.
    // Called from the main loop; returns at once.
    void Poll();
    // Every save asked for is done when this returns, at the cost of at most one save: a running
    // save is awaited, or stopped when another waits, which is then made at once. Before the list
    // is replaced by another.
    SaveResult Settle();
    // The list as it is now to the path, at once; a running save is stopped, and a waiting one is
    // not needed any more. At the end of the program.
    SaveResult SaveNow(const std::string& path);

    void SaveInBackgroundFrom(std::size_t titles) { inBackgroundFrom_ = titles; }
    [[nodiscard]] bool Running() const { return child_ > 0; }
    // The result of the save that ended last (saved before any).
    [[nodiscard]] SaveResult LastResult() const { return lastResult_; }

  private:
    // False when the child could not be started; nothing was saved then.
    bool StartChild(const std::string& path);
    // Waits for the running child (blocking or not) and takes its result; false while it runs.
    bool Reap(bool block);
    void StopChild();

    TitleList& list_;
    std::size_t inBackgroundFrom_;
    pid_t child_ = -1;
    std::optional<std::string> waiting_;
    SaveResult lastResult_ = SaveResult::saved;
};

}  // namespace tonvaro
