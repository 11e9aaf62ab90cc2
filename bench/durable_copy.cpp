// durable_copy IN OUT: the memory floor of a load and a durable save of the same bytes. Reads IN
// whole into memory and writes it to a temporary file beside OUT, fsync, rename; no parsing and
// no model.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = ::read(in, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(in);
    const std::string temporary = std::string(argv[2]) + ".tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (std::size_t done = 0; out >= 0 && done < bytes.size();) {
        const ssize_t put = ::write(out, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            std::perror(argv[2]);
            return 1;
        }
        done += static_cast<std::size_t>(put);
    }
    if (out < 0 || ::fsync(out) != 0 || ::close(out) != 0 ||
        ::rename(temporary.c_str(), argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
