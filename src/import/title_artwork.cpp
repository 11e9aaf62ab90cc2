/*
 * Finds the album name and a picture for one audio file. FindTitleArtwork makes the path absolute,
 * opens the file with TagLib and reads both from its tag; the Offer functions bring each tag
 * format's pictures to one PictureChoice, which settles on a single candidate. That candidate is
 * written into the private cache folder, so the caller gets a path whether the picture was
 * embedded or lay beside the file. Images in the file's folder are looked at only when the tag led
 * to no stored picture. Failures are not reported: they leave a field empty.
 */
#include "import/title_artwork.h"

#include <pwd.h>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/text_rules.h"
#include "import/audio_file.h"
#include "import/import_names.h"
#include "import/picture_cache.h"

namespace tonvaro {
namespace {

// The picture data of a tag, and whether the tag calls it the front cover.
struct Candidate {
    TagLib::ByteVector data;
    bool frontCover = false;
};

// Keeps the front cover, else the first picture offered.
class PictureChoice {
  public:
    // A front cover is final: offers of a back cover, front A and front B leave front A, since B
    // finds a front cover already chosen.
    void Offer(const TagLib::ByteVector& data, bool frontCover) {
        if (!chosen_ || (frontCover && !chosen_->frontCover)) {
            chosen_ = Candidate{data, frontCover};
        }
    }
    [[nodiscard]] const std::optional<Candidate>& Chosen() const { return chosen_; }

  private:
    std::optional<Candidate> chosen_;
};

void OfferId3v2(PictureChoice& choice, const TagLib::ID3v2::Tag* tag) {
    if (tag == nullptr) {
        return;
    }
    const TagLib::ID3v2::FrameListMap& frames = tag->frameListMap();
    const auto found = frames.find("APIC");
    if (found == frames.end()) {
        return;
    }
    for (const TagLib::ID3v2::Frame* frame : found->second) {
        // The cast skips a frame that has the picture ID but that TagLib represents by another
        // class, such as one it could not decode.
        if (const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
            choice.Offer(picture->picture(),
                         picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        }
    }
}

void OfferFlac(PictureChoice& choice, const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    for (const TagLib::FLAC::Picture* picture : pictures) {
        choice.Offer(picture->data(), picture->type() == TagLib::FLAC::Picture::FrontCover);
    }
}

void OfferXiph(PictureChoice& choice, TagLib::Ogg::XiphComment* comment) {
    if (comment != nullptr) {
        OfferFlac(choice, comment->pictureList());
    }
}

void OfferMp4(PictureChoice& choice, const TagLib::MP4::Tag* tag) {
    if (tag == nullptr || !tag->contains("covr")) {
        return;
    }
    // covr has no picture types: the first one is the cover.
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList()) {
        choice.Offer(art.data(), false);
    }
}

void OfferAsf(PictureChoice& choice, const TagLib::ASF::Tag* tag) {
    if (tag == nullptr || !tag->contains("WM/Picture")) {
        return;
    }
    for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture picture = attribute.toPicture();
        // An attribute under this name can hold something other than a picture; toPicture() then
        // gives an invalid one.
        if (picture.isValid()) {
            choice.Offer(picture.picture(), picture.type() == TagLib::ASF::Picture::FrontCover);
        }
    }
}

std::optional<Candidate> EmbeddedPicture(TagLib::File* file) {
    PictureChoice choice;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        OfferId3v2(choice, mpeg->ID3v2Tag());
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        OfferFlac(choice, flac->pictureList());
    } else if (dynamic_cast<TagLib::Ogg::File*>(file) != nullptr) {
        // Vorbis, Opus, Speex and FLAC in Ogg all keep their tags in one Xiph comment.
        OfferXiph(choice, dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag()));
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        OfferMp4(choice, mp4->tag());
    } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        OfferAsf(choice, asf->tag());
    } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        // tag() of a WAV file combines its ID3v2 and INFO tags, so the ID3v2 tag is asked for
        // itself; for AIFF, tag() is the ID3v2 tag already.
        OfferId3v2(choice, wav->ID3v2Tag());
    } else if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        OfferId3v2(choice, aiff->tag());
    }
    return choice.Chosen();
}

// The extension of a picture by its first bytes: tags may name any MIME type, and hold links
// or other data where a picture should be.
std::optional<std::string_view> PictureExtension(const TagLib::ByteVector& data) {
    const std::string_view bytes(data.data(), data.size());
    // The size is checked before substr, which throws when `at` lies beyond the end: for the four
    // bytes "RIFF" and "WEBP" at 8, 4 >= 12 fails first.
    const auto startsWith = [&bytes](std::string_view magic, std::size_t at = 0) {
        return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
    };
    // The length of a literal passed here ends at its first zero byte, so a signature containing
    // one would need an explicit length.
    if (startsWith("\xFF\xD8\xFF")) {
        return ".jpg";
    }
    if (startsWith("\x89PNG\r\n\x1A\n")) {
        return ".png";
    }
    if (startsWith("GIF87a") || startsWith("GIF89a")) {
        return ".gif";
    }
    // Bytes 4 to 7 hold the RIFF size, which differs per file; the form type at 8 tells WebP from
    // WAV.
    if (startsWith("RIFF") && startsWith("WEBP", 8)) {
        return ".webp";
    }
    if (startsWith("BM")) {
        return ".bmp";
    }
    return std::nullopt;
}

