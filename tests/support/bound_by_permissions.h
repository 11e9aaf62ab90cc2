// A child process in which file permissions bind, also when the tests run as root.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tonvaro::testing {

// Runs `body` in a child process whose file permissions bind it also when the tests run as root
// (the capabilities that override them are dropped there, for good), and returns what it wrote to
// `out`; a child that fails to drop them or dies gives a text that says so.
inline std::string RunBoundByPermissions(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        std::string result = "cannot drop the capabilities";
        if (syscall(SYS_capget, &header, data) == 0) {
            // access() checks root against the permitted set, open() against the effective.
            const unsigned overriding = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
            data[0].effective &= ~overriding;
            data[0].permitted &= ~overriding;
            if (syscall(SYS_capset, &header, data) == 0) {
                result = body();
            }
        }
        const ssize_t written = write(pipeEnds[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child failed: " + result;
    }
    return result;
}

}  // namespace tonvaro::testing
