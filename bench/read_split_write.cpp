// read_split_write IN OUT: the floor for list_file_bench on the same file. Reads IN whole,
// splits it into lines and writes them to OUT with CR LF, with no parsing and no model.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Times the whole copy on a steady clock, from before IN is opened until OUT is closed, so
// allocation and splitting count but printing does not; a wrong argument count returns 2, a failed
// file call 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const int in = ::open(argv[1], O_RDONLY);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    // A read may return fewer bytes than asked, so done moves on until the size from fstat is
    // reached; an empty file skips the loop.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t got = ::read(in, text.data() + done, text.size() - done);
        if (got <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(in);
    // The views point into text, which must stay unchanged until out is built.
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const char* lf =
            static_cast<const char*>(std::memchr(text.data() + pos, '\n', text.size() - pos));
        std::size_t end = lf == nullptr ? text.size() : static_cast<std::size_t>(lf - text.data());
        // Taken before the CR is trimmed: for "a\r\nb", end goes from 2 to 1 while next stays 3.
        // Without a final LF, next passes the size and ends the loop.
        std::size_t next = end + 1;
        if (end > pos && text[end - 1] == '\r') {
            --end;
        }
        lines.emplace_back(text.data() + pos, end - pos);
        pos = next;
    }
    std::string out;
    // Input with bare LF outgrows this by a byte a line.
    out.reserve(text.size());
    for (const std::string_view line : lines) {
        out.append(line);
        out.append("\r\n");
    }
    const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
        std::perror(argv[2]);
        return 1;
    }
    ::close(fd);
    const auto end = std::chrono::steady_clock::now();
    std::printf("lines: %zu\nread, split, write: %.1f ms\n", lines.size(),
                std::chrono::duration<double, std::milli>(end - start).count());
    return 0;
}
