#include "core/list_saving.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include "core/title_list_file.h"

namespace tonvaro {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kForkIsSafe = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kForkIsSafe = false;
#else
constexpr bool kForkIsSafe = true;
#endif
#else
constexpr bool kForkIsSafe = true;
#endif

// The child's exit status is the save's result; anything else (a signal, a status of no result)
// means the file was not replaced.
SaveResult ResultOfStatus(int status) {
    if (!WIFEXITED(status)) {
        return SaveResult::writeFailed;
    }
    switch (const int code = WEXITSTATUS(status); code) {
        case static_cast<int>(SaveResult::saved):
        case static_cast<int>(SaveResult::cannotCreate):
        case static_cast<int>(SaveResult::writeFailed):
        case static_cast<int>(SaveResult::refused):
        case static_cast<int>(SaveResult::tooLarge):
            return static_cast<SaveResult>(code);
        default:
            return SaveResult::writeFailed;
    }
}

// In the child, which is the fork's thread alone: the program's signal handlers would tell the
// program's own end pipe of a signal meant for the child, and the child must not outlive it.
[[noreturn]] void SaveInChild(TitleList& list, const std::string& path, pid_t parent) {
    for (const int signal : std::array{SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
        std::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(static_cast<int>(SaveResult::writeFailed));
    }
    // _exit: no destructor or exit handler of the program's may run twice.
    _exit(static_cast<int>(SaveTitleList(list, path)));
}

}  // namespace

const bool ListSaving::kBackgroundAvailable = kForkIsSafe;

ListSaving::ListSaving(TitleList& list, std::size_t inBackgroundFrom)
    : list_(list), inBackgroundFrom_(inBackgroundFrom) {}

ListSaving::~ListSaving() {
    Settle();
}

void ListSaving::Save(const std::string& path) {
    if (Running()) {
        waiting_ = path;
        return;
    }
    if (!kForkIsSafe || list_.Titles().size() < inBackgroundFrom_ || !StartChild(path)) {
        lastResult_ = SaveTitleList(list_, path);
    }
}

void ListSaving::Poll() {
    if (!Running() || !Reap(false) || !waiting_.has_value()) {
        return;
    }
    const std::string path = std::move(*waiting_);
    waiting_.reset();
    Save(path);
}

SaveResult ListSaving::Settle() {
    if (!Running()) {
        return lastResult_;
    }
    if (!waiting_.has_value()) {
        Reap(true);
        return lastResult_;
    }
    const std::string path = std::move(*waiting_);
    return SaveNow(path);
}

SaveResult ListSaving::SaveNow(const std::string& path) {
    StopChild();
    waiting_.reset();
    lastResult_ = SaveTitleList(list_, path);
    return lastResult_;
}

bool ListSaving::StartChild(const std::string& path) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        SaveInChild(list_, path, parent);
    }
    child_ = child;
    return true;
}

bool ListSaving::Reap(bool block) {
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(child_, &status, block ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) {
        return false;
    }
    // Reaped by no one else: the program sets no SIGCHLD disposition that would take it.
    lastResult_ = reaped == child_ ? ResultOfStatus(status) : SaveResult::writeFailed;
    child_ = -1;
    return true;
}

// The child renames its file over the list's or does not: stopped at any point, it leaves the
// old file or the new one, and its temporary file is swept by the next save into the folder.
void ListSaving::StopChild() {
    if (!Running()) {
        return;
    }
    kill(child_, SIGKILL);
    Reap(true);
}

}  // namespace tonvaro
