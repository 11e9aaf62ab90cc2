#include "file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tonvaro::sound {

OpenStatus FileInput::open(const char* path, std::shared_ptr<FileInput>& out) {
    // O_NONBLOCK: opening a FIFO without a writer must not hang; the fstat below rejects it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == EACCES || errno == EPERM || errno == EIO ? OpenStatus::unreadable
                                                                 : OpenStatus::notFound;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenStatus::notFound;
    }
    out.reset(new FileInput(fd, static_cast<int64_t>(info.st_size)));
    return OpenStatus::ok;
}

FileInput::~FileInput() {
    ::close(fd_);
}

int64_t FileCursor::read(void* buffer, size_t size) {
    // The size as opened is the end for every reader (as FFmpeg and libsndfile are told). Some
    // demuxers read a field at a time past it, after a seek each: a system call apiece otherwise.
    if (offset >= file->size()) {
        return 0;
    }
    for (;;) {
        const ssize_t got = pread(file->descriptor(), buffer, size, static_cast<off_t>(offset));
        if (got >= 0) {
            offset += got;
            return got;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

int64_t FileCursor::seek(int64_t to, int whence) {
    switch (whence) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            to += offset;
            break;
        case SEEK_END:
            to += file->size();
            break;
        default:
            return -1;
    }
    if (to < 0) {
        return -1;
    }
    offset = to;
    return offset;
}

}  // namespace tonvaro::sound
