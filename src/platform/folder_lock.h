#pragma once

// One player per working folder. A second player in the same folder would overwrite the first
// one's title list and "Data.dat" at its next save, so it must not start. The lock is taken on the
// folder itself (flock on the directory): no file is left behind, two paths to one folder are one
// folder, and the kernel releases the lock however its holder ends, also in a crash.

#include <string>

namespace tonvaro {

class FolderLock {
  public:
    enum class Outcome {
        held,           // this process holds the folder until the lock is destroyed
        heldElsewhere,  // another process holds it
        unavailable,    // the folder cannot be opened or locked here (a network file system)
    };

    // Tries to lock the folder, without waiting.
    [[nodiscard]] static FolderLock Take(const std::string& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    [[nodiscard]] Outcome Result() const { return outcome_; }
    // Names the folder: the same for every path to it, letters, digits and '_' only, starting
    // with a letter. Empty when the folder could not be opened.
    [[nodiscard]] const std::string& Key() const { return key_; }

  private:
    FolderLock() = default;

    Outcome outcome_ = Outcome::unavailable;
    std::string key_;
    int descriptor_ = -1;  // open while held
};

}  // namespace tonvaro
