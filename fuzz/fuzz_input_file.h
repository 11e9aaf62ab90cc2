// The readers take paths, so each input is written to a private temporary file first, in memory
// (/dev/shm) where there is such a folder: saves flush to the disk, which would slow the fuzzer.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class FuzzInputFile {
  public:
    // `suffix` ends the file's name (an extension, for readers that look at it).
    FuzzInputFile(const std::uint8_t* data, std::size_t size, const std::string& suffix = {}) {
        const char* folder = std::getenv("TMPDIR");
        if (folder == nullptr) {
            folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        }
        path_ = std::string(folder) + "/tonvaro-fuzz-XXXXXX" + suffix;
        const int fd = ::mkstemps(path_.data(), static_cast<int>(suffix.size()));
        if (fd < 0) {
            std::abort();
        }
        for (std::size_t done = 0; done < size;) {
            const ssize_t put = ::write(fd, data + done, size - done);
            if (put <= 0) {
                std::abort();
            }
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    ~FuzzInputFile() { ::unlink(path_.c_str()); }

    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    std::string path_;
};
