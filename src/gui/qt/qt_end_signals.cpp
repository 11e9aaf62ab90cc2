/*
 * Turns process signals into calls on Qt's event loop by way of a pipe: the handler writes one
 * byte, a notifier on the read end wakes the loop, and the callback runs there as ordinary code.
 * The handler finds the pipe through a file-wide descriptor, so the pipe is opened before the
 * handlers go in and closed after the old ones are back.
 */
#include "gui/qt/qt_end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tonvaro::qt {
namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// The write end of the pipe of the one EndSignals object; a signal handler may only write.
volatile sig_atomic_t gWriteEnd = -1;
std::array<struct sigaction, kEndSignals.size()> gBefore{};

extern "C" void NoteEndSignal(int) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; one is enough.
    (void)!write(gWriteEnd, &byte, 1);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> asked) : asked_(std::move(asked)) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    gWriteEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // Emptying the pipe folds several waiting signals into one call.
        while (read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
        asked_();
    });
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        sigaction(kEndSignals[i], &action, &gBefore[i]);
    }
}

EndSignals::~EndSignals() {
    if (pipe_[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        sigaction(kEndSignals[i], &gBefore[i], nullptr);
    }
    gWriteEnd = -1;
    notifier_.reset();
    close(pipe_[0]);
    close(pipe_[1]);
}

}  // namespace tonvaro::qt
