#include "core/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <utility>

namespace tonvaro {

namespace {

bool HasNul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

EntryKind KindOf(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File;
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

std::string RandomHex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    std::string hex(16, '0');
    for (char& c : hex) {
        c = kDigits[bits & 15u];
        bits >>= 4;
    }
    return hex;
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
    return {KindOf(st), static_cast<std::uint64_t>(st.st_size)};
}

ReadStatus ReadWholeFile(std::string_view path, FileBytes& bytes, std::size_t maxSize) {
    bytes = {};
    if (path.empty() || HasNul(path)) {
        return ReadStatus::Missing;
    }
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        CloseQuietly(fd);
        return ReadStatus::Unreadable;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        CloseQuietly(fd);
        return ReadStatus::TooLarge;
    }
    // The size is only a first guess: the file may change while we read, and some files report 0.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            if (size > maxSize) {
                CloseQuietly(fd);
                return ReadStatus::TooLarge;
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
            return ReadStatus::Unreadable;
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    CloseQuietly(fd);
    bytes.data = std::move(data);
    bytes.size = size;
    return ReadStatus::Read;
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
    return KindOf(st) == EntryKind::File && st.st_size > 0;
}

bool AtomicFileWriter::Create(std::string_view path) {
    Abandon();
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
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        temporary_ = folder_ + "/.tonvaro-" + RandomHex() + ".tmp";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return false;
    }
    // The new file takes the old one's place, so it keeps its owner (where we may set it) and mode.
    if (exists) {
        static_cast<void>(::fchown(fd_, old.st_uid, old.st_gid));
        static_cast<void>(::fchmod(fd_, old.st_mode & 07777));
    }
    failed_ = false;
    return true;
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

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) {
        return false;
    }
    const bool flushed = !failed_ && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!flushed || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    // The rename itself must reach the disk for the new content to survive a power loss.
    const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        static_cast<void>(::fsync(folderFd));
        CloseQuietly(folderFd);
    }
    return true;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        CloseQuietly(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace tonvaro
