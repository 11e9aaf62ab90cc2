// Drops the page cache of every file under the given folders (posix_fadvise DONTNEED), so that
// the next read comes from the disk: a cold import without dropping the whole machine's caches.
// Folders and inodes stay cached. Usage: import_evict FOLDER...

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    std::size_t evicted = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator entry(argv[i], error), end;
             !error && entry != end; entry.increment(error)) {
            if (!entry->is_regular_file(error)) {
                continue;
            }
            const int fd = open(entry->path().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                fdatasync(fd);
                if (posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0) {
                    ++evicted;
                }
                close(fd);
            }
        }
    }
    std::fprintf(stderr, "%zu files evicted from the page cache\n", evicted);
    return 0;
}
