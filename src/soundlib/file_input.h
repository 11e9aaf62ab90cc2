#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio_source.h"

struct AVIOContext;

namespace tonvaro::sound {

// A regular file opened for reading, handed to the decoding libraries through our own I/O
// callbacks so that a path is only ever a file name: FFmpeg's protocols ("http:", "concat:",
// "pipe:") are never involved.
// Several readers may share one file; each keeps its own offset.
class FileInput {
  public:
    // Opens without blocking on a FIFO or device: those are rejected as "not found", like a
    // folder. ok, notFound or unreadable, as a decoder's open reports them.
    [[nodiscard]] static OpenStatus open(const char* path, std::shared_ptr<FileInput>& out);

    ~FileInput();
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    [[nodiscard]] int64_t size() const { return size_; }
    [[nodiscard]] int descriptor() const { return fd_; }

  private:
    FileInput(int fd, int64_t size) : fd_(fd), size_(size) {}
    int fd_;
    int64_t size_;
};

// A read position of its own in a shared FileInput.
struct FileCursor {
    std::shared_ptr<FileInput> file;
    int64_t offset = 0;

    // Reads up to size bytes at the offset and moves past them: how many, 0 at the end, -1 on
    // an error.
    [[nodiscard]] int64_t read(void* buffer, size_t size);
    // Moves to an offset from SEEK_SET, SEEK_CUR or SEEK_END: the new offset, or -1.
    [[nodiscard]] int64_t seek(int64_t to, int whence);
};

// An AVIOContext reading the file from offset 0 with its own position; freed with the deleter.
struct AvioDeleter {
    void operator()(AVIOContext* io) const;
};
using AvioPtr = std::unique_ptr<AVIOContext, AvioDeleter>;
[[nodiscard]] AvioPtr makeAvio(std::shared_ptr<FileInput> file);

}  // namespace tonvaro::sound
