// The few file-system services the data files need: reading a file whole, asking what is at a
// path, and replacing a file atomically. Paths are the file system's own bytes; relative paths
// resolve against the working directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tonvaro {

enum class EntryKind { Nothing, Folder, File };

struct Entry {
    EntryKind kind = EntryKind::Nothing;
    std::uint64_t size = 0;
};

// Symbolic links are followed. A path with a NUL byte names nothing: no real path can hold one.
[[nodiscard]] Entry EntryAt(std::string_view path);

struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

enum class ReadStatus { Read, Missing, Unreadable, TooLarge };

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

// Writes a new file beside the target and renames it over the target on Commit, so that a crash
// at any moment leaves either the old file or the complete new one. Until Commit succeeds the
// target is untouched; a writer destroyed without Commit removes its temporary file.
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter() { Abandon(); }

    // Fails, leaving everything as it was, when the target is a folder, is write-protected, or
    // no file can be created in its folder.
    [[nodiscard]] bool Create(std::string_view path);
    [[nodiscard]] bool Write(std::string_view bytes);
    // Flushes to the disk and replaces the target; on failure the target keeps its old content.
    [[nodiscard]] bool Commit();
    void Abandon();
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    std::string target_;
    std::string temporary_;
    std::string folder_;
    bool failed_ = false;
};

}  // namespace tonvaro
