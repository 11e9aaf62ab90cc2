/*
 * Decides whether a file is playable and takes artist, album artist and title from its tags.
 * ReadMusicFile asks in steps: what AudioFile says of the file, then its format, then the head
 * alone, and last TagLib; the first step that settles the answer returns. Tags are filled on that
 * last path only, so a file accepted earlier is playable with empty tags.
 */
#include "import/tag_reader.h"

#include <taglib/audioproperties.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <array>
#include <string_view>
#include <utility>

#include "core/text_rules.h"
#include "import/audio_file.h"

namespace tonvaro {
namespace {

// The values "A" and "B" give "A; B". The separator depends on the text so far, so an empty first
// value leaves none in front of the second.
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

// The length is taken in milliseconds, so a sound shorter than a second still counts.
bool HasSound(const TagLib::AudioProperties* audio) {
    return audio != nullptr && audio->lengthInMilliseconds() > 0 && audio->sampleRate() > 0 &&
           audio->channels() > 0;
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
            // The size test must come first: for a path shorter than the extension the subtraction
            // would wrap around and substr would throw.
            return path.size() >= extension.size() &&
                   EqualNamesIgnoringCase(path.substr(path.size() - extension.size()), extension);
        }
    }
    return false;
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
    AudioFile file(path);
    if (file.status() == AudioFile::Status::unreadable) {
        return Unreadable();
    }
    if (file.status() == AudioFile::Status::notAFile) {
        return NotPlayable();
    }
    if (!TagLibReads(file.format())) {
        return NameClaims(path, file.format()) ? Playable() : NotPlayable();
    }
    if (file.HeadOnly()) {
        return HeadDescribesSound(file.format(), file.head()) ? Playable() : NotPlayable();
    }
    const TagLib::File* tagged = file.OpenTagLib(true);
    if (tagged == nullptr) {
        return Unreadable();
    }
    if (!tagged->isValid() || !HasSound(tagged->audioProperties())) {
        return NotPlayable();
    }
    // PropertyMap uses the same keys for the different tag formats, so no lookup per format is
    // needed here.
    const TagLib::PropertyMap properties = tagged->properties();
    return Playable({JoinedValues(properties, "ARTIST"), JoinedValues(properties, "ALBUMARTIST"),
                     JoinedValues(properties, "TITLE")});
}

}  // namespace tonvaro