// FNV-1a: stable across runs and builds, unlike std::hash.
std::uint64_t NameHash(std::string_view text) {
    // The hash names files that outlive the process: with other constants or another order of
    // steps, no picture stored earlier would be found again.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE4 would be negative and widen to set the upper
        // 56 bits too; the cast keeps names equal on all platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Size and modification time are part of the identity, so a file whose tags were rewritten gets a
// new name instead of its old picture.
std::string CacheName(const std::string& path, const struct stat& file,
                      std::string_view extension) {
    std::string identity = path;
    // A path cannot contain a zero byte, so the parts stay apart: without it, "/m/a1" with size 23
    // and "/m/a" with size 123 would both begin "/m/a123".
    identity += '\0';
    identity += std::to_string(file.st_size);
    identity += '\0';
    identity += std::to_string(file.st_mtim.tv_sec) + "." + std::to_string(file.st_mtim.tv_nsec);
    // 16 hex digits, zero-padded, and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(NameHash(identity)));
    return std::string(hex) + std::string(extension);
}

// The picture written into the cache folder once; empty when it cannot be.
std::string CachedPicture(const Candidate& picture, const std::string& path,
                          const struct stat& file, const std::string& cacheFolder) {
    const std::optional<std::string_view> extension = PictureExtension(picture.data);
    if (cacheFolder.empty() || !extension || picture.data.size() > kMaxPictureBytes) {
        return {};
    }
    // Pictures of what the user listens to are nobody else's business: the folder is private.
    const PictureCache cache(cacheFolder);
    const std::string name = CacheName(path, file, *extension);
    // The name includes the extension, so the picture must be read from the tag even when it is
    // already stored; a hit saves only the write.
    std::string stored = cache.Stored(name);
    return stored.empty()
               ? cache.Store(name, std::string_view(picture.data.data(), picture.data.size()))
               : stored;
}

// cover.jpg, then folder.jpg, in the file's folder, whatever their letter case.
std::string PictureBeside(const std::string& path) {
    constexpr std::array<std::string_view, 6> kNames{"cover.jpg",  "cover.jpeg",  "cover.png",
                                                     "folder.jpg", "folder.jpeg", "folder.png"};
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::size_t best = kNames.size();
    std::string found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // `best` is both the rank found and the bound, so only better names are still tried: after
        // folder.png (5), cover.png (2) replaces it, and folder.jpg (3) no longer can.
        for (std::size_t i = 0; i < best; ++i) {
            // An error set here does not end the search, because increment() sets `error` anew
            // before the loop condition reads it.
            if (EqualNamesIgnoringCase(name, kNames[i]) && entry->is_regular_file(error)) {
                best = i;
                found = entry->path().string();
                break;
            }
        }
    }
    return found;
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string() : absolute.string();
}

}  // namespace

std::string DefaultPictureCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative value is ignored, as it would make the folder depend on the working directory.
    if (cache != nullptr && cache[0] == '/') {
        return std::string(cache) + "/tonvaro";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user == nullptr ? nullptr : user->pw_dir;
    }
    // Without an absolute home folder the result is empty, and CachedPicture then stores nothing.
    if (home == nullptr || home[0] != '/') {
        return {};
    }
    return std::string(home) + "/.cache/tonvaro";
}

TitleArtwork FindTitleArtwork(const std::string& path, const std::string& cacheFolder) {
    TitleArtwork artwork;
    const std::string absolute = AbsolutePath(path);
    struct stat file {};
    // Checked before the file is opened, since opening a pipe could block; the same status later
    // supplies size and time for the cache name.
    if (absolute.empty() || ::stat(absolute.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        return artwork;
    }
    AudioFile audio(absolute);
    if (TagLib::File* tagged = audio.OpenTagLib(false)) {
        if (const TagLib::Tag* tag = tagged->tag()) {
            artwork.album = TextOfTag(tag->album().to8Bit(true));
        }
        if (const std::optional<Candidate> embedded = EmbeddedPicture(tagged)) {
            artwork.picturePath = CachedPicture(*embedded, absolute, file, cacheFolder);
        }
    }
    // Also reached when an embedded picture was of an unknown type, larger than kMaxPictureBytes
    // or could not be stored. The path then names the user's own image, not a cache file.
    if (artwork.picturePath.empty()) {
        artwork.picturePath = PictureBeside(absolute);
    }
    return artwork;
}

}  // namespace tonvaro
