#include "import/audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tiostream.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace tonvaro {
namespace {

// The reader borrows the stream without owning it, so the stream must outlive it. Formats without
// a reader give nullptr.
std::unique_ptr<TagLib::File> TagLibReader(AudioFormat format, TagLib::IOStream* stream,
                                           bool properties) {
    constexpr auto kStyle = TagLib::AudioProperties::Fast;
    TagLib::ID3v2::FrameFactory* frames = TagLib::ID3v2::FrameFactory::instance();
    switch (format) {
        case AudioFormat::mpeg:
            return std::make_unique<TagLib::MPEG::File>(stream, frames, properties, kStyle);
        case AudioFormat::flac:
            return std::make_unique<TagLib::FLAC::File>(stream, frames, properties, kStyle);
        case AudioFormat::oggVorbis:
            return std::make_unique<TagLib::Vorbis::File>(stream, properties, kStyle);
        case AudioFormat::oggOpus:
            return std::make_unique<TagLib::Ogg::Opus::File>(stream, properties, kStyle);
        case AudioFormat::oggSpeex:
            return std::make_unique<TagLib::Ogg::Speex::File>(stream, properties, kStyle);
        case AudioFormat::oggFlac:
            return std::make_unique<TagLib::Ogg::FLAC::File>(stream, properties, kStyle);
        case AudioFormat::wav:
            return std::make_unique<TagLib::RIFF::WAV::File>(stream, properties, kStyle);
        case AudioFormat::aiff:
            return std::make_unique<TagLib::RIFF::AIFF::File>(stream, properties, kStyle);
        case AudioFormat::mp4:
            return std::make_unique<TagLib::MP4::File>(stream, properties, kStyle);
        case AudioFormat::asf:
            return std::make_unique<TagLib::ASF::File>(stream, properties, kStyle);
        case AudioFormat::ape:
            return std::make_unique<TagLib::APE::File>(stream, properties, kStyle);
        case AudioFormat::musepack:
            return std::make_unique<TagLib::MPC::File>(stream, properties, kStyle);
        case AudioFormat::wavPack:
            return std::make_unique<TagLib::WavPack::File>(stream, properties, kStyle);
        case AudioFormat::trueAudio:
            return std::make_unique<TagLib::TrueAudio::File>(stream, properties, kStyle);
        default:
            return nullptr;
    }
}

// Where an ID3v2 tag before the audio is no longer than this, it is read with the head, for
// TagLib reads it whole anyway; a longer one is left where it is until TagLib asks for it.
constexpr std::uint64_t kTagReadWithHead = std::uint64_t{1} << 20;

// TagLib's view of an AudioFile: read-only, served from the bytes the file has read already,
// and from its descriptor beyond them, by position (the descriptor's own offset stays alone).
class AudioFileStream final : public TagLib::IOStream {
  public:
    explicit AudioFileStream(const AudioFile& file) : file_(file) {}

    [[nodiscard]] TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override {
        const std::uint64_t size = file_.size();
        if (length == 0 || position_ >= size) {
            return {};
        }
        const auto count =
            static_cast<unsigned int>(std::min<std::uint64_t>(length, size - position_));
        TagLib::ByteVector bytes(count, '\0');
        const std::size_t got = file_.ReadInto(
            position_, {reinterpret_cast<unsigned char*>(bytes.data()), std::size_t{count}});
        bytes.resize(static_cast<unsigned int>(got));
        position_ += got;
        return bytes;
    }
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    [[nodiscard]] bool readOnly() const override { return true; }
    [[nodiscard]] bool isOpen() const override { return true; }
    // As a file's seek: to any place at or after the start, past the end too.
    void seek(long offset, Position from) override {
        const std::int64_t base = from == Beginning ? 0
                                  : from == Current ? static_cast<std::int64_t>(position_)
                                                    : static_cast<std::int64_t>(file_.size());
        const std::int64_t to = base + offset;
        if (to >= 0) {
            position_ = static_cast<std::uint64_t>(to);
        }
    }
    [[nodiscard]] long tell() const override { return static_cast<long>(position_); }
    long length() override { return static_cast<long>(file_.size()); }
    void truncate(long) override {}

