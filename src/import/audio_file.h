// A file of the music collection, opened for a look at its head and, where the head allows, for
// TagLib: the one place that decides whether TagLib may read a file, and that opens it for
// TagLib read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "import/audio_head.h"

namespace TagLib {
class File;
class IOStream;
}  // namespace TagLib

namespace tonvaro {

// Beyond this no music file goes: a file this large is a disk image or a video, and is judged by
// its header alone.
inline constexpr std::uint64_t kLargestTaggedFile = std::uint64_t{2} << 30;

// The largest header read beyond kAudioHeadSize to check its objects (StructureFits); a larger
// one is not handed to TagLib.
inline constexpr std::uint64_t kLargestStructure = std::uint64_t{16} << 20;

// Bytes read from a file, in memory kept per thread from one file to the next: an import of
// thousands of files allocates it once, not a large block per file among TagLib's many small
// ones. Not zeroed: only what was read is in it.
class ReadBuffer {
  public:
    ReadBuffer();
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    ~ReadBuffer();

    [[nodiscard]] unsigned char* data() { return block_.get(); }
    [[nodiscard]] const unsigned char* data() const { return block_.get(); }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::span<const unsigned char> bytes() const { return {block_.get(), size_}; }
    // Makes the size `size`, keeping the bytes up to the old size (or `size`, if smaller); new
    // bytes have no value yet.
    void Resize(std::size_t size);

  private:
    std::unique_ptr<unsigned char[]> block_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

class AudioFile {
  public:
    enum class Status { readable, unreadable, notAFile };

    // Opens the file read-only and without waiting (a name that has become a FIFO is not waited
    // for) and reads its head, after an ID3v2 tag, together with the tag where that is short: one
    // read for most files, whose bytes TagLib then reads from memory.
    explicit AudioFile(const std::string& path);
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    ~AudioFile();

    [[nodiscard]] Status status() const { return status_; }
    // unknown also for a file that is an ID3v2 tag and nothing after it.
    [[nodiscard]] AudioFormat format() const { return format_; }
    [[nodiscard]] std::span<const unsigned char> head() const;
    // Whether TagLib is to leave the file alone although it reads the format: the file is larger
    // than kLargestTaggedFile, its header claims more than it holds or TagLib's walk over its
    // parts would go beyond their bounds (StructureFits, and an ID3v2 tag before it no longer
    // than kMostBytesReadWhole, and none before a RIFF, AIFF or MP4 file), or its end lacks what
    // TagLib searches for there (TailSignature).
    [[nodiscard]] bool HeadOnly() const;

    // TagLib's reader of the file as its format (not by its name), read-only on the descriptor
    // already open and from the bytes already read, or nullptr when TagLib is not to read it (a
    // format it does not read, or HeadOnly). Owned by this object.
    [[nodiscard]] TagLib::File* OpenTagLib(bool readProperties);

    // Fills `into` from `offset` as far as the file goes, from memory where the bytes have been
    // read; how many it filled (none on a read error).
    [[nodiscard]] std::size_t ReadInto(std::uint64_t offset, std::span<unsigned char> into) const;
    [[nodiscard]] std::uint64_t size() const { return size_; }

  private:
    [[nodiscard]] bool ReadWindow(std::uint64_t start, std::uint64_t end);
    [[nodiscard]] bool ExtendWindow(std::uint64_t end);
    [[nodiscard]] std::optional<std::size_t> ReadUpTo(std::uint64_t offset,
                                                      std::span<unsigned char> into) const;
    [[nodiscard]] bool WalkFits() const;
    [[nodiscard]] bool EndsLikeItsFormat() const;

    int fd_ = -1;
    Status status_ = Status::unreadable;
    std::uint64_t size_ = 0;
    std::uint64_t audioStart_ = 0;  // after an ID3v2 tag
    std::uint64_t headEnd_ = 0;     // the head is the file from audioStart_ to here
    AudioFormat format_ = AudioFormat::unknown;
    // The bytes read so far: the file from windowStart_ on, covering the head.
    ReadBuffer window_;
    std::uint64_t windowStart_ = 0;
    mutable std::optional<bool> headOnly_;  // HeadOnly, once asked
    // In this order, so that TagLib's reader goes before its stream.
    std::unique_ptr<TagLib::IOStream> stream_;
    std::unique_ptr<TagLib::File> tagged_;
};

}  // namespace tonvaro
