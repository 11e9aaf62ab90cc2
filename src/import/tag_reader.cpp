#include "import/tag_reader.h"

#include <fcntl.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "core/text_rules.h"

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

// --- The formats TagLib does not read --------------------------------------------------------

constexpr std::size_t kHeadSize = 4;
using Head = std::array<unsigned char, kHeadSize>;

bool IsAdts(const Head& head) {
    return head[0] == 0xFF && (head[1] & 0xF6) == 0xF0;  // 12 sync bits, layer 0
}

bool IsAc3(const Head& head) {
    return head[0] == 0x0B && head[1] == 0x77;
}

bool IsMatroska(const Head& head) {
    return head == Head{0x1A, 0x45, 0xDF, 0xA3};
}

struct MagicFormat {
    std::string_view extension;
    bool (*matches)(const Head&);
};

constexpr std::array<MagicFormat, 3> kMagicFormats{{
    {".aac", IsAdts},
    {".ac3", IsAc3},
    {".mka", IsMatroska},
}};

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           EqualNamesIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

bool ReadAt(int fd, off_t offset, unsigned char* bytes, std::size_t count) {
    return pread(fd, bytes, count, offset) == static_cast<ssize_t>(count);
}

// The first bytes after an ID3v2 tag, which raw AAC and AC-3 files may carry in front.
bool ReadHead(const std::string& path, Head& head) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    std::array<unsigned char, 10> id3{};
    off_t start = 0;
    if (ReadAt(fd, 0, id3.data(), id3.size()) && id3[0] == 'I' && id3[1] == 'D' && id3[2] == '3') {
        const off_t size = (off_t{id3[6]} & 0x7F) << 21 | (off_t{id3[7]} & 0x7F) << 14 |
                           (off_t{id3[8]} & 0x7F) << 7 | (off_t{id3[9]} & 0x7F);
        const bool footer = (id3[5] & 0x10) != 0;
        start = 10 + size + (footer ? 10 : 0);
    }
    const bool read = ReadAt(fd, start, head.data(), head.size());
    close(fd);
    return read;
}

bool IsPlayableByMagic(const std::string& path) {
    for (const MagicFormat& format : kMagicFormats) {
        if (EndsWithIgnoringCase(path, format.extension)) {
            Head head{};
            return ReadHead(path, head) && format.matches(head);
        }
    }
    return false;
}

}  // namespace

std::optional<FileTags> ReadPlayableFileTags(const std::string& path) {
    const TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
    if (file.isNull()) {
        return IsPlayableByMagic(path) ? std::optional<FileTags>(FileTags{}) : std::nullopt;
    }
    if (!HasSound(file.audioProperties())) {
        return std::nullopt;
    }
    const TagLib::PropertyMap properties = file.file()->properties();
    return FileTags{JoinedValues(properties, "ARTIST"), JoinedValues(properties, "ALBUMARTIST"),
                    JoinedValues(properties, "TITLE")};
}

}  // namespace tonvaro