  private:
    const AudioFile& file_;
    std::uint64_t position_ = 0;
};

}  // namespace

namespace {

// The blocks of ReadBuffers gone on this thread, for the next ones; a few, of sizes a file's head
// needs (an ASF header read whole may need far more, and gives its block back to the heap).
struct SpareBlock {
    std::unique_ptr<unsigned char[]> block;
    std::size_t capacity = 0;
};
constexpr std::size_t kSpareBlocks = 2;
constexpr std::size_t kLargestSpareBlock = 2 * kAudioHeadSize;
thread_local std::vector<SpareBlock> spareBlocks;

}  // namespace

ReadBuffer::ReadBuffer() {
    if (!spareBlocks.empty()) {
        block_ = std::move(spareBlocks.back().block);
        capacity_ = spareBlocks.back().capacity;
        spareBlocks.pop_back();
    }
}

ReadBuffer::~ReadBuffer() {
    if (block_ && capacity_ <= kLargestSpareBlock && spareBlocks.size() < kSpareBlocks) {
        spareBlocks.push_back({std::move(block_), capacity_});
    }
}

void ReadBuffer::Resize(std::size_t size) {
    if (size > capacity_) {
        const std::size_t capacity = std::max(size, std::min(2 * capacity_, kLargestSpareBlock));
        auto larger = std::make_unique_for_overwrite<unsigned char[]>(capacity);
        if (size_ > 0) {
            std::memcpy(larger.get(), block_.get(), size_);
        }
        block_ = std::move(larger);
        capacity_ = capacity;
    }
    size_ = size;
}

