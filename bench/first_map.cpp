// first_map [--paint] [--frames DIR] COMMAND [ARGS...]: starts COMMAND and polls the X tree of
// $DISPLAY every millisecond until a window of COMMAND's process (_NET_WM_PID) is viewable, then
// prints "first-map-ms T rss-mb M libraries L" (RSS and mapped shared objects at that moment) and
// ends COMMAND. Exit status 1 when no window came within 20 s.
// --paint: then polls the window's pixels every millisecond until the program has drawn into it
// and adds "first-paint-ms P". It counts on an X server whose windows read as black until their
// program draws (Xvfb with a black root: Qt's windows have no background of their own).
// --frames DIR: also writes every content the window shows in its first second, as
// DIR/frame-NN.ppm, so a sequence of pictures shows what the first paint held.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto reply = Own(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool IsViewableOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom,
                  pid_t pid) {
    const auto property = Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!property || xcb_get_property_value_length(property.get()) != 4 ||
        *static_cast<std::uint32_t*>(xcb_get_property_value(property.get())) !=
            static_cast<std::uint32_t>(pid)) {
        return false;
    }
    const auto attributes = Own(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The windows below `parent` down to `depth` levels: a window manager puts each client into a
// frame of its own. 0 when none is viewable yet.
xcb_window_t FindViewable(xcb_connection_t* connection, xcb_window_t parent, int depth,
                          xcb_atom_t pidAtom, pid_t pid) {
    const auto tree =
        Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr));
    if (!tree) {
        return 0;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (IsViewableOf(connection, children[i], pidAtom, pid)) {
            return children[i];
        }
        if (depth > 1) {
            if (const xcb_window_t below =
                    FindViewable(connection, children[i], depth - 1, pidAtom, pid)) {
                return below;
            }
        }
    }
    return 0;
}

// The window's pixels (32 bits each, blue first), or nothing while it cannot be read.
std::string Pixels(xcb_connection_t* connection, xcb_window_t window, std::uint16_t width,
                   std::uint16_t height) {
    const auto image = Own(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0U),
        nullptr));
    if (!image) {
        return {};
    }
    return {reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
            static_cast<std::size_t>(xcb_get_image_data_length(image.get()))};
}

void WritePicture(const std::string& path, const std::string& pixels, std::uint16_t width,
                  std::uint16_t height) {
    std::ofstream out(path, std::ios::binary);
    out << "P6 " << width << ' ' << height << " 255\n";
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        out << pixels[i + 2] << pixels[i + 1] << pixels[i];
    }
}

// Polls `window` every millisecond until its pixels are no longer all black, or until `until`;
// returns that moment. With a folder, goes on until `until` and writes each new content there.
std::optional<std::chrono::steady_clock::time_point> FirstPaint(
    xcb_connection_t* connection, xcb_window_t window, std::chrono::steady_clock::time_point until,
    const char* frames) {
    const auto geometry =
        Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    std::optional<std::chrono::steady_clock::time_point> painted;
    std::string shown;
    int written = 0;
    while (std::chrono::steady_clock::now() < until && (!painted || frames != nullptr)) {
        const std::string pixels = Pixels(connection, window, geometry->width, geometry->height);
        if (!painted && pixels.find_first_not_of('\0') != std::string::npos) {
            painted = std::chrono::steady_clock::now();
        }
        if (frames != nullptr && !pixels.empty() && pixels != shown) {
            shown = pixels;
            const std::string number = std::to_string(written++);
            WritePicture(
                std::string(frames) + "/frame-" + (number.size() < 2 ? "0" : "") + number + ".ppm",
                pixels, geometry->width, geometry->height);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return painted;
}

double RssMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

std::size_t SharedObjects(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos) {
            objects.insert(line.substr(path));
        }
    }
    return objects.size();
}

}  // namespace

int main(int argc, char** argv) {
    bool paint = false;
    const char* frames = nullptr;
    int command = 1;
    for (; command < argc && argv[command][0] == '-'; ++command) {
        if (std::strcmp(argv[command], "--paint") == 0) {
            paint = true;
        } else if (std::strcmp(argv[command], "--frames") == 0 && command + 1 < argc) {
            paint = true;
            frames = argv[++command];
        } else {
            break;
        }
    }
    if (command >= argc) {
        std::fprintf(stderr, "usage: first_map [--paint] [--frames DIR] COMMAND [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "first_map: no X server at $DISPLAY\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = Atom(connection, "_NET_WM_PID");

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[command], argv + command);
        _exit(127);
    }
    xcb_window_t mapped = 0;
    while (mapped == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        mapped = FindViewable(connection, root, 2, pidAtom, child);
        if (mapped == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const auto since = [start](std::chrono::steady_clock::time_point moment) {
        return std::chrono::duration<double, std::milli>(moment - start).count();
    };
    const double ms = since(std::chrono::steady_clock::now());
    const double rss = RssMegabytes(child);
    const std::size_t libraries = SharedObjects(child);
    std::optional<std::chrono::steady_clock::time_point> painted;
    if (paint && mapped != 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(frames ? 1 : 20);
        painted = FirstPaint(connection, mapped, until, frames);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (mapped == 0) {
        std::fprintf(stderr, "first_map: no window within 20 s\n");
        return 1;
    }
    std::printf("first-map-ms %.1f rss-mb %.1f libraries %zu", ms, rss, libraries);
    if (paint) {
        if (!painted) {
            std::printf("\n");
            std::fprintf(stderr, "first_map: the window stayed black\n");
            return 1;
        }
        std::printf(" first-paint-ms %.1f", since(*painted));
    }
    std::printf("\n");
    return 0;
}
