// Entries that are not regular files, for the tests that make sure no reader blocks on them or
// reads them without end: a FIFO nobody writes to, a socket, links to /dev/zero, /dev/null and a
// block device (where the machine has one), a folder and a link to the FIFO. Header only, on the
// POSIX calls, so that every suite can use it.
#pragma once

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace tonvaro::testing {

struct SpecialFile {
    std::string what;
    std::string path;
};

// The first block device of /dev, or empty text.
inline std::string SomeBlockDevice() {
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
            return entry.path().string();
        }
    }
    return {};
}

// Makes the entries in `folder` under names starting with `prefix` and returns them. The socket's
// file stays after its descriptor is closed, which is all a reader meets.
inline std::vector<SpecialFile> MakeSpecialFiles(const std::string& folder,
                                                 const std::string& prefix = "") {
    std::vector<SpecialFile> made;
    const auto name = [&](const char* base) { return folder + "/" + prefix + base; };
    if (::mkfifo(name("pipe.dat").c_str(), 0600) == 0) {
        made.push_back({"a FIFO", name("pipe.dat")});
        std::filesystem::create_symlink(name("pipe.dat"), name("to-pipe.dat"));
        made.push_back({"a link to a FIFO", name("to-pipe.dat")});
    }
    const std::string socketPath = name("socket.dat");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 &&
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            made.push_back({"a socket", socketPath});
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    for (const auto& [what, device, base] :
         {std::tuple{"a link to /dev/zero", std::string("/dev/zero"), "zero.dat"},
          {"a link to /dev/null", std::string("/dev/null"), "null.dat"},
          {"a link to a block device", SomeBlockDevice(), "block.dat"}}) {
        if (!device.empty()) {
            std::filesystem::create_symlink(device, name(base));
            made.push_back({what, name(base)});
        }
    }
    std::filesystem::create_directory(name("folder.dat"));
    made.push_back({"a folder", name("folder.dat")});
    return made;
}

}  // namespace tonvaro::testing
