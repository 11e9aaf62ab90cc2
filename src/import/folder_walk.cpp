// FindMusicFiles: the walk over the given files and folders, on the POSIX calls.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "import/music_import.h"

namespace tonvaro {
namespace {

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Grows the buffer while getcwd reports ERANGE; other failures, such as a deleted working
// directory, give "/". The final resize cuts off the zeros behind the path.
std::string WorkingDirectory() {
    std::string folder(PATH_MAX, '\0');
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    return folder;
}

bool HasDotPart(std::string_view path) {
    std::size_t begin = 0;
    // Runs up to and including size(), where substr still gives an empty part. "a/.." checks "a"
    // (0 to 1), then ".." (2 to 4); in "a/b" begin ends at 4, past size 3.
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(begin, end - begin);
        if (part == "." || part == "..") {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

// Absolute, with single slashes and no slash at the end. "." and ".." are resolved by the file
// system, since a ".." after a symbolic link leads to the link target's parent.
std::string AbsolutePath(const std::string& given) {
    std::string path = given.starts_with('/') ? given : WorkingDirectory() + "/" + given;
    if (HasDotPart(path)) {
        // realpath allocates its result with malloc, hence the free deleter. It also resolves
        // symbolic links, which paths without dot parts keep. When it fails, the path goes on with
        // its dots to the cleanup below.
        std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (resolved) {
            return resolved.get();
        }
    }
    std::string clean;
    clean.reserve(path.size());
    for (const char c : path) {
        if (c != '/' || clean.empty() || clean.back() != '/') {
            clean += c;
        }
    }
    // The size check keeps the root "/" from becoming empty.
    while (clean.size() > 1 && clean.back() == '/') {
        clean.pop_back();
    }
    return clean;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// Walks depth first and collects everything in found. One object serves all given paths, so
// overlapping paths or links to the same file or folder yield it once, under the path that reached
// it first.
class Walk {
  public:
    explicit Walk(const WalkProgress& progress) : progress_(progress) {}

    FoundFiles found;

    void VisitGiven(const std::string& given) {
        if (Stopped()) {
            return;
        }
        const std::string path = AbsolutePath(given);
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            found.unreadable.push_back(path);
            return;
        }
        Visit(path, status);
    }

  private:
    struct Entry {
        std::string name;
        struct stat status;
        bool known;  // false: the entry could not be asked about (a broken link)
    };

    // The identity goes into the set before the descent, so a link back to a parent folder finds
    // it already there and the walk ends.
    void Visit(const std::string& path, const struct stat& status) {
        if (S_ISDIR(status.st_mode)) {
            if (folders_.insert(IdentityOf(status)).second) {
                WalkFolder(path);
            }
        } else if (S_ISREG(status.st_mode)) {
            if (files_.insert(IdentityOf(status)).second) {
                found.files.push_back({path, IdentityOf(status)});
            }
        } else {
            ++found.skippedSpecial;
        }
    }

    void WalkFolder(const std::string& path) {
        std::vector<Entry> entries;
        {
            DIR* folder = opendir(path.c_str());
            if (folder == nullptr) {
                found.unreadable.push_back(path);
                return;
            }
            const int fd = dirfd(folder);
            while (const dirent* entry = readdir(folder)) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..") {
                    continue;
                }
                if (Stopped()) {
                    // Leaves only the loop, so that closedir below still runs.
                    break;
                }
                Entry& added = entries.emplace_back();
                added.name = name;
                // Needs the folder still open, as the name is resolved against fd. Flag 0 follows
                // symbolic links, so a linked folder is walked like a real one.
                added.known = fstatat(fd, entry->d_name, &added.status, 0) == 0;
            }
            // Closed before descending, so that a deep tree holds no folder handles open.
            closedir(folder);
        }
        // readdir gives no fixed order; sorting by bytes makes the result, and which of several
        // paths to one file is kept, repeatable.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        for (const Entry& entry : entries) {
            // Reads the flag rather than calling Stopped(), which would ask the callback a second
            // time for the same entry.
            if (found.cancelled) {
                return;
            }
            if (entry.known) {
                Visit(JoinPath(path, entry.name), entry.status);
            } else {
                ++found.skippedSpecial;
            }
        }
    }

    // Asks the callback once per entry; true once it asked to stop.
    bool Stopped() {
        // After a cancel the callback is not called again. It gets the number of files found so
        // far, which stays the same while a folder's entries are being read.
        if (!found.cancelled && progress_ && !progress_(found.files.size())) {
            found.cancelled = true;
        }
        return found.cancelled;
    }

    // Held by reference: the callback must outlive the Walk.
    const WalkProgress& progress_;
    std::unordered_set<FileIdentity, FileIdentityHash> folders_;
    std::unordered_set<FileIdentity, FileIdentityHash> files_;
};

}  // namespace

FoundFiles FindMusicFiles(std::span<const std::string> paths, const WalkProgress& progress) {
    Walk walk(progress);
    for (const std::string& path : paths) {
        walk.VisitGiven(path);
    }
    // found is a member, not a local, so without std::move it would be copied. After a cancel it
    // holds what was found until then.
    return std::move(walk.found);
}

}  // namespace tonvaro
