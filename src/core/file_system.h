// The few file-system services the data files need: reading a file whole, asking what is at a
// path, replacing a file atomically, and holding a folder for one program. Paths are the file
// system's own bytes; relative paths resolve against the working directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/data_file.h"

namespace tonvaro {

enum class EntryKind { nothing, folder, file };

struct Entry {
    EntryKind kind = EntryKind::nothing;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // the last modification, nanoseconds since 1970
};

// Symbolic links are followed. A path with a NUL byte names nothing: no real path can hold one.
[[nodiscard]] Entry EntryAt(std::string_view path);

struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// The memory pages that lie wholly within bytes [begin, end) of `bytes` go back to the system;
// those bytes read as NUL afterwards. For a reader done with the start of a large file.
void GiveBackBytes(FileBytes& bytes, std::size_t begin, std::size_t end);

enum class ReadStatus { read, missing, unreadable, tooLarge };

// Only regular files are read (symbolic links followed): a folder, a FIFO, a socket or a device is
// unreadable at once, without waiting and without reading it. A file of more than `maxSize` bytes
// is tooLarge from its size, before anything is read.
[[nodiscard]] ReadStatus ReadWholeFile(std::string_view path, FileBytes& bytes,
                                       std::size_t maxSize);

// Answers "is there a file of at least one byte at this path" for many paths in a row. It keeps
// the folder of the last path open, so titles of one folder cost one lookup each, and it
// remembers the topmost missing folder, so that the titles of a drive that is not mounted cost
// nothing after the first.
class NonEmptyFileProbe {
  public:
    NonEmptyFileProbe() = default;
    NonEmptyFileProbe(const NonEmptyFileProbe&) = delete;
    NonEmptyFileProbe& operator=(const NonEmptyFileProbe&) = delete;
    ~NonEmptyFileProbe();

    [[nodiscard]] bool IsNonEmptyFile(std::string_view path);

  private:
    void OpenFolder(std::string_view folder);
    [[nodiscard]] bool IsBelowMissingFolder(std::string_view folder) const;
    void RememberMissingFolder(std::string_view folder);

    std::string folder_;
    std::string missingFolder_;
    std::string name_;
    bool folderKnown_ = false;
    int folderFd_ = -1;
};

// Decides from the first bytes of an existing file whether a writer may replace it: `start`
// holds at most kReplaceGuardBytes of them, `whole` tells whether that is the whole file.
using ReplaceGuard = bool (*)(std::string_view start, bool whole);
inline constexpr std::size_t kReplaceGuardBytes = 16 * 1024;

// Writes a new file beside the target and renames it over the target on Commit, so that a crash
// at any moment leaves either the old file or the complete new one. Until Commit succeeds the
// target is untouched; a writer destroyed or abandoned before Commit leaves no file behind.
//
// The new file is unnamed (O_TMPFILE) where the file system allows, and gets a name only just
// before the rename, so a crash leaves nothing. Elsewhere it is named ".tonvaro-<16 hex
// digits>.tmp" from the start. Either way the writer holds an flock on it until the rename is
// done, and Create removes the files of that pattern beside the target that no live writer
// holds: what a crash left there is gone at the next save into that folder.
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter() { Abandon(); }

    // Fails, leaving everything as it was, when the target is a folder, is write-protected, or
    // no file can be created in its folder. A symbolic link stays and the file it names is
    // replaced; a link that names nothing is replaced like a missing file. With a guard, an
    // existing target is replaced only when it is a regular file that the guard accepts.
    [[nodiscard]] bool Create(std::string_view path, ReplaceGuard guard = nullptr);
    [[nodiscard]] bool Write(std::string_view bytes);
    // What was written so far, read back; then the file emptied, to be written anew. A failure
    // of either makes the Commit fail.
    [[nodiscard]] bool ReadWritten(std::string& bytes);
    [[nodiscard]] bool Rewind();
    // Flushes to the disk and replaces the target: saved, or writeFailed or refused (the guard
    // turned the target down, just before the rename), both leaving the target as it was.
    [[nodiscard]] SaveResult Commit();
    void Abandon();
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }

  private:
    [[nodiscard]] bool CreateUnnamed();
    [[nodiscard]] bool CreateNamed();
    [[nodiscard]] bool NameUnnamed();

    int fd_ = -1;
    std::string target_;
    // The temporary file's name; empty while it has none.
    std::string temporary_;
    std::string folder_;
    ReplaceGuard guard_ = nullptr;
    bool failed_ = false;
};

// True for the names of the writer's temporary files: ".tonvaro-" + 16 hex digits + ".tmp".
[[nodiscard]] bool IsTemporaryFileName(std::string_view name);

// Unnamed temporary files are on by default; tests turn them off to take the route of the file
// systems that have none.
void AllowUnnamedTemporaryFiles(bool allowed);

// One player per working folder. A second player in the same folder would overwrite the first
// one's title list and "Data.dat" at its next save, so it must not start. The lock is taken on the
// folder itself (flock on the directory): no file is left behind, two paths to one folder are one
// folder, and the kernel releases the lock however its holder ends, also in a crash.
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
