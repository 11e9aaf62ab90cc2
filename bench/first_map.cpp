// first_map COMMAND [ARGS...]: starts COMMAND and polls the X tree of $DISPLAY every millisecond
// until a window of COMMAND's process (_NET_WM_PID) is viewable, then prints
// "first-map-ms T rss-mb M libraries L" (RSS and mapped shared objects at that moment) and ends
// COMMAND. Exit status 1 when no window came within 20 s.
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
// frame of its own.
bool FindViewable(xcb_connection_t* connection, xcb_window_t parent, int depth, xcb_atom_t pidAtom,
                  pid_t pid) {
    const auto tree =
        Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (IsViewableOf(connection, children[i], pidAtom, pid) ||
            (depth > 1 && FindViewable(connection, children[i], depth - 1, pidAtom, pid))) {
            return true;
        }
    }
    return false;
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_map COMMAND [ARGS...]\n");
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
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        mapped = FindViewable(connection, root, 2, pidAtom, child);
        if (!mapped) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double rss = RssMegabytes(child);
    const std::size_t libraries = SharedObjects(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (!mapped) {
        std::fprintf(stderr, "first_map: no window within 20 s\n");
        return 1;
    }
    std::printf("first-map-ms %.1f rss-mb %.1f libraries %zu\n", ms, rss, libraries);
    return 0;
}
