#include "core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

namespace tonvaro {

namespace {

bool HasNul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

EntryKind KindOf(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EntryKind::folder : EntryKind::file;
}

void CloseQuietly(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A symbolic link is replaced by a file unless we write where it points; a dangling link is
// replaced like a missing file.
std::string ResolveLinkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

constexpr std::string_view kTemporaryPrefix = ".tonvaro-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;
constexpr int kNameAttempts = 8;

std::atomic<bool> unnamedAllowed{true};

std::string RandomHex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    std::string hex(kTemporaryDigits, '0');
    for (char& c : hex) {
        c = kDigits[bits & 15u];
        bits >>= 4;
    }
    return hex;
}

std::string TemporaryName(const std::string& folder) {
    return folder + "/" + std::string(kTemporaryPrefix) + RandomHex() +
           std::string(kTemporarySuffix);
}

bool LockExclusive(int fd, int flags) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | flags);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Removes the temporary files beside a target that a writer which died has left: files of our
// name pattern and our user that no live writer holds locked. Another user's files, links and
// anything of another name are never touched.
void RemoveStaleTemporaryFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryFileName(entry->d_name)) {
            continue;
        }
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        // The name must still be the file we locked, not one a writer created since.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            LockExclusive(fd, LOCK_NB) &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        CloseQuietly(fd);
    }
    ::closedir(dir);
}

// The target as it is just before the rename: missing (nothing to keep), or a regular file
// whose start the guard accepts. A target that cannot be read is kept.
bool GuardAllows(const std::string& target, ReplaceGuard guard) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISREG(st.st_mode)) {
        return false;
    }
    if (st.st_size == 0) {
        return guard({}, true);
    }
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char start[kReplaceGuardBytes];
    std::size_t got = 0;
    bool ended = false;
    while (got < sizeof start && !ended) {
        const ssize_t n = ::read(fd, start + got, sizeof start - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            CloseQuietly(fd);
            return false;
        }
        ended = n == 0;
        got += static_cast<std::size_t>(n);
    }
    const bool whole =
        ended || (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == got);
    CloseQuietly(fd);
    return guard(std::string_view(start, got), whole);
}

}  // namespace

Entry EntryAt(std::string_view path) {
    if (path.empty() || HasNul(path)) {
        return {};
    }
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0) {
        return {};
    }
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    return {KindOf(st), static_cast<std::uint64_t>(st.st_size),
            std::int64_t{st.st_mtim.tv_sec} * kNsPerSecond + st.st_mtim.tv_nsec};
}

void GiveBackBytes(FileBytes& bytes, std::size_t begin, std::size_t end) {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || bytes.data == nullptr || begin >= end || end > bytes.size) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto base = reinterpret_cast<std::uintptr_t>(bytes.data.get());
    const std::uintptr_t first = (base + begin + page - 1) / page * page;
    const std::uintptr_t last = (base + end) / page * page;
    if (first < last) {
        // Only pages inside the allocation are given back; the allocator's own bytes lie outside.
        static_cast<void>(::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED));
    }
}

ReadStatus ReadWholeFile(std::string_view path, FileBytes& bytes, std::size_t maxSize) {
    bytes = {};
    if (path.empty() || HasNul(path)) {
        return ReadStatus::missing;
    }
    const std::string name(path);
    // Only a regular file holds data: opening a FIFO waits for a writer, a device may answer
    // without end (/dev/zero) or act on being opened. So the entry is asked first, and what is
    // opened is asked again, in case the name was swapped in between; O_NONBLOCK keeps that
    // open from waiting.
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        return ReadStatus::unreadable;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        return ReadStatus::tooLarge;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::unreadable;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        CloseQuietly(fd);
        return ReadStatus::unreadable;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        CloseQuietly(fd);
        return ReadStatus::tooLarge;
    }
    // The size is only a first guess: the file may change while we read, and some files report 0.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            if (size > maxSize) {
                CloseQuietly(fd);
                return ReadStatus::tooLarge;
            }
            const std::size_t grown = capacity * 2;
            auto larger = std::make_unique_for_overwrite<char[]>(grown);
            std::copy(data.get(), data.get() + size, larger.get());
            data = std::move(larger);
            capacity = grown;
        }
        const ssize_t got = ::read(fd, data.get() + size, capacity - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            CloseQuietly(fd);
            return ReadStatus::unreadable;
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    CloseQuietly(fd);
    // A file that grew while it was read may have ended past the limit.
    if (size > maxSize) {
        return ReadStatus::tooLarge;
    }
    bytes.data = std::move(data);
    bytes.size = size;
    return ReadStatus::read;
}

NonEmptyFileProbe::~NonEmptyFileProbe() {
    CloseQuietly(folderFd_);
}

bool NonEmptyFileProbe::IsBelowMissingFolder(std::string_view folder) const {
    return !missingFolder_.empty() && folder.starts_with(missingFolder_) &&
           (folder.size() == missingFolder_.size() || folder[missingFolder_.size()] == '/');
}

// Nothing below a folder that does not exist can exist, so climb to the topmost such folder.
void NonEmptyFileProbe::RememberMissingFolder(std::string_view folder) {
    std::string_view missing = folder;
    for (;;) {
        const std::size_t slash = missing.rfind('/');
        if (slash == std::string_view::npos || slash == 0) {
            break;
        }
        struct stat st {};
        if (::stat(std::string(missing.substr(0, slash)).c_str(), &st) == 0 || errno != ENOENT) {
            break;
        }
        missing = missing.substr(0, slash);
    }
    missingFolder_.assign(missing);
}

