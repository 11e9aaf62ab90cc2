#include "import/music_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/name_order.h"
#include "core/text_rules.h"
#include "import/import_names.h"
#include "import/tag_reader.h"

namespace tonvaro {
namespace {

// The files the list already holds, by path as stored and by the file it leads to (a relative
// path, or one through a link, names the same file as the absolute path that was found). The
// files of the list are asked for their identity only once a found file is not known by its
// path: an import of a folder the list already holds asks nothing of the file system. The paths
// are those of the list's titles and of the found files, which outlive it.
class KnownFiles {
  public:
    explicit KnownFiles(const TitleList& list) : list_(list) {
        paths_.reserve(list.Titles().size());
        for (const Title& title : list.Titles()) {
            paths_.insert(title.Path);
        }
    }

    [[nodiscard]] bool Contains(const FoundFile& file) {
        if (paths_.contains(file.path)) {
            return true;
        }
        if (!identitiesKnown_) {
            LearnIdentities();
        }
        return identities_.contains(file.identity);
    }

    void Add(const FoundFile& file) {
        paths_.insert(file.path);
        identities_.insert(file.identity);
    }

  private:
    void LearnIdentities() {
        identitiesKnown_ = true;
        identities_.reserve(list_.Titles().size());
        for (const Title& title : list_.Titles()) {
            struct stat status {};
            if (!title.Path.empty() && stat(title.Path.c_str(), &status) == 0) {
                identities_.insert({static_cast<std::uint64_t>(status.st_dev),
                                    static_cast<std::uint64_t>(status.st_ino)});
            }
        }
    }

    const TitleList& list_;
    std::unordered_set<std::string_view> paths_;
    std::unordered_set<FileIdentity, FileIdentityHash> identities_;
    bool identitiesKnown_ = false;
};

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        c = static_cast<char>(FoldLetter(static_cast<unsigned char>(c)));
    }
    return folded;
}

// The list's artists by name with A-Z folded: a name equal apart from case joins the artist
// that had it first, since the list file could not keep the two apart.
class ArtistsByName {
  public:
    explicit ArtistsByName(TitleList& list) : list_(list) {
        for (const auto& artist : list.Artists()) {
            byName_.emplace(FoldedName(artist->Name), artist.get());
        }
    }

    // The artist of that name, created when there is none; `created` tells which.
    Artist& Find(const std::string& name, bool& created) {
        const auto [place, isNew] = byName_.try_emplace(FoldedName(name), nullptr);
        created = isNew;
        if (isNew) {
            Artist& artist = list_.AddArtist();
            artist.Name = name;
            place->second = &artist;
        }
        return *place->second;
    }

  private:
    TitleList& list_;
    std::unordered_map<std::string, Artist*> byName_;
};

std::string ArtistNameOf(const FileTags& tags, const std::string& path) {
    for (const std::string* tag : {&tags.artist, &tags.albumArtist}) {
        std::string name = StorableArtistName(TextOfTag(*tag));
        if (!name.empty()) {
            return name;
        }
    }
    std::string name = StorableArtistName(TextOfFileName(FolderName(path)));
    return name.empty() ? std::string(kUnnamedArtist) : name;
}

std::string TitleNameOf(const FileTags& tags, const std::string& path) {
    std::string name = TextOfTag(tags.title);
    return name.empty() ? TextOfFileName(FileNameStem(path)) : name;
}

// The volume a new title gets: 0 is the standard volume in the relative mode and ignored with
// one volume for all, but silence in the absolute mode, where the title's own volume is its
// volume.
// The list file writes a line break inside a value as a blank, so such a path would come back
// as one that names nothing.
bool HasLineBreak(std::string_view path) {
    return path.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::int32_t NewTitleVolume(const ListOptions& options) {
    return options.VolumeMode == VolumeMode::absolute ? std::clamp(options.GlobalVolume, 0, 100)
                                                      : 0;
}

struct TitleImport::Lookups {
    explicit Lookups(TitleList& list) : known(list), artists(list) {}
    KnownFiles known;
    ArtistsByName artists;
};

TitleImport::TitleImport(TitleList& list, const FoundFiles& found, ImportOptions options)
    : list_(list),
      found_(found),
      options_(std::move(options)),
      lookups_(std::make_unique<Lookups>(list)),
      volume_(NewTitleVolume(list.Options)) {
    report_.unreadable = found.unreadable;
    toRead_.reserve(found.files.size());
    for (std::size_t i = 0; i < found.files.size(); ++i) {
        const FoundFile& file = found.files[i];
        if (lookups_->known.Contains(file)) {
            ++report_.alreadyPresent;
        } else if (HasLineBreak(file.path)) {
            report_.lineBreakPaths.push_back(file.path);
        } else {
            toRead_.push_back(i);
        }
    }
}

TitleImport::~TitleImport() = default;

std::size_t TitleImport::Done() const {
    return taken_ < toRead_.size() ? toRead_[taken_] : found_.files.size();
}

void TitleImport::Add(const MusicFile& music) {
    if (taken_ >= toRead_.size()) {
        return;
    }
    const FoundFile& file = found_.files[toRead_[taken_++]];
    if (lookups_->known.Contains(file)) {
        // Found twice, and added the first time.
        ++report_.alreadyPresent;
    } else if (music.kind == MusicFile::Kind::playable) {
        bool created = false;
        Artist& artist = lookups_->artists.Find(ArtistNameOf(music.tags, file.path), created);
        report_.artistsCreated += created ? 1 : 0;
        Title& title = list_.AddTitle(artist);
        title.Titel = TitleNameOf(music.tags, file.path);
        title.Path = file.path;
        title.Lautstaerke = volume_;
        // What RefreshFormat would find, without asking again: the file was just read, a
        // regular file with a header in it.
        title.Format = Availability::present;
        lookups_->known.Add(file);
        grown_.insert(&artist);
        ++report_.added;
        if (options_.added) {
            options_.added(artist, title);
        }
    } else if (music.kind == MusicFile::Kind::unreadable) {
        report_.unreadableFiles.push_back(file.path);
    } else {
        ++report_.notPlayable;
        report_.notPlayablePaths.push_back(file.path);
    }
}

ImportReport TitleImport::Finish(bool cancelled) {
    report_.cancelled = cancelled;
    if (report_.artistsCreated > 0) {
        SortArtists(list_);
    }
    for (Artist* artist : grown_) {
        SortTitlesOfArtist(list_, *artist);
    }
    grown_.clear();
    return std::move(report_);
}

ImportReport ImportFiles(TitleList& list, const FoundFiles& found, const ImportOptions& options) {
    TitleImport import(list, found, options);
    const std::size_t total = found.files.size();
    for (const std::size_t index : import.ToRead()) {
        import.Add(ReadMusicFile(found.files[index].path));
        if (options.progress && !options.progress(import.Done(), total)) {
            return import.Finish(import.Done() < total);
        }
    }
    return import.Finish(false);
}

}  // namespace tonvaro
