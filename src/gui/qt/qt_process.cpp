// QtGui's clock and the scheduling priority of the process's threads.

#include "gui/qt/qt_gui.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace tonvaro::qt {
namespace {

// The lowest nice value this process may take: RLIMIT_NICE allows 20 - limit.
int LowestAllowedNice() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) {
        return 0;
    }
    const auto allowed = limit.rlim_cur == RLIM_INFINITY ? 40 : static_cast<long>(limit.rlim_cur);
    return static_cast<int>(20 - std::clamp<long>(allowed, 0, 40));
}

}  // namespace

std::int64_t QtGui::TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtGui::RaiseProcessPriority() {
    // Linux keeps the nice value per thread; threads that already run (the sound library's)
    // are raised one by one.
    constexpr int kWantedNice = -10;
    const int target = std::max(kWantedNice, LowestAllowedNice());
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        (void)setpriority(PRIO_PROCESS, 0, target);
        return;
    }
    while (const dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        const long tid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') {
            continue;
        }
        errno = 0;
        const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (errno == 0 && current > target) {
            (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target);
        }
    }
    closedir(tasks);
}

}  // namespace tonvaro::qt
