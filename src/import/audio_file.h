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
class FileStream;
}  // namespace TagLib

namespace tonvaro {

// Beyond this no music file goes: a file this large is a disk image or a video, and is judged by
// its header alone.
inline constexpr std::uint64_t kLargestTaggedFile = std::uint64_t{2} << 30;

// The largest header read beyond kAudioHeadSize to check its objects (StructureFits); a larger
// one is not handed to TagLib.
inline constexpr std::uint64_t kLargestStructure = std::uint64_t{16} << 20;

class AudioFile {
  public:
    enum class Status { readable, unreadable, notAFile };

    // Opens the file read-only and without waiting (a name that has become a FIFO is not waited
    // for) and reads its head, after an ID3v2 tag.
    explicit AudioFile(const std::string& path);
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    ~AudioFile();

    [[nodiscard]] Status status() const { return status_; }
    // unknown also for a file that is an ID3v2 tag and nothing after it.
    [[nodiscard]] AudioFormat format() const { return format_; }
    [[nodiscard]] std::span<const unsigned char> head() const { return head_; }
    // Whether TagLib is to leave the file alone although it reads the format: the file is larger
    // than kLargestTaggedFile, its header claims more than it holds or TagLib's walk over its
    // parts would go beyond their bounds (StructureFits, and an ID3v2 tag before it no longer
    // than kMostBytesReadWhole, and none before a RIFF, AIFF or MP4 file), or its end lacks what
    // TagLib searches for there (TailSignature).
    [[nodiscard]] bool HeadOnly() const;

    // TagLib's reader of the file as its format (not by its name), read-only on the descriptor
    // already open, or nullptr when TagLib is not to read it (a format it does not read, or
    // HeadOnly) or the stream does not open. Owned by this object.
    [[nodiscard]] TagLib::File* OpenTagLib(bool readProperties);

  private:
    [[nodiscard]] bool ReadAt(std::uint64_t offset, std::uint64_t count,
                              std::vector<unsigned char>& bytes) const;
    [[nodiscard]] std::size_t ReadInto(std::uint64_t offset, std::span<unsigned char> into) const;
    [[nodiscard]] std::optional<std::size_t> ReadUpTo(std::uint64_t offset,
                                                      std::span<unsigned char> into) const;
    [[nodiscard]] bool WalkFits() const;
    [[nodiscard]] bool EndsLikeItsFormat() const;

    int fd_ = -1;
    Status status_ = Status::unreadable;
    std::uint64_t size_ = 0;
    std::uint64_t audioStart_ = 0;  // after an ID3v2 tag
    AudioFormat format_ = AudioFormat::unknown;
    std::vector<unsigned char> head_;
    mutable std::optional<bool> headOnly_;  // HeadOnly, once asked
    // In this order, so that TagLib's reader goes before its stream.
    std::unique_ptr<TagLib::FileStream> stream_;
    std::unique_ptr<TagLib::File> tagged_;
};

}  // namespace tonvaro
