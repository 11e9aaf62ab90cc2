#include "import/picture_cache.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tonvaro {
namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

int OpenFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | kOpenFlags);
}

// Whether the open folder may hold the user's pictures, made private where it is readable by
// others (mode 0700, as it is created).
bool IsPrivateFolder(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return false;
    }
    return (status.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A name of its own for the new file, which is created, never opened: ".<16 hex digits>.part".
std::string TemporaryName() {
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != sizeof random) {
        random =
            static_cast<std::uint64_t>(::getpid()) << 32 ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), ".%016llx.part",
                  static_cast<unsigned long long>(random));
    return name.data();
}

}  // namespace

PictureCache::PictureCache(const std::string& folder) : folder_(folder) {
    if (folder.empty()) {
        return;
    }
    int fd = OpenFolder(folder);
    if (fd < 0 && errno == ENOENT) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
        // Refused where anything, a link too, has the name meanwhile; that is then checked.
        (void)::mkdir(folder.c_str(), 0700);
        fd = OpenFolder(folder);
    }
    if (fd >= 0 && !IsPrivateFolder(fd)) {
        ::close(fd);
        fd = -1;
    }
    fd_ = fd;
}

PictureCache::~PictureCache() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string PictureCache::Stored(std::string_view name) const {
    if (fd_ < 0) {
        return {};
    }
    const std::string own(name);
    const int fd = ::openat(fd_, own.c_str(), O_RDONLY | O_NONBLOCK | kOpenFlags);
    if (fd < 0) {
        return {};
    }
    struct stat status {};
    const bool ours =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
    ::close(fd);
    return ours ? folder_ + "/" + own : std::string();
}

std::string PictureCache::Store(std::string_view name, std::string_view bytes) const {
    if (fd_ < 0) {
        return {};
    }
    const std::string temporary = TemporaryName();
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0600);
    if (fd < 0) {
        return {};
    }
    // Synced before the rename, so that a crash never leaves an empty picture under the name.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    const std::string own(name);
    if (!written || !closed || ::renameat(fd_, temporary.c_str(), fd_, own.c_str()) != 0) {
        ::unlinkat(fd_, temporary.c_str(), 0);
        return {};
    }
    return folder_ + "/" + own;
}

}  // namespace tonvaro
