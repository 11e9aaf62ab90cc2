#include "import/music_import.h"

#include "core/name_order.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/name_order.h"
#include "core/text_rules.h"
#include "import/import_names.h"
#include "import/tag_reader.h"

namespace tonvaro {
namespace {

// The files the list already holds, by path as stored and by the file it leads to (a relative
// path, or one through a link, names the same file as the absolute path that was found).
class KnownFiles {
  public:
    explicit KnownFiles(const TitleList& list) {
        paths_.reserve(list.Titles().size());
        identities_.reserve(list.Titles().size());
        for (const Title& title : list.Titles()) {
            paths_.insert(title.Path);
            struct stat status {};
            if (!title.Path.empty() && stat(title.Path.c_str(), &status) == 0) {
                identities_.insert({static_cast<std::uint64_t>(status.st_dev),
                                    static_cast<std::uint64_t>(status.st_ino)});
            }
        }
    }

    [[nodiscard]] bool Contains(const FoundFile& file) const {
        return paths_.contains(file.path) || identities_.contains(file.identity);
    }

    void Add(const FoundFile& file) {
        paths_.insert(file.path);
        identities_.insert(file.identity);
    }

  private:
    std::unordered_set<std::string> paths_;
    std::unordered_set<FileIdentity, FileIdentityHash> identities_;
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
std::int32_t NewTitleVolume(const ListOptions& options) {
    return options.VolumeMode == VolumeMode::absolute ? std::clamp(options.GlobalVolume, 0, 100)
                                                      : 0;
}

// The list file writes a line break inside a value as a blank, so such a path would come back
// as one that names nothing.
bool HasLineBreak(std::string_view path) {
    return path.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

ImportReport ImportFiles(TitleList& list, const FoundFiles& found, const ImportOptions& options) {
    ImportReport report;
    report.unreadable = found.unreadable;
    KnownFiles known(list);
    ArtistsByName artists(list);
    std::unordered_set<Artist*> grown;
    const std::int32_t volume = NewTitleVolume(list.Options);
    const std::size_t total = found.files.size();
    for (std::size_t i = 0; i < total; ++i) {
        const FoundFile& file = found.files[i];
        if (known.Contains(file)) {
            ++report.alreadyPresent;
        } else if (HasLineBreak(file.path)) {
            report.lineBreakPaths.push_back(file.path);
        } else if (const MusicFile music = ReadMusicFile(file.path);
                   music.kind == MusicFile::Kind::playable) {
            bool created = false;
            Artist& artist = artists.Find(ArtistNameOf(music.tags, file.path), created);
            report.artistsCreated += created ? 1 : 0;
            Title& title = list.AddTitle(artist);
            title.Titel = TitleNameOf(music.tags, file.path);
            title.Path = file.path;
            title.Lautstaerke = volume;
            RefreshFormat(title);
            known.Add(file);
            grown.insert(&artist);
            ++report.added;
            if (options.added) {
                options.added(artist, title);
            }
        } else if (music.kind == MusicFile::Kind::unreadable) {
            report.unreadableFiles.push_back(file.path);
        } else {
            ++report.notPlayable;
            report.notPlayablePaths.push_back(file.path);
        }
        if (options.progress && !options.progress(i + 1, total)) {
            report.cancelled = i + 1 < total;
            break;
        }
    }
    if (report.artistsCreated > 0) {
        SortArtists(list);
    }
    for (Artist* artist : grown) {
        SortTitlesOfArtist(list, *artist);
    }
    return report;
}

}  // namespace tonvaro
