// The FFmpeg side of FileInput: an AVIOContext over a cursor of its own.
#include <cstdio>

#include "file_input.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace tonvaro::sound {

namespace {

// The size handed to avio_alloc_context; FFmpeg may later put a buffer of another size in its
// place.
constexpr int kAvioBufferSize = 64 * 1024;

int readPacket(void* opaque, uint8_t* buffer, int size) {
    const int64_t got = static_cast<FileCursor*>(opaque)->read(buffer, static_cast<size_t>(size));
    if (got > 0) {
        return static_cast<int>(got);
    }
    // FileCursor::read gives 0 at the end and -1 on failure. FFmpeg wants a negative code for
    // both, and telling them apart keeps a failed read from passing as a normal end.
    return got == 0 ? AVERROR_EOF : AVERROR(EIO);
}

int64_t seekTo(void* opaque, int64_t offset, int whence) {
    auto* cursor = static_cast<FileCursor*>(opaque);
    // AVSEEK_SIZE asks for the length and must leave the offset alone. AVSEEK_FORCE may be or-ed
    // into whence, so it is masked out here and below; FileCursor::seek would refuse the combined
    // value.
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) {
        return cursor->file->size();
    }
    const int64_t at = cursor->seek(offset, whence & ~AVSEEK_FORCE);
    return at >= 0 ? at : AVERROR(EINVAL);
}

}  // namespace

// Frees the context last, since the cursor and buffer are reached through it. The buffer is taken
// from io->buffer because FFmpeg may have replaced the one makeAvio allocated.
void AvioDeleter::operator()(AVIOContext* io) const {
    delete static_cast<FileCursor*>(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

AvioPtr makeAvio(std::shared_ptr<FileInput> file) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kAvioBufferSize));
    if (buffer == nullptr) {
        return nullptr;
    }
    auto* cursor = new FileCursor{std::move(file)};
    AVIOContext* io =
        avio_alloc_context(buffer, kAvioBufferSize, 0, cursor, readPacket, nullptr, seekTo);
    // Without a context no AvioDeleter will run, so buffer and cursor are still owned here.
    if (io == nullptr) {
        av_free(buffer);
        delete cursor;
        return nullptr;
    }
    return AvioPtr(io);
}

}  // namespace tonvaro::sound
