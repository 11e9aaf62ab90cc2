// Bringing a music collection into a title list: files and folders become one title per audio
// file, named from the file's tags. Used by the management window (files dropped onto it) and by
// the command-line tool. On the data layer and TagLib; no toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/title_list.h"
#include "import/tag_reader.h"

namespace tonvaro {

// Which file a path leads to, so that a file reached on two ways (a symbolic link, a hard link)
// counts once.
// The volume a new title gets, so that it plays at the list's standard volume: in the mode
// "absolute" the list's GlobalVolume, else 0 (relative: the standard itself; one for all: unused).
[[nodiscard]] std::int32_t NewTitleVolume(const ListOptions& options);

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileIdentityHash {
    [[nodiscard]] std::size_t operator()(const FileIdentity& id) const {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

struct FoundFile {
    std::string path;  // absolute, file-system bytes
    FileIdentity identity;
};

struct FoundFiles {
    // Each regular file once, in the order of the given paths and, inside a folder, in the
    // byte order of the names.
    std::vector<FoundFile> files;
    // Given paths that name nothing, and folders that could not be read; the walk goes on
    // without them.
    std::vector<std::string> unreadable;
    // Entries that are neither folders nor regular files (devices, pipes, sockets, broken links);
    // never opened, since reading a pipe could block.
    std::size_t skippedSpecial = 0;
    // The walk was stopped by its progress callback; what it found until then is above.
    bool cancelled = false;
};

// Called for every entry the walk looks at, with the number of files found so far; returning
// false stops the walk there.
using WalkProgress = std::function<bool(std::size_t filesFound)>;

// Walks the given files and folders (relative paths against the working directory). Folders are
// walked recursively; symbolic links are followed, and every folder is walked once, so a link
// back to a folder above it ends the descent there instead of looping. Paths keep the names as
// they were walked (a link's own name, not its target's); a given path with "." or ".." parts
// is resolved first.
[[nodiscard]] FoundFiles FindMusicFiles(std::span<const std::string> paths,
                                        const WalkProgress& progress = {});

struct ImportReport {
    std::size_t added = 0;
    std::size_t alreadyPresent = 0;  // a title of the list has this path or this file
    std::size_t notPlayable = 0;
    std::size_t artistsCreated = 0;
    bool cancelled = false;
    std::vector<std::string> notPlayablePaths;
    std::vector<std::string> unreadable;       // copied from FoundFiles
    std::vector<std::string> unreadableFiles;  // found, but could not be opened or read
    // Files whose path holds a line break, which the list file cannot store; left out.
    std::vector<std::string> lineBreakPaths;
};

struct ImportOptions {
    // Called after each file with the number of files looked at so far and their total; returning
    // false stops the import there. What was added until then stays, in name order.
    std::function<bool(std::size_t done, std::size_t total)> progress;
    // Called for every title added, with its fields set (its artist may still move in the
    // name order afterwards).
    std::function<void(const Artist& artist, const Title& title)> added;
};

// ImportFiles in steps, for a caller that reads the files elsewhere (on a thread of its own, so
// that a slow disk holds up no window) and adds them to the list where the list lives. ToRead
// names the files to read, in order; Add takes what ReadMusicFile gave for each, in that order;
// Finish restores the name order and gives the report. The list and `found` must outlast it.
class TitleImport {
  public:
    TitleImport(TitleList& list, const FoundFiles& found, ImportOptions options = {});
    TitleImport(const TitleImport&) = delete;
    TitleImport& operator=(const TitleImport&) = delete;
    ~TitleImport();

    // Indices into found.files: the files the list does not hold yet, with storable paths.
    [[nodiscard]] const std::vector<std::size_t>& ToRead() const { return toRead_; }
    // How many of the found files are settled, in their order: the total once every file of
    // ToRead has been added.
    [[nodiscard]] std::size_t Done() const;
    // The next file of ToRead as ReadMusicFile read it. options.added is called for a new title.
    void Add(const MusicFile& music);
    // Ends the import; `cancelled` when it stopped before the last file of ToRead.
    [[nodiscard]] ImportReport Finish(bool cancelled);

  private:
    TitleList& list_;
    const FoundFiles& found_;
    ImportOptions options_;
    struct Lookups;  // the list's files and artists, by what an import looks them up by
    std::unique_ptr<Lookups> lookups_;
    std::vector<std::size_t> toRead_;
    std::size_t taken_ = 0;              // of toRead_
    std::unordered_set<Artist*> grown_;  // the artists that got titles
    std::int32_t volume_ = 0;
    ImportReport report_;
};

// Adds one title per playable file that the list does not hold yet:
// - artist: the artist tag, the album artist tag where that is missing, otherwise the name of
//   the file's folder, otherwise "Unbenannt"; stored as StorableArtistName gives it, and joining
//   an artist of the list whose name is equal apart from A-Z case;
// - `Titel`: the title tag, otherwise the file name without its extension;
// - `Path`: the found path; every number 0 like a new title of the title dialog, except
//   `Lautstaerke`, which is the list's `GlobalVolume` (0 to 100) in the absolute volume mode, where
//   0 would be silent; `Format` present, as RefreshFormat finds a file just read.
// Afterwards the artists, and the runs of the artists that got titles, are in name order; the
// selection references stay on their records.
ImportReport ImportFiles(TitleList& list, const FoundFiles& found,
                         const ImportOptions& options = {});

}  // namespace tonvaro