void NonEmptyFileProbe::OpenFolder(std::string_view folder) {
    CloseQuietly(folderFd_);
    folder_.assign(folder);
    folderKnown_ = true;
    if (folder.empty()) {
        folderFd_ = AT_FDCWD;
        return;
    }
    folderFd_ = -1;
    if (IsBelowMissingFolder(folder)) {
        return;
    }
    folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0 && errno == ENOENT) {
        RememberMissingFolder(folder);
    }
}

bool NonEmptyFileProbe::IsNonEmptyFile(std::string_view path) {
    if (path.empty() || HasNul(path)) {
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos
                                        ? std::string_view()
                                        : path.substr(0, slash == 0 ? 1 : slash);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        return false;
    }
    if (!folderKnown_ || folder != folder_) {
        OpenFolder(folder);
    }
    if (folderFd_ < 0 && folderFd_ != AT_FDCWD) {
        return false;
    }
    name_.assign(name);
    struct stat st {};
    if (::fstatat(folderFd_, name_.c_str(), &st, 0) != 0) {
        return false;
    }
    return KindOf(st) == EntryKind::file && st.st_size > 0;
}

bool IsTemporaryFileName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
        !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
        return false;
    }
    const std::string_view digits = name.substr(kTemporaryPrefix.size(), kTemporaryDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void AllowUnnamedTemporaryFiles(bool allowed) {
    unnamedAllowed = allowed;
}

bool AtomicFileWriter::Create(std::string_view path, ReplaceGuard guard) {
    Abandon();
    guard_ = guard;
    if (path.empty() || HasNul(path)) {
        return false;
    }
    target_ = ResolveLinkTarget(std::string(path));
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    // Renaming would replace a write-protected file that truncating could not have touched.
    if (exists && (S_ISDIR(old.st_mode) || ::access(target_.c_str(), W_OK) != 0)) {
        return false;
    }
    folder_ = FolderOf(target_);
    RemoveStaleTemporaryFiles(folder_);
    if (!(unnamedAllowed && CreateUnnamed()) && !CreateNamed()) {
        return false;
    }
    // The new file takes the old one's place, so it keeps its owner (where we may set it) and mode.
    if (exists) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; anyone else's new file stays theirs.
        }
        static_cast<void>(::fchmod(fd_, old.st_mode & 07777));
    }
    failed_ = false;
    return true;
}

// No one else can reach the file before it has a name, so the lock cannot be contended. The
// name is given through /proc; without /proc the named route is taken instead.
bool AtomicFileWriter::CreateUnnamed() {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        return false;
    }
    struct stat st {};
    if (::lstat(("/proc/self/fd/" + std::to_string(fd_)).c_str(), &st) != 0) {
        CloseQuietly(fd_);
        fd_ = -1;
        return false;
    }
    static_cast<void>(LockExclusive(fd_, 0));
    return true;
}

// A file of the pattern is fair game for another writer's sweep until it is locked, so a file
// that was swept between its creation and the lock is given up for a new one.
bool AtomicFileWriter::CreateNamed() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary_ = TemporaryName(folder_);
        const int fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            break;
        }
        // Where flock is not supported, no sweep can lock the file either, so none removes it.
        static_cast<void>(LockExclusive(fd, 0));
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            CloseQuietly(fd);
            continue;
        }
        fd_ = fd;
        return true;
    }
    temporary_.clear();
    return false;
}

bool AtomicFileWriter::NameUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary_ = TemporaryName(folder_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    temporary_.clear();
    return false;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            failed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool AtomicFileWriter::ReadWritten(std::string& bytes) {
    bytes.clear();
    struct stat st {};
    if (fd_ < 0 || failed_ || ::fstat(fd_, &st) != 0) {
        failed_ = true;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool AtomicFileWriter::Rewind() {
    if (fd_ < 0 || failed_ || ::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

// The file is linked to a fresh name and renamed over the target, since linkat cannot replace
// a name; the lock is held until the rename is done, so no sweep takes the name meanwhile. The
// guard looks at the target as late as it can, so that what it saw is what the rename replaces.
SaveResult AtomicFileWriter::Commit() {
    if (fd_ < 0) {
        return SaveResult::writeFailed;
    }
    SaveResult result = SaveResult::writeFailed;
    if (!failed_ && ::fsync(fd_) == 0) {
        if (guard_ != nullptr && !GuardAllows(target_, guard_)) {
            result = SaveResult::refused;
        } else if ((!temporary_.empty() || NameUnnamed()) &&
                   ::rename(temporary_.c_str(), target_.c_str()) == 0) {
            temporary_.clear();
            result = SaveResult::saved;
        }
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    // After fsync a failing close has nothing left to report, and the target is replaced.
    CloseQuietly(fd_);
    fd_ = -1;
    if (result != SaveResult::saved) {
        return result;
    }
    // The rename itself must reach the disk for the new content to survive a power loss.
    const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        static_cast<void>(::fsync(folderFd));
        CloseQuietly(folderFd);
    }
    return SaveResult::saved;
}

void AtomicFileWriter::Abandon() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (fd_ >= 0) {
        CloseQuietly(fd_);
        fd_ = -1;
    }
}

FolderLock FolderLock::Take(const std::string& folder) {
    FolderLock lock;
    // Close-on-exec: a browser the player starts must not go on holding the folder after it ends.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return lock;
    }
    struct stat info {};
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
        CloseQuietly(descriptor_);
        outcome_ = other.outcome_;
        key_ = std::move(other.key_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    CloseQuietly(descriptor_);
}

}  // namespace tonvaro
