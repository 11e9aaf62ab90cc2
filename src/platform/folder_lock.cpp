/*
 * Locks a directory by an exclusive flock on a descriptor that stays open as long as the lock is
 * held. Take stores the descriptor only on success; moving hands it on and leaves -1 behind, so
 * just one object closes it and thereby releases the lock.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace tonvaro {

FolderLock FolderLock::Take(const std::string& folder) {
    FolderLock lock;
    // Close-on-exec: a browser the player starts must not go on holding the folder after it ends.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return lock;
    }
    struct stat info {};
    // The key is made before locking, so a folder held elsewhere has one too. Device 0x803 and
    // inode 0x1a2b give "d803_i1a2b".
    if (::fstat(descriptor, &info) == 0) {
        char key[64];
        std::snprintf(key, sizeof key, "d%llx_i%llx", static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino));
        lock.key_ = key;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        lock.outcome_ = Outcome::held;
        lock.descriptor_ = descriptor;
        return lock;
    }
    // errno has to be read before close, which may change it.
    lock.outcome_ = errno == EWOULDBLOCK ? Outcome::heldElsewhere : Outcome::unavailable;
    ::close(descriptor);
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : outcome_(other.outcome_),
      key_(std::move(other.key_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // A lock this object already holds is released before it takes over the other one.
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        outcome_ = other.outcome_;
        key_ = std::move(other.key_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

}  // namespace tonvaro
