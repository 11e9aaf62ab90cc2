/*
 * Opens regular files and lets FFmpeg read them through a read and a seek callback. Each
 * AVIOContext owns a Reader, which pairs a share of the file with its own offset, and the
 * callbacks move only that offset. The descriptor closes when the last holder of the FileInput
 * lets go.
 */
#include "file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace tonvaro::sound {

FileInput::Status FileInput::open(const char* path, std::shared_ptr<FileInput>& out) {
    // O_NONBLOCK: opening a FIFO without a writer must not hang; the fstat below rejects it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == EACCES || errno == EPERM || errno == EIO ? Status::unreadable
                                                                 : Status::notFound;
    }
    struct stat info {};
    // Checks the descriptor, not the path, so the file tested is the file that will be read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::notFound;
    }
    // The private constructor rules out make_shared. The size is taken once, and later seeks count
    // from it.
    out.reset(new FileInput(fd, static_cast<int64_t>(info.st_size)));
    return Status::ok;
}

FileInput::~FileInput() {
    ::close(fd_);
}

namespace {

constexpr int kAvioBufferSize = 64 * 1024;

struct Reader {
    std::shared_ptr<FileInput> file;
    int64_t offset = 0;
};

int readPacket(void* opaque, uint8_t* buffer, int size) {
    auto* reader = static_cast<Reader*>(opaque);
    for (;;) {
        // pread leaves the descriptor's shared position alone, so several readers can interleave.
        const ssize_t got = pread(reader->file->descriptor(), buffer, static_cast<size_t>(size),
                                  static_cast<off_t>(reader->offset));
        if (got > 0) {
            reader->offset += got;
            return static_cast<int>(got);
        }
        // FFmpeg expects AVERROR_EOF at the end, not a count of 0.
        if (got == 0) {
            return AVERROR_EOF;
        }
        if (errno != EINTR) {
            return AVERROR(EIO);
        }
    }
}

int64_t seekTo(void* opaque, int64_t offset, int whence) {
    auto* reader = static_cast<Reader*>(opaque);
    const int64_t size = reader->file->size();
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += reader->offset;
            break;
        case SEEK_END:
            offset += size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // With size 1000, SEEK_END and -200 give 800, while -1200 gives -200 and fails with the offset
    // unmoved. A target past the end is accepted, and the next read reports the end.
    if (offset < 0) {
        return AVERROR(EINVAL);
    }
    reader->offset = offset;
    return offset;
}

}  // namespace

void AvioDeleter::operator()(AVIOContext* io) const {
    delete static_cast<Reader*>(io->opaque);
    // Freed through the context, as FFmpeg may have replaced the buffer it was given.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

AvioPtr makeAvio(std::shared_ptr<FileInput> file) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kAvioBufferSize));
    if (buffer == nullptr) {
        return nullptr;
    }
    auto* reader = new Reader{std::move(file)};
    AVIOContext* io =
        avio_alloc_context(buffer, kAvioBufferSize, 0, reader, readPacket, nullptr, seekTo);
    // No AvioPtr owns these yet, so both are freed by hand.
    if (io == nullptr) {
        av_free(buffer);
        delete reader;
        return nullptr;
    }
    return AvioPtr(io);
}

}  // namespace tonvaro::sound
