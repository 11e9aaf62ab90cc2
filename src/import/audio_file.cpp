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
#include <taglib/tfilestream.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

namespace tonvaro {
namespace {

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

}  // namespace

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
    if (!ReadAt(0, 10, head_)) {
        return;
    }
    audioStart_ = Id3v2TagLength(head_);
    if (audioStart_ > 0 && audioStart_ >= size_) {
        head_.clear();  // a tag and nothing after it
        audioStart_ = size_;
    } else if (!ReadAt(audioStart_, std::min<std::uint64_t>(kAudioHeadSize, size_ - audioStart_),
                       head_)) {
        return;
    }
    format_ = FormatOfHead(head_);
    // A header larger than the head is read whole to be checked, up to a size no header reaches.
    const std::uint64_t structure = StructureLength(format_, head_);
    if (structure > head_.size() && structure <= kLargestStructure &&
        structure <= size_ - audioStart_ && !ReadAt(audioStart_, structure, head_)) {
        return;
    }
    status_ = Status::readable;
}

AudioFile::~AudioFile() {
    tagged_.reset();
    stream_.reset();
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Up to `count` bytes from `offset`; fewer at the end of the file; false on a read error.
bool AudioFile::ReadAt(std::uint64_t offset, std::uint64_t count,
                       std::vector<unsigned char>& bytes) const {
    bytes.resize(static_cast<std::size_t>(count));
    const std::optional<std::size_t> got = ReadUpTo(offset, bytes);
    bytes.resize(got.value_or(0));
    return got.has_value();
}

std::size_t AudioFile::ReadInto(std::uint64_t offset, std::span<unsigned char> into) const {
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
    std::vector<unsigned char> tail;
    return ReadAt(start, size_ - start, tail) &&
           std::search(tail.begin(), tail.end(), signature.begin(), signature.end()) != tail.end();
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
    return StructureFits(format_, head_, size_ - audioStart_, more);
}

TagLib::File* AudioFile::OpenTagLib(bool readProperties) {
    if (tagged_) {
        return tagged_.get();
    }
    if (status_ != Status::readable || !TagLibReads(format_) || HeadOnly()) {
        return nullptr;
    }
    // On the descriptor already open, so that what TagLib reads is what was looked at; the
    // stream closes its copy. Read-only: TagLib would otherwise open the file for writing.
    const int own = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        return nullptr;
    }
    stream_ = std::make_unique<TagLib::FileStream>(own, true);
    if (!stream_->isOpen()) {
        stream_.reset();
        close(own);  // not taken over by the stream
        return nullptr;
    }
    tagged_ = TagLibReader(format_, stream_.get(), readProperties);
    return tagged_.get();
}

}  // namespace tonvaro
