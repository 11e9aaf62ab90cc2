#include "import/tag_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/audioproperties.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "core/text_rules.h"
#include "import/audio_head.h"

namespace tonvaro {
namespace {

std::string JoinedValues(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    if (found == properties.end()) {
        return {};
    }
    std::string joined;
    for (const TagLib::String& value : found->second) {
        if (!joined.empty()) {
            joined += "; ";
        }
        joined += value.to8Bit(true);
    }
    return joined;
}

bool HasSound(const TagLib::AudioProperties* audio) {
    return audio != nullptr && audio->lengthInMilliseconds() > 0 && audio->sampleRate() > 0 &&
           audio->channels() > 0;
}

// TagLib's reader of the format, on a stream it does not own.
std::unique_ptr<TagLib::File> TagLibFile(AudioFormat format, TagLib::IOStream* stream) {
    constexpr bool kProperties = true;
    constexpr auto kStyle = TagLib::AudioProperties::Fast;
    TagLib::ID3v2::FrameFactory* frames = TagLib::ID3v2::FrameFactory::instance();
    switch (format) {
        case AudioFormat::mpeg:
            return std::make_unique<TagLib::MPEG::File>(stream, frames, kProperties, kStyle);
        case AudioFormat::flac:
            return std::make_unique<TagLib::FLAC::File>(stream, frames, kProperties, kStyle);
        case AudioFormat::oggVorbis:
            return std::make_unique<TagLib::Vorbis::File>(stream, kProperties, kStyle);
        case AudioFormat::oggOpus:
            return std::make_unique<TagLib::Ogg::Opus::File>(stream, kProperties, kStyle);
        case AudioFormat::oggSpeex:
            return std::make_unique<TagLib::Ogg::Speex::File>(stream, kProperties, kStyle);
        case AudioFormat::oggFlac:
            return std::make_unique<TagLib::Ogg::FLAC::File>(stream, kProperties, kStyle);
        case AudioFormat::wav:
            return std::make_unique<TagLib::RIFF::WAV::File>(stream, kProperties, kStyle);
        case AudioFormat::aiff:
            return std::make_unique<TagLib::RIFF::AIFF::File>(stream, kProperties, kStyle);
        case AudioFormat::mp4:
            return std::make_unique<TagLib::MP4::File>(stream, kProperties, kStyle);
        case AudioFormat::asf:
            return std::make_unique<TagLib::ASF::File>(stream, kProperties, kStyle);
        case AudioFormat::ape:
            return std::make_unique<TagLib::APE::File>(stream, kProperties, kStyle);
        case AudioFormat::musepack:
            return std::make_unique<TagLib::MPC::File>(stream, kProperties, kStyle);
        case AudioFormat::wavPack:
            return std::make_unique<TagLib::WavPack::File>(stream, kProperties, kStyle);
        case AudioFormat::trueAudio:
            return std::make_unique<TagLib::TrueAudio::File>(stream, kProperties, kStyle);
        default:
            return nullptr;
    }
}

// The formats TagLib does not read, by the extension that claims them.
bool NameClaims(std::string_view path, AudioFormat format) {
    constexpr std::array<std::pair<AudioFormat, std::string_view>, 3> kExtensions{{
        {AudioFormat::adts, ".aac"},
        {AudioFormat::ac3, ".ac3"},
        {AudioFormat::matroska, ".mka"},
    }};
    for (const auto& [claimed, extension] : kExtensions) {
        if (claimed == format) {
            return path.size() >= extension.size() &&
                   EqualNamesIgnoringCase(path.substr(path.size() - extension.size()), extension);
        }
    }
    return false;
}

class OpenFile {
  public:
    explicit OpenFile(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    [[nodiscard]] int fd() const { return fd_; }

    // Up to `count` bytes from `offset`; fewer at the end of the file; false on a read error.
    [[nodiscard]] bool ReadAt(std::uint64_t offset, std::uint64_t wanted,
                              std::vector<unsigned char>& bytes) const {
        const auto count = static_cast<std::size_t>(wanted);
        bytes.resize(count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n =
                pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return false;
            }
            if (n == 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return true;
    }

  private:
    int fd_;
};

// Whether the file's end holds what TagLib will search for there.
bool EndsLikeItsFormat(const OpenFile& file, std::uint64_t size, AudioFormat format) {
    const std::string_view signature = TailSignature(format);
    if (signature.empty()) {
        return true;
    }
    const std::uint64_t start = size > kTailSize ? size - kTailSize : 0;
    std::vector<unsigned char> tail;
    if (!file.ReadAt(start, static_cast<std::size_t>(size - start), tail)) {
        return false;
    }
    return std::search(tail.begin(), tail.end(), signature.begin(), signature.end()) != tail.end();
}

MusicFile Playable(FileTags tags = {}) {
    return {MusicFile::Kind::playable, std::move(tags)};
}

MusicFile NotPlayable() {
    return {MusicFile::Kind::notPlayable, {}};
}

MusicFile Unreadable() {
    return {MusicFile::Kind::unreadable, {}};
}

}  // namespace

MusicFile ReadMusicFile(const std::string& path) {
    const OpenFile file(path);
    struct stat status {};
    if (file.fd() < 0 || fstat(file.fd(), &status) != 0) {
        return Unreadable();
    }
    if (!S_ISREG(status.st_mode)) {
        return NotPlayable();
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::vector<unsigned char> head;
    if (!file.ReadAt(0, 10, head)) {
        return Unreadable();
    }
    const std::uint64_t audioStart = Id3v2TagLength(head);
    if (audioStart >= size && audioStart > 0) {
        return NotPlayable();  // a tag and nothing after it
    }
    if (!file.ReadAt(audioStart, std::min<std::uint64_t>(kAudioHeadSize, size - audioStart),
                     head)) {
        return Unreadable();
    }
    const AudioFormat format = FormatOfHead(head);
    if (!TagLibReads(format)) {
        return NameClaims(path, format) ? Playable() : NotPlayable();
    }
    if (size > kLargestTaggedFile || !EndsLikeItsFormat(file, size, format)) {
        return HeadDescribesSound(format, head) ? Playable() : NotPlayable();
    }
    // On the file already open, so that what is read is what was looked at; read-only, as the
    // importer never writes a file (TagLib would otherwise open it for writing). The stream
    // closes its own descriptor.
    const int own = fcntl(file.fd(), F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        return Unreadable();
    }
    TagLib::FileStream stream(own, true);
    if (!stream.isOpen()) {
        return Unreadable();
    }
    const std::unique_ptr<TagLib::File> tagged = TagLibFile(format, &stream);
    if (!tagged || !tagged->isValid() || !HasSound(tagged->audioProperties())) {
        return NotPlayable();
    }
    const TagLib::PropertyMap properties = tagged->properties();
    return Playable({JoinedValues(properties, "ARTIST"), JoinedValues(properties, "ALBUMARTIST"),
                     JoinedValues(properties, "TITLE")});
}

}  // namespace tonvaro
