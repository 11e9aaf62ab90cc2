/*
 * Runs a private dbus-daemon as a forked child and learns its address through a pipe. The
 * constructor blocks until the child has written one line or closed its end, then exports the
 * address to the environment. The destructor ends the child and reaps it.
 */
#include "support/private_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tonvaro::testing {

PrivateSessionBus::PrivateSessionBus() {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return;
    }
    daemon_ = ::fork();
    if (daemon_ == 0) {
        // Gone with the test, also when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(pipe[0]);
        // Its complaints about limits it may not raise say nothing about the test.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, STDERR_FILENO);
        }
        // The write end stays open across exec, so the daemon gets its descriptor number as the
        // place to print to.
        const std::string printAddress = "--print-address=" + std::to_string(pipe[1]);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                 printAddress.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    if (daemon_ < 0) {
        ::close(pipe[0]);
        return;
    }
    std::string address;
    char c = 0;
    // A child that cannot exec exits and closes the last write end; read then returns 0 and the
    // address stays empty.
    while (::read(pipe[0], &c, 1) == 1 && c != '\n') {
        address += c;
    }
    ::close(pipe[0]);
    if (!address.empty()) {
        address_ = address;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    // After a failed pipe or fork daemon_ is -1, and kill with -1 would signal every process the
    // user may signal.
    if (daemon_ > 0) {
        ::kill(daemon_, SIGTERM);
        int status = 0;
        ::waitpid(daemon_, &status, 0);
    }
}

}  // namespace tonvaro::testing