AudioFile::AudioFile(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    struct stat status {};
    if (fd_ < 0 || fstat(fd_, &status) != 0) {
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        status_ = Status::notAFile;
        return;
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    // The head of a file without a tag, and the tag's header (its length) with it.
    if (!ReadWindow(0, std::min<std::uint64_t>(kAudioHeadSize, size_))) {
        return;
    }
    audioStart_ = Id3v2TagLength(window_.bytes());
    if (audioStart_ > 0 && audioStart_ >= size_) {
        audioStart_ = headEnd_ = size_;  // a tag and nothing after it
    } else {
        headEnd_ = audioStart_ + std::min<std::uint64_t>(kAudioHeadSize, size_ - audioStart_);
        if (!(audioStart_ > kTagReadWithHead ? ReadWindow(audioStart_, headEnd_)
                                             : ExtendWindow(headEnd_))) {
            return;
        }
    }
    format_ = FormatOfHead(head());
    // A header larger than the head is read whole to be checked, up to a size no header reaches.
    const std::uint64_t structure = StructureLength(format_, head());
    if (structure > head().size() && structure <= kLargestStructure &&
        structure <= size_ - audioStart_) {
        headEnd_ = audioStart_ + structure;
        if (!ExtendWindow(headEnd_)) {
            return;
        }
    }
    status_ = Status::readable;
}

AudioFile::~AudioFile() {
    // The reader goes before the stream it uses; the stream closes its duplicate, and fd_ is
    // closed separately.
    tagged_.reset();
    stream_.reset();
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::span<const unsigned char> AudioFile::head() const {
    // The window may be shorter than asked for, where the file shrank meanwhile.
    const std::uint64_t windowEnd = windowStart_ + window_.size();
    if (audioStart_ < windowStart_ || audioStart_ >= windowEnd) {
        return {};
    }
    return window_.bytes().subspan(
        static_cast<std::size_t>(audioStart_ - windowStart_),
        static_cast<std::size_t>(std::min(headEnd_, windowEnd) - audioStart_));
}

// The window becomes the file from `start` to `end` (or to where the file ends, if sooner);
// false on a read error.
bool AudioFile::ReadWindow(std::uint64_t start, std::uint64_t end) {
    window_.Resize(0);  // nothing of it to keep
    window_.Resize(static_cast<std::size_t>(end - start));
    windowStart_ = start;
    const std::optional<std::size_t> got = ReadUpTo(start, {window_.data(), window_.size()});
    window_.Resize(got.value_or(0));
    return got.has_value();
}

// The window grows to `end`, reading only what it lacks; false on a read error.
bool AudioFile::ExtendWindow(std::uint64_t end) {
    const std::uint64_t windowEnd = windowStart_ + window_.size();
    if (end <= windowEnd) {
        return true;
    }
    const std::size_t had = window_.size();
    window_.Resize(static_cast<std::size_t>(end - windowStart_));
    const std::optional<std::size_t> got =
        ReadUpTo(windowEnd, {window_.data() + had, window_.size() - had});
    window_.Resize(had + got.value_or(0));
    return got.has_value();
}

std::size_t AudioFile::ReadInto(std::uint64_t offset, std::span<unsigned char> into) const {
    if (offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
        into.size() <= window_.size() - (offset - windowStart_)) {
        if (into.empty()) {
            return 0;
        }
        std::memcpy(into.data(), window_.data() + (offset - windowStart_), into.size());
        return into.size();
    }
    return ReadUpTo(offset, into).value_or(0);
}

// How many bytes from `offset` filled `into`: fewer at the end of the file, nothing on an error.
std::optional<std::size_t> AudioFile::ReadUpTo(std::uint64_t offset,
                                               std::span<unsigned char> into) const {
    std::size_t got = 0;
    while (got < into.size()) {
        const ssize_t n =
            pread(fd_, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool AudioFile::EndsLikeItsFormat() const {
    const std::string_view signature = TailSignature(format_);
    if (signature.empty()) {
        return true;
    }
    const std::uint64_t start = size_ > kTailSize ? size_ - kTailSize : 0;
    const auto found = [&signature](std::span<const unsigned char> tail) {
        return std::search(tail.begin(), tail.end(), signature.begin(), signature.end()) !=
               tail.end();
    };
    if (start >= windowStart_ && size_ <= windowStart_ + window_.size()) {
        return found(window_.bytes().subspan(static_cast<std::size_t>(start - windowStart_)));
    }
    ReadBuffer tail;
    tail.Resize(static_cast<std::size_t>(size_ - start));
    tail.Resize(ReadInto(start, {tail.data(), tail.size()}));
    return found(tail.bytes());
}

bool AudioFile::HeadOnly() const {
    if (!headOnly_) {
        headOnly_ = size_ > kLargestTaggedFile || !WalkFits() || !EndsLikeItsFormat();
    }
    return *headOnly_;
}

bool AudioFile::WalkFits() const {
    // TagLib reads a leading ID3v2 tag whole, and reads RIFF, AIFF and MP4 files from their first
    // byte, where such a tag would stand in its way.
    if (audioStart_ > kMostBytesReadWhole ||
        (audioStart_ > 0 && (format_ == AudioFormat::wav || format_ == AudioFormat::aiff ||
                             format_ == AudioFormat::mp4))) {
        return false;
    }
    const ReadBytes more = [this](std::uint64_t offset, std::span<unsigned char> into) {
        return ReadInto(audioStart_ + offset, into);
    };
    return StructureFits(format_, head(), size_ - audioStart_, more);
}

TagLib::File* AudioFile::OpenTagLib(bool readProperties) {
    if (tagged_) {
        return tagged_.get();
    }
    if (status_ != Status::readable || !TagLibReads(format_) || HeadOnly()) {
        return nullptr;
    }
    // On the descriptor already open and the bytes already read, so that what TagLib reads is
    // what was looked at, and the head is read once.
    stream_ = std::make_unique<AudioFileStream>(*this);
    tagged_ = TagLibReader(format_, stream_.get(), readProperties);
    return tagged_.get();
}

}  // namespace tonvaro
